// The row-at-a-time PNG writer: read back by an independent decoder here
// (chunk walk, CRCs, inflate, unfiltering), so a wrong byte anywhere shows.
#include <gtest/gtest.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "base/png_stream.h"

using namespace zudora;
namespace fs = std::filesystem;

namespace {

struct Decoded {
    std::uint32_t width = 0, height = 0;
    int idatChunks = 0;
    std::vector<std::string> rows;   // RGB bytes of each row
    std::string problem;             // empty when the file is sound
};

std::uint32_t u32(const std::string &s, std::size_t at) {
    return std::uint32_t(std::uint8_t(s[at])) << 24 | std::uint32_t(std::uint8_t(s[at + 1])) << 16 |
           std::uint32_t(std::uint8_t(s[at + 2])) << 8 | std::uint8_t(s[at + 3]);
}

Decoded decode(const fs::path &file) {
    Decoded d;
    std::ifstream in(file, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    const std::string s = ss.str();
    if (s.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0) return d.problem = "signature", d;
    std::string idat;
    std::size_t at = 8;
    bool ended = false;
    while (at + 12 <= s.size() && !ended) {
        const std::uint32_t len = u32(s, at);
        const std::string type = s.substr(at + 4, 4);
        if (at + 12 + len > s.size()) return d.problem = "truncated " + type, d;
        const uLong crc = crc32(0L, reinterpret_cast<const Bytef *>(s.data() + at + 4), len + 4);
        if (crc != u32(s, at + 8 + len)) return d.problem = "crc of " + type, d;
        const std::string data = s.substr(at + 8, len);
        if (type == "IHDR") {
            d.width = u32(data, 0);
            d.height = u32(data, 4);
            if (data.substr(8) != std::string("\x08\x02\0\0\0", 5)) return d.problem = "IHDR fields", d;
        } else if (type == "IDAT") {
            idat += data;
            ++d.idatChunks;
        } else if (type == "IEND") {
            ended = true;
        }
        at += 12 + len;
    }
    if (!ended || at != s.size()) return d.problem = "no IEND at the end", d;
    const std::size_t stride = std::size_t(d.width) * 3 + 1;
    std::string raw(stride * d.height, '\0');
    uLongf size = raw.size();
    if (uncompress(reinterpret_cast<Bytef *>(raw.data()), &size, reinterpret_cast<const Bytef *>(idat.data()),
                   idat.size()) != Z_OK ||
        size != raw.size())
        return d.problem = "image data", d;
    for (std::uint32_t y = 0; y < d.height; ++y) {
        const char filter = raw[y * stride];
        std::string row = raw.substr(y * stride + 1, stride - 1);
        if (filter == 1)
            for (std::size_t i = 3; i < row.size(); ++i) row[i] = char(row[i] + row[i - 3]);
        else if (filter != 0)
            return d.problem = "filter", d;
        d.rows.push_back(row);
    }
    return d;
}

} // namespace

TEST(PngStream, RowsReadBackExactly) {
    const fs::path file = fs::temp_directory_path() / "zudora_png_stream_test.png";
    // A tiny picture and one large enough for several IDAT chunks of noise.
    for (const auto [w, h] : {std::pair{1u, 1u}, std::pair{3u, 2u}, std::pair{400u, 300u}}) {
        std::mt19937 rng(w * 7919 + h);
        std::vector<std::string> rows(h);
        PngStream png(file, w, h);
        for (auto &row : rows) {
            row.resize(std::size_t(w) * 3);
            for (auto &c : row) c = char(rng());
            ASSERT_TRUE(png.writeRow(reinterpret_cast<const std::uint8_t *>(row.data()))) << png.error();
        }
        ASSERT_TRUE(png.finish()) << png.error();
        const Decoded d = decode(file);
        ASSERT_EQ(d.problem, "") << w << "x" << h;
        EXPECT_EQ(d.width, w);
        EXPECT_EQ(d.height, h);
        EXPECT_EQ(d.rows, rows);
        if (w == 400) EXPECT_GT(d.idatChunks, 1);
    }
    fs::remove(file);
}

TEST(PngStream, WrongShapesAreRefusedAndLeaveNoFile) {
    const fs::path file = fs::temp_directory_path() / "zudora_png_stream_refused.png";
    fs::remove(file);
    const std::uint8_t row[6] = {1, 2, 3, 4, 5, 6};
    {
        PngStream png(file, 2, 2);   // one row short
        ASSERT_TRUE(png.writeRow(row));
        EXPECT_FALSE(png.finish());
        EXPECT_FALSE(png.error().empty());
    }
    {
        PngStream png(file, 2, 1);   // one row too many
        ASSERT_TRUE(png.writeRow(row));
        EXPECT_FALSE(png.writeRow(row));
        EXPECT_FALSE(png.finish());
    }
    for (const auto [w, h] : {std::pair{0u, 5u}, std::pair{5u, 0u}, std::pair{70000u, 1u}}) {
        PngStream png(file, w, h);
        EXPECT_FALSE(png.ok());
    }
    EXPECT_FALSE(fs::exists(file));
}
