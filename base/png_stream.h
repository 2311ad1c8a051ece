// An 8-bit RGB PNG written a row at a time, so a picture is never held whole
// (the workbench's --screenshot renders the window in bands into it).
#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "base/atomic_file.h"

struct z_stream_s;

namespace zudora {

class PngStream {
public:
    // Starts `file` (replaced only when finish() succeeds). A width or height
    // of 0, or above 65,535, is refused.
    PngStream(const std::filesystem::path &file, std::uint32_t width, std::uint32_t height);
    ~PngStream();
    PngStream(const PngStream &) = delete;
    PngStream &operator=(const PngStream &) = delete;

    bool ok() const { return error_.empty(); }
    // One row of width * 3 bytes (R, G, B), top row first.
    bool writeRow(const std::uint8_t *rgb);
    // After the last row: closes the image and puts the file in place. False
    // (with error()) when a row is missing or anything failed.
    bool finish();
    const std::string &error() const { return error_; }

private:
    bool deflateInto(int flush);
    bool chunk(const char type[4], const std::uint8_t *data, std::size_t size);
    bool fail(std::string why);

    AtomicFile out_;
    std::uint32_t width_, height_, rows_ = 0;
    std::unique_ptr<z_stream_s> z_;
    bool zOpen_ = false;
    std::string filtered_, buffer_;
    std::string error_;
};

} // namespace zudora
