#include "base/gbk.h"
#include "base/gbk_checks.h"

#include <cerrno>
#include <cstdint>
#include <iconv.h>

namespace zudora::gbk {
namespace {

// The GBK tables, read off the C library's converter by tools/gbktable at
// build time: kDecodeSingle and kDecodePair give the code point of a single
// byte 0x80-0xFF and of a lead byte 0x81-0xFE with a trail byte 0x40-0xFE;
// kEncodePageOf and kEncodePages the GBK bytes of a code point 0x80-0xFFFF.
// 0 is "not here".
#include "base/gbk_tables.inc"

// Through the tables, a conversion costs a lookup per character and needs no
// converter: iconv loads its GBK module the first time it is opened in a
// process, which a short command would otherwise pay for a few characters.
// Whatever the tables lack (an invalid sequence, a character outside GBK) is
// left to iconv, whose answer (an error, a skip, a replacement) then stands.
// As the tables are iconv's own mappings, both ways give the same bytes.

std::uint16_t gbkCodeOf(std::uint32_t cp) {
    if (cp > 0xFFFF) return 0;
    const std::uint16_t page = kEncodePageOf[cp >> 8];
    return page ? kEncodePages[(page - 1) * 256 + (cp & 0xFF)] : 0;
}

// Both write into a buffer sized for the usual case and grown when a text
// needs more (GBK is never longer than UTF-8; UTF-8 is at most three bytes
// for each GBK byte), then cut to what was written.
bool tableToGbk(std::string_view in, std::string &out) {
    out.resize(in.size());
    char *d = out.data();
    for (std::size_t i = 0; i < in.size();) {
        const auto c = static_cast<unsigned char>(in[i]);
        if (c < 0x80) {
            *d++ = static_cast<char>(c);
            ++i;
            continue;
        }
        // One, two or three bytes (a four-byte character is never in GBK).
        const std::size_t len = validUtf8Length(in, i);
        if (len == 0 || len == 4) return false;
        std::uint32_t cp = len == 2 ? c & 0x1Fu : c & 0x0Fu;
        for (std::size_t k = 1; k < len; ++k) cp = cp << 6 | (static_cast<unsigned char>(in[i + k]) & 0x3Fu);
        const std::uint16_t code = gbkCodeOf(cp);
        if (code == 0) return false;
        if (code >= 0x100) *d++ = static_cast<char>(code >> 8);
        *d++ = static_cast<char>(code & 0xFF);
        i += len;
    }
    out.resize(static_cast<std::size_t>(d - out.data()));
    return true;
}

bool tableToUtf8(std::string_view in, std::string &out) {
    out.resize(in.size() + in.size() / 2 + 3);
    std::size_t at = 0;
    const auto *p = reinterpret_cast<const unsigned char *>(in.data()), *end = p + in.size();
    while (p < end) {
        if (out.size() - at < 3) out.resize(out.size() * 2);
        const unsigned char c = *p;
        if (c < 0x80) {
            out[at++] = static_cast<char>(c);
            ++p;
            continue;
        }
        std::uint16_t cp = 0;
        if (charWidth(c) == 2) {
            if (end - p < 2) return false;
            const unsigned char t = p[1];
            if (t >= 0x40 && t <= 0xFE) cp = kDecodePair[(c - 0x81) * 191 + (t - 0x40)];
            p += 2;
        } else {
            cp = kDecodeSingle[c - 0x80];
            ++p;
        }
        if (cp < 0x80) return false;   // not here (no GBK sequence decodes to ASCII)
        if (cp < 0x800) {
            out[at++] = static_cast<char>(0xC0 | cp >> 6);
        } else {
            out[at++] = static_cast<char>(0xE0 | cp >> 12);
            out[at++] = static_cast<char>(0x80 | (cp >> 6 & 0x3F));
        }
        out[at++] = static_cast<char>(0x80 | (cp & 0x3F));
    }
    out.resize(at);
    return true;
}

// One converter per direction and thread: iconv descriptors carry state.
struct Converter {
    iconv_t cd;
    Converter(const char *to, const char *from) : cd(iconv_open(to, from)) {}
    ~Converter() {
        if (cd != reinterpret_cast<iconv_t>(-1))
            iconv_close(cd);
    }
};

std::size_t utf8Len(unsigned char c) {
    if (c < 0x80) return 1;
    if ((c >> 5) == 0x6) return 2;
    if ((c >> 4) == 0xE) return 3;
    if ((c >> 3) == 0x1E) return 4;
    return 1;
}

// Converts `in` through iconv; on an unconvertible or invalid sequence either
// skips it (skip=true, appending `replacement`) or stops and reports its offset.
bool convert(iconv_t cd, std::string_view in, std::string &out, bool skip, std::string_view replacement,
             std::size_t (*unitLen)(unsigned char), std::size_t *badAt) {
    out.clear();
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    char *src = const_cast<char *>(in.data());
    std::size_t left = in.size();
    char buf[4096];
    while (left > 0) {
        char *dst = buf;
        std::size_t room = sizeof buf;
        std::size_t r = iconv(cd, &src, &left, &dst, &room);
        out.append(buf, static_cast<std::size_t>(dst - buf));
        if (r == static_cast<std::size_t>(-1)) {
            if (errno == E2BIG)
                continue;
            if (!skip) {
                if (badAt) *badAt = static_cast<std::size_t>(src - in.data());
                return false;
            }
            std::size_t n = std::min(left, unitLen(static_cast<unsigned char>(*src)));
            src += n;
            left -= n;
            out.append(replacement);
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
        }
    }
    return true;
}

std::size_t gbkUnit(unsigned char c) { return charWidth(c); }

// UTF-8 to GBK through iconv, where the tables could not convert `utf8`.
bool toGbkViaIconv(std::string_view utf8, std::string &out, bool skip, std::string_view replacement,
                   std::size_t *badAt) {
    thread_local Converter c("GBK", "UTF-8");
    return convert(c.cd, utf8, out, skip, replacement, utf8Len, badAt);
}

} // namespace

std::optional<std::string> fromUtf8(std::string_view utf8, std::string *error) {
    std::string out;
    if (tableToGbk(utf8, out)) return out;
    std::size_t badAt = 0;
    if (toGbkViaIconv(utf8, out, false, {}, &badAt))
        return out;
    if (error) {
        std::string bad(utf8.substr(badAt, utf8Len(static_cast<unsigned char>(utf8[badAt]))));
        *error = "“" + bad + "”无法用GBK编码表示，请改用其他字符";
    }
    return std::nullopt;
}

std::string toUtf8(std::string_view g) {
    std::string out;
    if (tableToUtf8(g, out)) return out;
    thread_local Converter c("UTF-8", "GBK");
    convert(c.cd, g, out, true, "\xEF\xBF\xBD", gbkUnit, nullptr);
    return out;
}

std::string G(std::string_view utf8) {
    std::string out;
    if (!tableToGbk(utf8, out)) toGbkViaIconv(utf8, out, true, {}, nullptr);
    return out;
}

std::string fromUtf8Lossy(std::string_view utf8) {
    std::string out;
    if (!tableToGbk(utf8, out)) toGbkViaIconv(utf8, out, true, "?", nullptr);
    return out;
}

std::size_t validUtf8Length(std::string_view s, std::size_t i) {
    if (i >= s.size()) return 0;
    const unsigned char c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) return 1;
    std::size_t len;
    unsigned lo = 0x80, hi = 0xBF;   // range of the second byte
    if (c >= 0xC2 && c <= 0xDF) len = 2;
    else if (c == 0xE0) len = 3, lo = 0xA0;
    else if (c >= 0xE1 && c <= 0xEC) len = 3;
    else if (c == 0xED) len = 3, hi = 0x9F;
    else if (c >= 0xEE && c <= 0xEF) len = 3;
    else if (c == 0xF0) len = 4, lo = 0x90;
    else if (c >= 0xF1 && c <= 0xF3) len = 4;
    else if (c == 0xF4) len = 4, hi = 0x8F;
    else return 0;
    if (i + len > s.size()) return 0;
    const unsigned char second = static_cast<unsigned char>(s[i + 1]);
    if (second < lo || second > hi) return 0;
    for (std::size_t k = 2; k < len; ++k)
        if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return 0;
    return len;
}

bool isValidUtf8(std::string_view s) {
    for (std::size_t i = 0; i < s.size();) {
        const std::size_t len = validUtf8Length(s, i);
        if (len == 0) return false;
        i += len;
    }
    return true;
}

bool looksLikeUtf8(std::string_view s) {
    if (isAscii(s) || !isValidUtf8(s)) return false;
    for (unsigned char c : s)
        if ((c >= 0xC2 && c <= 0xDF) || c >= 0xF0) return false;   // lead of a two- or four-byte sequence
    return true;
}

bool isHanzi(std::string_view unit) {
    if (unit.size() != 2) return false;
    const unsigned char lead = static_cast<unsigned char>(unit[0]), trail = static_cast<unsigned char>(unit[1]);
    if (lead < 0x81 || lead > 0xFE || trail < 0x40 || trail == 0x7F || trail == 0xFF) return false;
    if (lead >= 0xA1 && lead <= 0xA9) return false;                                   // symbols, letters, kana
    if (trail >= 0xA1 && ((lead >= 0xAA && lead <= 0xAF) || lead >= 0xF8)) return false;   // user-defined
    if (trail < 0xA1 && lead >= 0xA1 && lead <= 0xA7) return false;                   // user-defined
    return true;
}

bool isAllHanzi(std::string_view text) {
    if (text.empty()) return false;
    for (std::size_t i = 0; i < text.size(); i += 2)
        if (i + 1 >= text.size() || !isHanzi(text.substr(i, 2))) return false;
    return true;
}

std::vector<std::string> chars(std::string_view s) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < s.size();) {
        std::size_t w = std::min(charWidth(static_cast<unsigned char>(s[i])), s.size() - i);
        out.emplace_back(s.substr(i, w));
        i += w;
    }
    return out;
}

std::size_t charCount(std::string_view s) {
    std::size_t n = 0;
    for (std::size_t i = 0; i < s.size(); ++n)
        i += charWidth(static_cast<unsigned char>(s[i]));
    return n;
}

bool isAscii(std::string_view s) {
    for (unsigned char c : s)
        if (c >= 0x80) return false;
    return true;
}

} // namespace zudora::gbk
