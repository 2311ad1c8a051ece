// TSV reader: splitting lines and the escape round trip.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "base/tsv.h"

using namespace zudora;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    std::string_view in(reinterpret_cast<const char *>(data), size);
    if (tsv::unescape(tsv::escape(in)) != in) std::abort();
    tsv::Row row = tsv::splitLine(in);
    if (row.empty()) std::abort();
    // Escaped fields joined by tabs split back into the same fields.
    std::string joined;
    for (std::size_t i = 0; i < row.size(); ++i) joined += (i ? "\t" : "") + tsv::escape(row[i]);
    if (tsv::splitLine(joined) != row) std::abort();
    return 0;
}
