#include "generation/avoid_list.h"

#include <algorithm>

#include "base/atomic_file.h"
#include "base/gbk.h"
#include "base/gbk_checks.h"
#include "base/tsv.h"

namespace zudora::generation {

AvoidList AvoidList::fromText(std::string_view gbk) {
    AvoidList a;
    a.add(gbk);
    return a;
}

AvoidList AvoidList::defaults() {
    // Chosen by hand from the four pools: chemical elements (锌 zinc, 镁
    // magnesium, 锡 tin), foods (酥 a pastry, 豆 beans), 苛 (harsh, exacting)
    // and 窍 (a bodily orifice).
    return fromText(gbk::G("锌镁锡酥豆苛窍"));
}

namespace {

// Separators a person writes between the characters.
bool isSeparator(std::string_view unit) {
    if (unit.size() == 1) {
        const unsigned char c = static_cast<unsigned char>(unit[0]);
        return c == ' ' || c == '\t' || c == '\r' || c == '\n' || (c >= 0x21 && c <= 0x2F) || (c >= 0x3A && c <= 0x40);
    }
    // Full-width blank and punctuation (row A1 of GBK, and the A3 forms of
    // ASCII punctuation).
    const unsigned char lead = static_cast<unsigned char>(unit[0]);
    return lead == 0xA1 || lead == 0xA3;
}

} // namespace

AvoidList AvoidList::load(const std::filesystem::path &dataDir, std::string *problem) {
    const auto file = fileIn(dataDir);
    auto refuse = [&](const std::string &why) {
        if (problem) *problem = "避用字文件 " + file.string() + " " + why + "，已改用默认的避用字";
        return defaults();
    };
    std::error_code ec;
    const auto st = std::filesystem::status(file, ec);
    if (!std::filesystem::exists(st)) return defaults();
    if (!std::filesystem::is_regular_file(st)) return refuse("不是普通文件");
    const auto size = std::filesystem::file_size(file, ec);
    if (ec) return refuse("无法读取");
    if (size > kMaxFileBytes) return refuse("有 " + std::to_string(size / 1024) + " KB，超过上限 64 KB");
    std::optional<std::string> read = tsv::readFile(file);
    if (!read) return refuse("无法读取");
    std::string text = std::move(*read);
    if (text.starts_with("\xFF\xFE") || text.starts_with("\xFE\xFF")) return refuse("是 UTF-16 编码，无法读取");
    if (text.starts_with("\xEF\xBB\xBF")) text = gbk::fromUtf8Lossy(std::string_view(text).substr(3));
    else if (gbk::looksLikeUtf8(text)) text = gbk::fromUtf8Lossy(text);

    // Only Chinese characters go on the list; anything else but separators
    // is junk, left out and counted.
    std::string characters;
    std::size_t junk = 0;
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char lead = static_cast<unsigned char>(text[i]);
        const std::size_t w = std::min(gbk::charWidth(lead), text.size() - i);
        const std::string_view unit(text.data() + i, w);
        i += w;
        if (gbk::isHanzi(unit)) characters.append(unit);
        else if (!isSeparator(unit)) ++junk;
    }
    // More junk than characters: not a list at all (a binary file, say).
    if (junk > gbk::charCount(characters))
        return refuse("不是避用字列表（" + std::to_string(junk) + " 处不是汉字的内容）");
    if (junk && problem)
        *problem = "避用字文件 " + file.string() + " 中有 " + std::to_string(junk) + " 处不是汉字的内容，已忽略";
    return fromText(characters);
}

bool AvoidList::save(const std::filesystem::path &dataDir) const {
    std::error_code ec;
    std::filesystem::create_directories(dataDir, ec);
    return writeFileAtomically(fileIn(dataDir), text_ + "\r\n");
}

void AvoidList::add(std::string_view gbk) {
    for (std::size_t i = 0; i < gbk.size();) {
        const unsigned char lead = static_cast<unsigned char>(gbk[i]);
        if (lead < 0x81 || i + 1 >= gbk.size()) {   // one-byte unit: blank, comma, letter
            ++i;
            continue;
        }
        const unsigned code = lead << 8 | static_cast<unsigned char>(gbk[i + 1]);
        if (!codes_.test(code)) {
            codes_.set(code);
            text_.append(gbk.substr(i, 2));
        }
        i += 2;
    }
}

bool AvoidList::contains(std::string_view ch) const {
    if (ch.size() != 2) return false;
    return codes_.test(static_cast<unsigned char>(ch[0]) << 8 | static_cast<unsigned char>(ch[1]));
}

bool AvoidList::holdsAny(std::string_view gbk) const {
    if (text_.empty()) return false;
    for (std::size_t i = 0; i < gbk.size();) {
        const unsigned char lead = static_cast<unsigned char>(gbk[i]);
        if (lead < 0x81 || i + 1 >= gbk.size()) {
            ++i;
            continue;
        }
        if (codes_.test(lead << 8 | static_cast<unsigned char>(gbk[i + 1]))) return true;
        i += 2;
    }
    return false;
}

std::string_view GivenPartOf(std::string_view fullName, std::string_view surname) {
    if (!surname.empty() && fullName.size() > surname.size() && fullName.substr(0, surname.size()) == surname)
        return fullName.substr(surname.size());
    if (fullName.empty()) return fullName;
    return fullName.substr(gbk::charWidth(static_cast<unsigned char>(fullName[0])));
}

} // namespace zudora::generation
