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

    // Reads a file; a missing or unreadable file gives an empty IniFile.
    static IniFile load(const std::filesystem::path &file);
    bool save(const std::filesystem::path &file) const;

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
