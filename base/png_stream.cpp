#include "base/png_stream.h"

#include <cstring>
#include <zlib.h>

namespace zudora {
namespace {

constexpr std::size_t kChunk = 64 * 1024;   // IDAT payload per chunk

void putU32(std::string &out, std::uint32_t v) {
    const char b[4] = {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
    out.append(b, 4);
}

} // namespace

PngStream::PngStream(const std::filesystem::path &file, std::uint32_t width, std::uint32_t height)
    : out_(file, /*sync=*/false), width_(width), height_(height), z_(std::make_unique<z_stream_s>()) {
    if (!out_.ok() || !out_.setMode(0644)) {
        fail(out_.error());
        return;
    }
    if (width == 0 || height == 0 || width > 65535 || height > 65535) {
        fail("图片尺寸无效");
        return;
    }
    std::memset(z_.get(), 0, sizeof(z_stream_s));
    if (deflateInit(z_.get(), 6) != Z_OK) {
        fail("无法启动压缩");
        return;
    }
    zOpen_ = true;
    static const char signature[] = "\x89PNG\r\n\x1a\n";
    if (!out_.write(std::string_view(signature, 8))) {
        fail(out_.error());
        return;
    }
    std::string ihdr;
    putU32(ihdr, width);
    putU32(ihdr, height);
    ihdr += '\x08';   // 8 bits a sample
    ihdr += '\x02';   // truecolour
    ihdr.append(3, '\0');   // deflate, adaptive filtering, no interlace
    chunk("IHDR", reinterpret_cast<const std::uint8_t *>(ihdr.data()), ihdr.size());
}

PngStream::~PngStream() {
    if (zOpen_) deflateEnd(z_.get());
}

bool PngStream::fail(std::string why) {
    if (error_.empty()) error_ = std::move(why);
    return false;
}

bool PngStream::chunk(const char type[4], const std::uint8_t *data, std::size_t size) {
    std::string head;
    putU32(head, static_cast<std::uint32_t>(size));
    head.append(type, 4);
    uLong crc = crc32(0L, reinterpret_cast<const Bytef *>(type), 4);
    if (size) crc = crc32(crc, data, static_cast<uInt>(size));
    std::string tail;
    putU32(tail, static_cast<std::uint32_t>(crc));
    if (!out_.write(head) || !out_.write(std::string_view(reinterpret_cast<const char *>(data), size)) ||
        !out_.write(tail))
        return fail(out_.error());
    return true;
}

// Feeds what z_ holds as input to the deflate stream, writing an IDAT chunk
// whenever the output buffer fills (and the rest with Z_FINISH).
bool PngStream::deflateInto(int flush) {
    buffer_.resize(kChunk);
    for (;;) {
        z_->next_out = reinterpret_cast<Bytef *>(buffer_.data());
        z_->avail_out = static_cast<uInt>(kChunk);
        const int rc = deflate(z_.get(), flush);
        if (rc == Z_STREAM_ERROR) return fail("压缩失败");
        const std::size_t made = kChunk - z_->avail_out;
        if (made && !chunk("IDAT", reinterpret_cast<const std::uint8_t *>(buffer_.data()), made)) return false;
        if (flush == Z_FINISH ? rc == Z_STREAM_END : (z_->avail_in == 0 && z_->avail_out != 0)) return true;
    }
}

bool PngStream::writeRow(const std::uint8_t *rgb) {
    if (!ok()) return false;
    if (rows_ == height_) return fail("图片的行数多于声明");
    // Filter "Sub": each byte less the same colour of the pixel to its left;
    // flat areas of a window become runs of zeros.
    const std::size_t n = std::size_t(width_) * 3;
    filtered_.resize(n + 1);
    filtered_[0] = '\x01';
    for (std::size_t i = 0; i < n; ++i)
        filtered_[i + 1] = static_cast<char>(rgb[i] - (i >= 3 ? rgb[i - 3] : 0));
    z_->next_in = reinterpret_cast<Bytef *>(filtered_.data());
    z_->avail_in = static_cast<uInt>(filtered_.size());
    ++rows_;
    return deflateInto(Z_NO_FLUSH);
}

bool PngStream::finish() {
    if (!ok()) return false;
    if (rows_ != height_) return fail("图片的行数少于声明");
    z_->next_in = nullptr;
    z_->avail_in = 0;
    if (!deflateInto(Z_FINISH) || !chunk("IEND", nullptr, 0)) return false;
    if (!out_.commit()) return fail(out_.error());
    return true;
}

} // namespace zudora
