// A 64-bit content digest: four multiply-rotate lanes over 32 bytes a step,
// fast enough to check a few megabytes at every start (several GB/s). It
// catches a changed, lost or added byte in a carried file or table; it is no
// defence against someone who means to forge a file.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace zudora {

std::uint64_t digest64(const void *data, std::size_t size, std::uint64_t seed = 0);
inline std::uint64_t digest64(std::string_view bytes, std::uint64_t seed = 0) {
    return digest64(bytes.data(), bytes.size(), seed);
}

// 16 lower-case hex digits, and back (nullopt-free: false when `text` is not
// exactly 16 hex digits).
std::string digestHex(std::uint64_t d);
bool parseDigestHex(std::string_view text, std::uint64_t &out);

// A running digest over pieces: each piece is hashed with the digest so far as
// its seed, after its length, so ("ab","c") and ("a","bc") differ.
class DigestChain {
public:
    void add(std::string_view piece) {
        const std::uint64_t n = piece.size();
        h_ = digest64(&n, sizeof n, h_);
        h_ = digest64(piece, h_);
    }
    void add(std::int64_t v) { h_ = digest64(&v, sizeof v, h_ ^ 0x9E3779B97F4A7C15ull); }
    std::uint64_t value() const { return h_; }

private:
    std::uint64_t h_ = 0;
};

} // namespace zudora
