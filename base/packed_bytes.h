// The compressed byte container used for the main database image and for the
// surname-origin texts: int32 magic 0x033E0F0D, int32 unpacked size (both
// little-endian), then one zlib stream, or several one after another that
// together inflate to the announced size (the main image is written in pieces
// of kPackedPiece bytes, each its own stream, so that it can be inflated piece
// by piece by a whole-buffer inflater).
#pragma once
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace zudora {

inline constexpr unsigned kPackedMagic = 0x033E0F0D;
inline constexpr std::size_t kPackedHeaderSize = 8;
inline constexpr std::size_t kPackedPiece = 1u << 20;

// The 8-byte header a container starts with: the magic, then `unpackedSize`,
// both little-endian. The zlib stream follows it; packBytes writes both, a
// packer with another deflate writes this header before its stream.
std::string packedHeader(std::uint32_t unpackedSize);

std::string packBytes(std::string_view raw, int level = 9);

// Any failure (short input, wrong magic, size 0, broken stream, a stream that
// inflates to another size than announced) yields the empty string.
std::string unpackBytes(std::string_view packed);

// The unpacked size a container announces in its header (the first 8 bytes
// are enough); 0 when the header is short or the magic is wrong.
std::uint32_t packedSize(std::string_view header);

// Inflates the container in file `image` into file `target` as a stream
// (a few MB of buffers whatever the sizes), through a temporary file
// renamed into place only when the whole announced size arrived: an
// interrupted or failed run leaves no partial target. On failure `error`
// (UTF-8) names what failed: the image missing or damaged, or the write and
// its reason (a full disk, say).
bool unpackFile(const std::filesystem::path &image, const std::filesystem::path &target, std::string *error = nullptr,
                bool sync = true);

} // namespace zudora
