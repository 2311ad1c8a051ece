// Packed byte container: unpacking any bytes, and packing round trips.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "base/packed_bytes.h"

using namespace zudora;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    std::string_view in(reinterpret_cast<const char *>(data), size);
    std::string out = unpackBytes(in);
    if (!out.empty() && out.size() != packedSize(in)) std::abort();
    // Random input rarely carries the magic: also try it behind a valid header
    // announcing a small size, so the inflater sees the bytes.
    if (size >= 1) {
        std::string framed = packBytes("x").substr(0, 4);
        std::uint32_t announced = data[0] % 64 + 1;
        for (int i = 0; i < 4; ++i) framed.push_back(static_cast<char>((announced >> (8 * i)) & 0xFF));
        framed.append(in.substr(1));
        std::string got = unpackBytes(framed);
        if (!got.empty() && got.size() != announced) std::abort();
    }
    if (size > 0 && unpackBytes(packBytes(in)) != in) std::abort();
    return 0;
}
