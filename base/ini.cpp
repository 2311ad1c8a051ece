#include "base/ini.h"

#include <fstream>
#include <sstream>
#include <unordered_map>

#include "base/atomic_file.h"
#include "base/gbk.h"
#include "base/gbk_checks.h"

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
    std::error_code ec;
    const auto st = std::filesystem::status(file, ec);
    if (!std::filesystem::exists(st)) return {};
    IniFile f;
    const std::string name = file.filename().string();
    if (!std::filesystem::is_regular_file(st)) {
        f.problem_ = "设置文件 " + name + " 不是普通文件，已忽略";
        return f;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        f.problem_ = "无法读取设置文件 " + name;
        return f;
    }
    // A settings file is a few hundred bytes; a huge one is junk and only
    // its beginning is read (one byte more tells that there was more).
    std::string text(kMaxBytes + 1, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<std::size_t>(in.gcount()));
    std::string problem;
    if (text.size() > kMaxBytes) {
        text.resize(kMaxBytes);
        problem = "设置文件 " + name + " 超过 64 KB，只读了开头，其后的设置被忽略";
    }
    if (text.starts_with("\xFF\xFE") || text.starts_with("\xFE\xFF")) {
        f.problem_ = "设置文件 " + name + " 是 UTF-16 编码，无法读取，其中的设置被忽略（请存为 GBK 或 UTF-8）";
        return f;
    }
    Encoding encoding = Encoding::Gbk;
    if (text.starts_with("\xEF\xBB\xBF")) {
        encoding = Encoding::Utf8Bom;
        text.erase(0, 3);
    } else if (gbk::looksLikeUtf8(text)) {
        encoding = Encoding::Utf8;
    }
    if (encoding != Encoding::Gbk) {
        auto converted = gbk::fromUtf8(text);
        if (!converted) {
            // A character GBK cannot hold: the file could not be saved back whole.
            converted = gbk::fromUtf8Lossy(text);
            if (problem.empty()) problem = "设置文件 " + name + " 含有 GBK 无法表示的字符，这些字符被忽略";
        }
        text = std::move(*converted);
    }
    f = parse(text);
    f.encoding_ = encoding;
    f.problem_ = std::move(problem);
    return f;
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
    if (!problem_.empty()) {
        if (error) *error = problem_ + "；为免丢失其余内容，没有写入";
        return false;
    }
    // Through a temporary file renamed over the old one: a failed write (a
    // full disk) leaves the old file as it was.
    if (encoding_ == Encoding::Gbk) return writeFileAtomically(file, text(), error);
    return writeFileAtomically(file, (encoding_ == Encoding::Utf8Bom ? "\xEF\xBB\xBF" : "") + gbk::toUtf8(text()),
                               error);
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
