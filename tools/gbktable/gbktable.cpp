// Writes the GBK tables of base/gbk.cpp as C++ arrays, read off the C
// library's own iconv converter, so that the tables say exactly what iconv
// says: a conversion done through them gives the bytes iconv would give, and
// whatever they lack (a byte sequence iconv refuses, a character GBK cannot
// hold) is left to iconv itself. Run by the build:
//   gbktable OUTPUT
#include <iconv.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// Converts `in` whole through `cd`; the output, or nothing when iconv stops
// before the end of the input or refuses it.
bool convertWhole(iconv_t cd, const std::string &in, std::string &out) {
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    char buf[16];
    char *src = const_cast<char *>(in.data()), *dst = buf;
    std::size_t left = in.size(), room = sizeof buf;
    if (iconv(cd, &src, &left, &dst, &room) == static_cast<std::size_t>(-1) || left != 0) return false;
    if (iconv(cd, nullptr, nullptr, &dst, &room) == static_cast<std::size_t>(-1)) return false;
    out.assign(buf, static_cast<std::size_t>(dst - buf));
    return true;
}

// One code point from exactly four bytes of UTF-32LE; 0 otherwise or beyond
// the Basic Multilingual Plane.
std::uint32_t soleCodePoint(const std::string &utf32) {
    if (utf32.size() != 4) return 0;
    std::uint32_t cp = 0;
    for (int i = 3; i >= 0; --i) cp = cp << 8 | static_cast<unsigned char>(utf32[i]);
    return cp <= 0xFFFF ? cp : 0;
}

void writeArray(std::FILE *f, const char *decl, const std::vector<std::uint16_t> &v) {
    std::fprintf(f, "%s = {", decl);
    for (std::size_t i = 0; i < v.size(); ++i) {
        if (i > 0) std::fputc(',', f);
        if (i % 16 == 0) std::fputs("\n    ", f);   // sixteen numbers a line
        std::fprintf(f, "%u", v[i]);
    }
    std::fprintf(f, "};\n\n");
}

} // namespace

int main(int argc, char **argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: gbktable OUTPUT\n");
        return 2;
    }
    iconv_t dec = iconv_open("UTF-32LE", "GBK"), enc = iconv_open("GBK", "UTF-32LE");
    if (dec == reinterpret_cast<iconv_t>(-1) || enc == reinterpret_cast<iconv_t>(-1)) {
        std::perror("iconv_open GBK");
        return 1;
    }
    std::string out;
    // Decoding: the single bytes 0x80-0xFF, and every lead byte 0x81-0xFE with
    // every trail byte 0x40-0xFE. 0 where iconv gives no single code point.
    std::vector<std::uint16_t> single(128), pairs(126 * 191);
    for (int b = 0x80; b <= 0xFF; ++b)
        if (convertWhole(dec, std::string(1, static_cast<char>(b)), out)) single[b - 0x80] = soleCodePoint(out);
    for (int lead = 0x81; lead <= 0xFE; ++lead)
        for (int trail = 0x40; trail <= 0xFE; ++trail)
            if (convertWhole(dec, {static_cast<char>(lead), static_cast<char>(trail)}, out))
                pairs[(lead - 0x81) * 191 + (trail - 0x40)] = soleCodePoint(out);

    // Encoding, of the code points 0x80-0xFFFF: the GBK bytes as one number
    // (a single byte below 0x100, a pair as lead * 256 + trail), 0 for none.
    // In pages of 256 code points; a page without any mapping is left out.
    std::vector<std::uint16_t> pageOf(256), pages;
    for (int page = 0; page < 256; ++page) {
        std::vector<std::uint16_t> codes(256);
        bool any = false;
        for (int low = 0; low < 256; ++low) {
            const std::uint32_t cp = static_cast<std::uint32_t>(page << 8 | low);
            if (cp < 0x80 || (cp >= 0xD800 && cp <= 0xDFFF)) continue;
            const std::string in{static_cast<char>(cp & 0xFF), static_cast<char>(cp >> 8), 0, 0};
            if (!convertWhole(enc, in, out) || out.empty() || out.size() > 2) continue;
            const auto b0 = static_cast<unsigned char>(out[0]);
            if (out.size() == 1 ? b0 < 0x80 : b0 < 0x81) continue;   // never ASCII for a non-ASCII character
            codes[low] = out.size() == 1 ? b0 : static_cast<std::uint16_t>(b0 << 8 | static_cast<unsigned char>(out[1]));
            any = true;
        }
        if (!any) continue;
        pageOf[page] = static_cast<std::uint16_t>(pages.size() / 256 + 1);
        pages.insert(pages.end(), codes.begin(), codes.end());
    }
    iconv_close(dec);
    iconv_close(enc);

    std::FILE *f = std::fopen(argv[1], "w");
    if (!f) {
        std::perror(argv[1]);
        return 1;
    }
    std::fprintf(f, "// Written by tools/gbktable from the C library's GBK converter: do not edit.\n\n");
    writeArray(f, "constexpr std::uint16_t kDecodeSingle[128]", single);
    writeArray(f, "constexpr std::uint16_t kDecodePair[126 * 191]", pairs);
    writeArray(f, "constexpr std::uint16_t kEncodePageOf[256]", pageOf);
    writeArray(f, ("constexpr std::uint16_t kEncodePages[" + std::to_string(pages.size()) + "]").c_str(), pages);
    return std::fclose(f) == 0 ? 0 : 1;
}
