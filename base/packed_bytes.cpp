#include "base/packed_bytes.h"

#include <cerrno>
#include <cstdint>
#include <fstream>
#include <vector>
#include <zlib.h>

#include "base/atomic_file.h"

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

std::string packedHeader(std::uint32_t unpackedSize) {
    std::string out;
    putLe32(out, kPackedMagic);
    putLe32(out, unpackedSize);
    return out;
}

std::string packBytes(std::string_view raw, int level) {
    std::string out = packedHeader(static_cast<std::uint32_t>(raw.size()));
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
    // zlib cannot expand a stream more than about 1032 times: a damaged
    // header announcing more is refused before gigabytes are reserved.
    if (size / 1032 > packed.size() - 8) return {};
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

bool unpackFile(const std::filesystem::path &image, const std::filesystem::path &target, std::string *error,
                bool sync) {
    auto failWith = [&](std::string why) {
        if (error) *error = std::move(why);
        return false;
    };
    std::ifstream in(image, std::ios::binary);
    if (!in) return failWith("找不到随程序提供的数据包 " + image.string() + "（" + describeErrno(errno) + "）");
    char header[8] = {};
    in.read(header, sizeof header);
    const std::uint32_t size = packedSize(std::string_view(header, static_cast<std::size_t>(in.gcount())));
    const std::string damaged = "随程序提供的数据包 " + image.string() + " 已损坏，请重新安装程序";
    if (size == 0) return failWith(damaged);

    z_stream z{};
    if (inflateInit(&z) != Z_OK) return failWith(damaged);
    AtomicFile out(target, sync);
    std::vector<char> src(1 << 16), dst(1 << 16);
    std::uint64_t total = 0;
    int rc = Z_OK;
    while (rc != Z_STREAM_END && out.ok()) {
        in.read(src.data(), static_cast<std::streamsize>(src.size()));
        const auto got = static_cast<uInt>(in.gcount());
        if (got == 0) break; // the stream ends early
        z.next_in = reinterpret_cast<Bytef *>(src.data());
        z.avail_in = got;
        do {
            z.next_out = reinterpret_cast<Bytef *>(dst.data());
            z.avail_out = static_cast<uInt>(dst.size());
            rc = inflate(&z, Z_NO_FLUSH);
            if (rc != Z_OK && rc != Z_STREAM_END && rc != Z_BUF_ERROR) break;
            const std::size_t n = dst.size() - z.avail_out;
            total += n;
            if (total > size || !out.write(std::string_view(dst.data(), n))) break;
        } while (z.avail_in > 0 && rc != Z_STREAM_END);
        if ((rc != Z_OK && rc != Z_STREAM_END && rc != Z_BUF_ERROR) || total > size) break;
    }
    inflateEnd(&z);
    if (!out.ok()) return failWith(out.error());
    if (rc != Z_STREAM_END || total != size) return failWith(damaged);
    if (!out.commit()) return failWith(out.error());
    return true;
}

} // namespace zudora
