#include "base/packed_bytes.h"

#include <cstdint>
#include <zlib.h>

namespace zudora {
namespace {
void putLe32(std::string &out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}
std::uint32_t getLe32(std::string_view s, std::size_t at) {
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(static_cast<unsigned char>(s[at + i])) << (8 * i);
    return v;
}
} // namespace

std::string packBytes(std::string_view raw, int level) {
    std::string out;
    putLe32(out, kPackedMagic);
    putLe32(out, static_cast<std::uint32_t>(raw.size()));
    uLongf bound = compressBound(static_cast<uLong>(raw.size()));
    std::string z(bound, '\0');
    if (compress2(reinterpret_cast<Bytef *>(z.data()), &bound, reinterpret_cast<const Bytef *>(raw.data()),
                  static_cast<uLong>(raw.size()), level) != Z_OK)
        return {};
    z.resize(bound);
    return out + z;
}

std::uint32_t packedSize(std::string_view header) {
    if (header.size() < 8 || getLe32(header, 0) != kPackedMagic) return 0;
    return getLe32(header, 4);
}

std::string unpackBytes(std::string_view packed) {
    std::uint32_t size = packedSize(packed);
    if (size == 0) return {};
    std::string out(size, '\0');
    uLongf got = size;
    // One extra byte of room tells a stream that is longer than announced.
    out.push_back('\0');
    got = size + 1;
    int rc = uncompress(reinterpret_cast<Bytef *>(out.data()), &got, reinterpret_cast<const Bytef *>(packed.data() + 8),
                        static_cast<uLong>(packed.size() - 8));
    if (rc != Z_OK || got != size) return {};
    out.resize(size);
    return out;
}

} // namespace zudora
