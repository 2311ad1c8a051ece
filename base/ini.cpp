#include "base/ini.h"

#include <fstream>
#include <sstream>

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
    IniFile f;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        line = trim(line);
        if (line.empty() || line[0] == ';') continue;
        if (line.front() == '[' && line.back() == ']') {
            f.sections_.push_back({trim(line.substr(1, line.size() - 2)), {}});
            continue;
        }
        auto eq = line.find('=');
        if (eq == std::string::npos || f.sections_.empty()) continue;
        f.set(f.sections_.back().first, trim(line.substr(0, eq)), trim(line.substr(eq + 1)));
    }
    return f;
}

IniFile IniFile::load(const std::filesystem::path &file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return {};
    std::ostringstream ss;
    ss << in.rdbuf();
    return parse(ss.str());
}

std::string IniFile::text() const {
    std::string out;
    for (auto &[name, keys] : sections_) {
        out += "[" + name + "]\r\n";
        for (auto &[k, v] : keys) out += k + "=" + v + "\r\n";
    }
    return out;
}

bool IniFile::save(const std::filesystem::path &file) const {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    std::string t = text();
    out.write(t.data(), static_cast<std::streamsize>(t.size()));
    return static_cast<bool>(out);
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
