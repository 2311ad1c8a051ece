#include "generation/avoid_list.h"

#include <fstream>
#include <sstream>

#include "base/gbk.h"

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

AvoidList AvoidList::load(const std::filesystem::path &dataDir) {
    std::ifstream in(fileIn(dataDir), std::ios::binary);
    if (!in) return defaults();
    std::stringstream ss;
    ss << in.rdbuf();
    return fromText(ss.str());
}

bool AvoidList::save(const std::filesystem::path &dataDir) const {
    std::error_code ec;
    std::filesystem::create_directories(dataDir, ec);
    const auto file = fileIn(dataDir);
    const auto tmp = file.string() + ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (!out) return false;
        out << text_ << "\r\n";
        if (!out.flush()) return false;
    }
    std::filesystem::rename(tmp, file, ec);
    return !ec;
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
