// GBK layer: conversions both ways and the character stepping on any bytes.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "base/gbk.h"

using namespace zudora;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    std::string_view in(reinterpret_cast<const char *>(data), size);
    std::string error;
    if (auto g = gbk::fromUtf8(in, &error)) {
        // What converts to GBK converts back to the same UTF-8.
        if (gbk::toUtf8(*g) != in) std::abort();
    } else if (error.empty()) {
        std::abort();
    }
    std::string u = gbk::toUtf8(in);
    (void)gbk::G(in);
    auto units = gbk::chars(in);
    std::size_t total = 0;
    for (auto &c : units) total += c.size();
    if (total != size || units.size() != gbk::charCount(in)) std::abort();
    (void)gbk::isAscii(in);
    (void)u;
    return 0;
}
