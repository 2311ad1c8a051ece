/*
 * Computes a 64-bit digest. Inputs of 32 bytes or more run four accumulators over 32-byte blocks
 * and then fold them into one value. The remainder is taken 8, then 4, then 1 byte at a time, and
 * a final shift-and-multiply mix spreads each bit over the result. The loads copy the host's byte
 * order, so the digests match only between machines of the same byte order.
 */
#include "base/digest.h"

#include <cstring>

namespace zudora {
namespace {

constexpr std::uint64_t P1 = 0x9E3779B185EBCA87ull;
constexpr std::uint64_t P2 = 0xC2B2AE3D27D4EB4Full;
constexpr std::uint64_t P3 = 0x165667B19E3779F9ull;
constexpr std::uint64_t P4 = 0x85EBCA77C2B2AE63ull;
constexpr std::uint64_t P5 = 0x27D4EB2F165667C5ull;

inline std::uint64_t rotl(std::uint64_t x, int r) { return (x << r) | (x >> (64 - r)); }
inline std::uint64_t load64(const unsigned char *p) {
    std::uint64_t v;
    std::memcpy(&v, p, 8);
    return v;
}
inline std::uint32_t load32(const unsigned char *p) {
    std::uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}
inline std::uint64_t mixRound(std::uint64_t acc, std::uint64_t in) { return rotl(acc + in * P2, 31) * P1; }
inline std::uint64_t merge(std::uint64_t acc, std::uint64_t lane) { return (acc ^ mixRound(0, lane)) * P1 + P4; }

} // namespace

std::uint64_t digest64(const void *data, std::size_t size, std::uint64_t seed) {
    const auto *p = static_cast<const unsigned char *>(data);
    const unsigned char *end = p + size;
    std::uint64_t h;
    // Example: 40 bytes give one 32-byte block and one 8-byte step. 13 bytes skip the lanes and
    // take one 8-byte, one 4-byte and one 1-byte step.
    if (size >= 32) {
        std::uint64_t a = seed + P1 + P2, b = seed + P2, c = seed, d = seed - P1;
        // p <= end − 32 admits only full blocks. The tail is left to the steps below.
        for (const unsigned char *limit = end - 32; p <= limit; p += 32) {
            a = mixRound(a, load64(p));
            b = mixRound(b, load64(p + 8));
            c = mixRound(c, load64(p + 16));
            d = mixRound(d, load64(p + 24));
        }
        h = rotl(a, 1) + rotl(b, 7) + rotl(c, 12) + rotl(d, 18);
        h = merge(merge(merge(merge(h, a), b), c), d);
    } else {
        h = seed + P5;
    }
    // The length enters the digest, so inputs of different sizes start their tails from different
    // values.
    h += static_cast<std::uint64_t>(size);
    for (; end - p >= 8; p += 8) h = rotl(h ^ mixRound(0, load64(p)), 27) * P1 + P4;
    if (end - p >= 4) {
        h = rotl(h ^ (static_cast<std::uint64_t>(load32(p)) * P1), 23) * P2 + P3;
        p += 4;
    }
    for (; p < end; ++p) h = rotl(h ^ (*p * P5), 11) * P1;
    h ^= h >> 33;
    h *= P2;
    h ^= h >> 29;
    h *= P3;
    h ^= h >> 32;
    return h;
}

std::string digestHex(std::uint64_t d) {
    static const char hex[] = "0123456789abcdef";
    std::string s(16, '0');
    // Digits are filled from the right, four bits each, so 0x1F becomes "000000000000001f".
    for (int i = 15; i >= 0; --i, d >>= 4) s[static_cast<std::size_t>(i)] = hex[d & 15];
    return s;
}

bool parseDigestHex(std::string_view text, std::uint64_t &out) {
    if (text.size() != 16) return false;
    std::uint64_t v = 0;
    for (char c : text) {
        // Upper-case digits are accepted as well, and any other character fails the parse.
        int x = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
        if (x < 0) return false;
        v = v << 4 | static_cast<unsigned>(x);
    }
    out = v;
    return true;
}

} // namespace zudora
