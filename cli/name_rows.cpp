/*
 * Renders name rows for output: each GBK field goes through gbk::toUtf8, then either jsonString
 * into object fields that NameRecordsJson wraps in braces and joins into an array, or printf into
 * numbered columns on stdout.
 */
#include "cli/name_rows.h"

#include <cstdio>

#include "base/gbk.h"
#include "cli/command.h"

namespace zudora::cli {

std::string NameRecordJsonFields(const store::NameRecord &r) {
    auto text = [](const std::string &gbkText) { return jsonString(gbk::toUtf8(gbkText)); };
    return "\"name\":" + text(r.name) + ",\"pinyin\":" + text(r.pinyin) + ",\"elements\":" + text(r.elements) +
           ",\"strokes\":" + text(r.strokes) + ",\"kangxi\":" + text(r.kangxi) + ",\"grids\":" + text(r.grids) +
           ",\"score\":" + std::to_string(r.score);
}

std::string NameRecordsJson(const std::vector<store::NameRecord> &rows) {
    std::string s = "[";
    // Only the first object lacks a leading comma; no rows gives "[]".
    for (std::size_t i = 0; i < rows.size(); ++i) s += (i ? ",{" : "{") + NameRecordJsonFields(rows[i]) + "}";
    return s + "]";
}

void PrintNameRecords(const std::vector<store::NameRecord> &rows) {
    int n = 0;
    for (const auto &r : rows) {
        auto U = [](const std::string &gbkText) { return gbk::toUtf8(gbkText); };
        // printf widths count bytes, so UTF-8 text pads unevenly.
        std::printf("%4d  %-10s %-22s %-12s %-10s %-10s %-16s %3d\n", ++n, U(r.name).c_str(), U(r.pinyin).c_str(),
                    U(r.elements).c_str(), U(r.strokes).c_str(), U(r.kangxi).c_str(), U(r.grids).c_str(), r.score);
    }
}

} // namespace zudora::cli
