// A small INI reader and writer for the profile file: GBK texts, sections and
// keys kept in the order written, CRLF line ends as the platform's profile
// functions write them.
#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace zudora {

class IniFile {
public:
    using Keys = std::vector<std::pair<std::string, std::string>>;

    // At most this much of a settings file is read.
    static constexpr std::size_t kMaxBytes = 64 * 1024;

    // How the file was written; a file is saved back the way it came.
    enum class Encoding { Gbk, Utf8, Utf8Bom };

    // Reads a file; a missing file gives an empty IniFile. A file in UTF-8
    // (a byte-order mark, or text that reads as UTF-8: gbk::looksLikeUtf8) is read as
    // UTF-8 (the values are GBK like any other). A file that cannot be read
    // whole (past kMaxBytes, UTF-16, not a file, unreadable) gives what
    // could be read and a problem().
    static IniFile load(const std::filesystem::path &file);
    // Replaces the file as a whole or not at all; on failure `error` (UTF-8)
    // says which step failed and why, and the old file is kept. A file that
    // was not read whole is never saved over (that would lose its rest):
    // refused with problem() as the reason.
    bool save(const std::filesystem::path &file, std::string *error = nullptr) const;

    // Why the file was not read whole (UTF-8); empty when it was.
    const std::string &problem() const { return problem_; }
    Encoding encoding() const { return encoding_; }

    // A missing key reads as the empty text.
    std::string value(const std::string &section, const std::string &key) const;
    std::optional<std::string> find(const std::string &section, const std::string &key) const;
    // Replaces the value, or appends the key at the end of its section.
    void set(const std::string &section, const std::string &key, const std::string &value);

    std::string text() const;
    static IniFile parse(const std::string &text);

private:
    std::vector<std::pair<std::string, Keys>> sections_;
    std::string problem_;
    Encoding encoding_ = Encoding::Gbk;
};

} // namespace zudora
