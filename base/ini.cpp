#include "base/ini.h"

#include <fstream>
#include <sstream>
#include <unordered_map>

#include "base/atomic_file.h"

namespace zudora {
namespace {
std::string trim(std::string s) {
    auto b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos) return {};
    auto e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}
} // namespace

IniFile IniFile::parse(const std::string &text) {
    // One pass with an index of sections and keys, so that a file of many
    // keys takes linear time; the first of repeated sections receives the
    // keys, a repeated key keeps its last value (what set() would do).
    IniFile f;
    std::unordered_map<std::string, std::size_t> sectionAt;
    std::vector<std::unordered_map<std::string, std::size_t>> keyAt;
    std::size_t current = std::string::npos;
    std::istringstream in(text.size() > kMaxBytes ? text.substr(0, kMaxBytes) : text);
    std::string line;
    while (std::getline(in, line)) {
        line = trim(line);
        if (line.empty() || line[0] == ';') continue;
        if (line.front() == '[' && line.back() == ']') {
            std::string name = trim(line.substr(1, line.size() - 2));
            f.sections_.push_back({name, {}});
            keyAt.emplace_back();
            auto [it, fresh] = sectionAt.emplace(std::move(name), f.sections_.size() - 1);
            current = it->second;
            continue;
        }
        auto eq = line.find('=');
        if (eq == std::string::npos || current == std::string::npos) continue;
        std::string key = trim(line.substr(0, eq)), value = trim(line.substr(eq + 1));
        Keys &keys = f.sections_[current].second;
        auto [it, fresh] = keyAt[current].emplace(key, keys.size());
        if (fresh)
            keys.push_back({std::move(key), std::move(value)});
        else
            keys[it->second].second = std::move(value);
    }
    return f;
}

IniFile IniFile::load(const std::filesystem::path &file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return {};
    // A settings file is a few hundred bytes; a huge one is junk and only
    // its beginning is read.
    std::string text(kMaxBytes, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<std::size_t>(in.gcount()));
    return parse(text);
}

std::string IniFile::text() const {
    std::string out;
    for (auto &[name, keys] : sections_) {
        out += "[" + name + "]\r\n";
        for (auto &[k, v] : keys) out += k + "=" + v + "\r\n";
    }
    return out;
}

bool IniFile::save(const std::filesystem::path &file, std::string *error) const {
    // Through a temporary file renamed over the old one: a failed write (a
    // full disk) leaves the old file as it was.
    return writeFileAtomically(file, text(), error);
}

std::optional<std::string> IniFile::find(const std::string &section, const std::string &key) const {
    for (auto &[name, keys] : sections_)
        if (name == section)
            for (auto &[k, v] : keys)
                if (k == key) return v;
    return std::nullopt;
}

std::string IniFile::value(const std::string &section, const std::string &key) const {
    return find(section, key).value_or(std::string());
}

void IniFile::set(const std::string &section, const std::string &key, const std::string &value) {
    for (auto &[name, keys] : sections_) {
        if (name != section) continue;
        for (auto &[k, v] : keys)
            if (k == key) {
                v = value;
                return;
            }
        keys.push_back({key, value});
        return;
    }
    sections_.push_back({section, {{key, value}}});
}

} // namespace zudora
