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

    // Reads a file; a missing or unreadable file gives an empty IniFile.
    static IniFile load(const std::filesystem::path &file);
    // Replaces the file as a whole or not at all; on failure `error` (UTF-8)
    // says which step failed and why, and the old file is kept.
    bool save(const std::filesystem::path &file, std::string *error = nullptr) const;

    // A missing key reads as the empty text.
    std::string value(const std::string &section, const std::string &key) const;
    std::optional<std::string> find(const std::string &section, const std::string &key) const;
    // Replaces the value, or appends the key at the end of its section.
    void set(const std::string &section, const std::string &key, const std::string &value);

    std::string text() const;
    static IniFile parse(const std::string &text);

private:
    std::vector<std::pair<std::string, Keys>> sections_;
};

} // namespace zudora
