// GBK text layer. Inside the core every text is a GBK byte string (one Chinese
// character = two bytes); UTF-8 exists only at the edges (terminal, widgets,
// SQLite columns, data files), converted here through tables read off the C
// library's iconv, and through iconv itself for what the tables lack.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zudora::gbk {

// UTF-8 to GBK. A character GBK cannot hold (an emoji, say) makes the whole
// conversion fail; `error` then names the character, in UTF-8, for a message.
std::optional<std::string> fromUtf8(std::string_view utf8, std::string *error = nullptr);

// GBK to UTF-8. Bytes that are not valid GBK become U+FFFD.
std::string toUtf8(std::string_view gbk);

// For text known to be representable (program constants, data files):
// UTF-8 to GBK, characters GBK lacks are dropped.
std::string G(std::string_view utf8);

// Number of bytes of the character that starts with this byte: 2 for a GBK
// lead byte (0x81..0xFE), else 1. 0x80 is a whole character of its own (the
// euro sign, as iconv writes it) and 0xFF is never a lead byte.
inline std::size_t charWidth(unsigned char lead) { return lead >= 0x81 && lead <= 0xFE ? 2 : 1; }

// Splits into characters by two-byte stepping (a lead byte starts a two-byte
// character). A trailing lone lead byte is returned as a one-byte unit.
std::vector<std::string> chars(std::string_view gbk);

// Number of characters (not bytes).
std::size_t charCount(std::string_view gbk);

// True when every byte is ASCII.
bool isAscii(std::string_view s);

// The text with its ASCII blanks removed (a blank byte is never part of a
// two-byte character, so bytes are enough).
inline std::string withoutBlanks(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (char c : s)
        if (c != ' ') out.push_back(c);
    return out;
}

} // namespace zudora::gbk
