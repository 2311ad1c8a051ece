#include "favorites/xls_writer.h"

#include <algorithm>
#include <cstdint>
#include <unordered_map>

namespace zudora::favorites {
namespace {

// ---- little-endian byte building ------------------------------------------

void put16(std::string &b, std::uint32_t v) {
    b += static_cast<char>(v & 0xFF);
    b += static_cast<char>((v >> 8) & 0xFF);
}
void put32(std::string &b, std::uint32_t v) {
    put16(b, v & 0xFFFF);
    put16(b, v >> 16);
}
void set32(std::string &b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

// One BIFF record: type, length, data (at most 8,224 bytes).
void record(std::string &out, std::uint16_t type, const std::string &data) {
    put16(out, type);
    put16(out, static_cast<std::uint32_t>(data.size()));
    out += data;
}

constexpr std::size_t kMaxRecordData = 8224;

// ---- workbook globals ------------------------------------------------------

std::string bof(std::uint16_t kind) {
    std::string d;
    put16(d, 0x0600);   // BIFF8
    put16(d, kind);     // 0x0005 workbook globals, 0x0010 worksheet
    put16(d, 0x0DBB);   // build
    put16(d, 0x07CC);   // year
    put32(d, 0x00000041);   // file history flags
    put32(d, 0x00000006);   // lowest version that can read the file
    return d;
}

std::string font() {
    std::string d;
    put16(d, 200);      // 10 points, in twips
    put16(d, 0);        // no attributes
    put16(d, 0x7FFF);   // automatic colour
    put16(d, 400);      // normal weight
    put16(d, 0);        // no super- or subscript
    d += '\0';          // no underline
    d += '\0';          // family
    d += '\0';          // character set
    d += '\0';
    const std::string name = "Arial";
    d += static_cast<char>(name.size());
    d += '\0';          // 8-bit characters
    d += name;
    return d;
}

// Style XFs (0-14, 16-20) and the one cell XF (15) every cell uses.
std::string xf(bool style) {
    std::string d;
    put16(d, 0);                          // font 0
    put16(d, 0);                          // format "General"
    put16(d, style ? 0xFFF5 : 0x0001);    // locked; a style XF has no parent
    d += '\x20';                          // bottom aligned
    d += '\0';                            // no rotation
    d += '\0';                            // no indent
    d += style ? '\0' : '\xF8';           // attributes of a cell XF are its own
    put32(d, 0);                          // no borders
    put32(d, 0);
    put16(d, 0x20C0);                     // pattern colours: automatic
    return d;
}

// ---- shared string table ---------------------------------------------------

// Lays out the SST record with its CONTINUE records. A string header never
// splits; a string's characters may, and the continuation then starts with
// the option byte again. Records where every eighth string starts are noted
// for EXTSST.
struct SstLayout {
    std::string bytes;                         // SST and CONTINUE records, headers included
    std::vector<std::pair<std::uint32_t, std::uint16_t>> buckets;   // offset in bytes, offset in its record
};

SstLayout layOutSst(const std::vector<std::u16string> &strings, std::uint32_t total, std::size_t perBucket) {
    SstLayout sst;
    std::string data;                  // current record's data
    data.reserve(kMaxRecordData);
    std::uint16_t type = 0x00FC;       // SST, then CONTINUE
    std::size_t recordStart = 0;       // offset of the current record in sst.bytes
    auto flush = [&] {
        record(sst.bytes, type, data);
        data.clear();
        type = 0x003C;
        recordStart = sst.bytes.size();
    };
    put32(data, total);
    put32(data, static_cast<std::uint32_t>(strings.size()));
    for (std::size_t i = 0; i < strings.size(); ++i) {
        const std::u16string &s = strings[i];
        // Header (3 bytes) and at least one character must fit.
        if (data.size() + 3 + (s.empty() ? 0 : 2) > kMaxRecordData) flush();
        if (i % perBucket == 0)
            sst.buckets.push_back({static_cast<std::uint32_t>(recordStart + 4 + data.size()),
                                   static_cast<std::uint16_t>(4 + data.size())});
        put16(data, static_cast<std::uint32_t>(s.size()));
        data += '\x01';                // UTF-16 characters
        for (std::size_t c = 0; c < s.size(); ++c) {
            if (data.size() + 2 > kMaxRecordData) {
                flush();
                data += '\x01';
            }
            put16(data, s[c]);
        }
    }
    flush();
    return sst;
}

// ---- compound file ---------------------------------------------------------

constexpr std::uint32_t kFree = 0xFFFFFFFF, kEndOfChain = 0xFFFFFFFE, kFatSector = 0xFFFFFFFD,
                        kDifatSector = 0xFFFFFFFC, kNoStream = 0xFFFFFFFF;
constexpr std::size_t kSector = 512;

std::string directoryEntry(const std::u16string &name, std::uint8_t type, std::uint32_t child, std::uint32_t start,
                           std::uint32_t size) {
    std::string e;
    for (char16_t c : name) put16(e, c);
    e.resize(64, '\0');
    put16(e, name.empty() ? 0 : static_cast<std::uint32_t>((name.size() + 1) * 2));
    e += static_cast<char>(type);
    e += static_cast<char>(type ? 1 : 0);   // black
    put32(e, kNoStream);                    // left sibling
    put32(e, kNoStream);                    // right sibling
    put32(e, child);
    e.append(16, '\0');                     // class id
    put32(e, 0);                            // state bits
    e.append(16, '\0');                     // creation and modification times
    put32(e, start);
    put32(e, size);
    put32(e, 0);
    return e;
}

// A version 3 compound file (512-byte sectors) holding one stream "Workbook".
// The stream is at least 4,096 bytes, so it lives in ordinary sectors and no
// mini stream is needed.
std::string compoundFile(std::string &&stream) {
    if (stream.size() < 4096) stream.resize(4096, '\0');
    const auto streamSize = static_cast<std::uint32_t>(stream.size());
    const std::size_t streamSectors = (stream.size() + kSector - 1) / kSector;
    stream.resize(streamSectors * kSector, '\0');
    // FAT and DIFAT sectors count themselves: grow until stable.
    std::size_t fat = 1, difat = 0;
    for (;;) {
        const std::size_t sectors = streamSectors + 1 + fat + difat;
        const std::size_t needFat = (sectors + 127) / 128;
        const std::size_t needDifat = needFat > 109 ? (needFat - 109 + 126) / 127 : 0;
        if (needFat == fat && needDifat == difat) break;
        fat = needFat;
        difat = needDifat;
    }
    const std::uint32_t dirSector = static_cast<std::uint32_t>(streamSectors);
    const std::uint32_t firstFat = dirSector + 1;
    const std::uint32_t firstDifat = firstFat + static_cast<std::uint32_t>(fat);

    std::vector<std::uint32_t> table(fat * 128, kFree);
    for (std::size_t i = 0; i < streamSectors; ++i)
        table[i] = i + 1 < streamSectors ? static_cast<std::uint32_t>(i + 1) : kEndOfChain;
    table[dirSector] = kEndOfChain;
    for (std::size_t i = 0; i < fat; ++i) table[firstFat + i] = kFatSector;
    for (std::size_t i = 0; i < difat; ++i) table[firstDifat + i] = kDifatSector;

    std::string out;
    out.reserve((1 + streamSectors + 1 + fat + difat) * kSector);
    out += std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    out.append(16, '\0');
    put16(out, 0x003E);
    put16(out, 0x0003);
    put16(out, 0xFFFE);
    put16(out, 9);          // 512-byte sectors
    put16(out, 6);          // 64-byte mini sectors
    out.append(6, '\0');
    put32(out, 0);          // directory sectors (always 0 in version 3)
    put32(out, static_cast<std::uint32_t>(fat));
    put32(out, dirSector);
    put32(out, 0);
    put32(out, 4096);       // mini stream cutoff
    put32(out, kEndOfChain);
    put32(out, 0);
    put32(out, difat ? firstDifat : kEndOfChain);
    put32(out, static_cast<std::uint32_t>(difat));
    for (std::size_t i = 0; i < 109; ++i) put32(out, i < fat ? firstFat + static_cast<std::uint32_t>(i) : kFree);

    out += stream;
    stream.clear();

    std::string dir = directoryEntry(u"Root Entry", 5, 1, kEndOfChain, 0) +
                      directoryEntry(u"Workbook", 2, kNoStream, 0, streamSize);
    while (dir.size() < kSector) dir += directoryEntry(u"", 0, kNoStream, 0, 0);
    out += dir;

    for (std::uint32_t v : table) put32(out, v);

    // DIFAT sectors: 127 FAT locations each, then the next DIFAT sector.
    std::size_t nextFat = 109;
    for (std::size_t d = 0; d < difat; ++d) {
        for (std::size_t i = 0; i < 127; ++i, ++nextFat)
            put32(out, nextFat < fat ? firstFat + static_cast<std::uint32_t>(nextFat) : kFree);
        put32(out, d + 1 < difat ? firstDifat + static_cast<std::uint32_t>(d + 1) : kEndOfChain);
    }
    return out;
}

// UTF-8 to UTF-16 code units (invalid bytes become U+FFFD).
std::u16string Utf16OfUtf8(std::string_view s) {
    std::u16string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        std::uint32_t cp = 0xFFFD;
        std::size_t len = 1;
        if (c < 0x80) {
            cp = c;
        } else if (c >= 0xC2 && c < 0xF5) {
            len = c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
            if (i + len <= s.size()) {
                cp = c & (0x3F >> (len - 1));
                for (std::size_t k = 1; k < len; ++k) {
                    const unsigned char t = static_cast<unsigned char>(s[i + k]);
                    if ((t & 0xC0) != 0x80) {
                        cp = 0xFFFD;
                        len = k;
                        break;
                    }
                    cp = (cp << 6) | (t & 0x3F);
                }
            } else {
                len = 1;
            }
        }
        i += len;
        if (cp >= 0x10000 && cp <= 0x10FFFF) {
            cp -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (cp >> 10));
            out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
        } else {
            out += static_cast<char16_t>(cp > 0xFFFF ? 0xFFFD : cp);
        }
    }
    return out;
}

} // namespace

std::optional<std::string> BuildXlsWorkbook(const SheetTable &table, std::string *error,
                                            const ExportProgress &progress) {
    std::size_t columns = table.titles.size();
    for (const auto &r : table.rows) columns = std::max(columns, r.size());
    if (table.rows.size() + 1 > kXlsMaxRows || columns > kXlsMaxColumns) {
        if (error)
            *error = "列表有 " + std::to_string(table.rows.size()) + " 行、" + std::to_string(columns) +
                     " 列，超出 .xls 的上限（65535 行数据、256 列）：请存为 .xlsx 或 .csv";
        return std::nullopt;
    }

    // Cells: every cell refers to a string of the shared table; equal texts
    // share one entry. The keys point into the table, which outlives them.
    std::vector<std::u16string> strings;
    std::unordered_map<std::string_view, std::uint32_t> index;
    index.reserve(table.rows.size() * 2 + table.titles.size());
    std::uint32_t total = 0;
    std::string cells;
    cells.reserve((table.rows.size() + 1) * columns * 14);
    // A cell holds at most kXlsMaxCellChars UTF-16 units (its length is a
    // 16-bit field; a longer text would be cut short and the file broken).
    std::string tooLong;
    auto cell = [&](std::size_t row, std::size_t col, const std::string &text) {
        if (!tooLong.empty()) return;
        auto [it, fresh] = index.try_emplace(text, static_cast<std::uint32_t>(strings.size()));
        if (fresh) {
            strings.push_back(Utf16OfUtf8(text));
            if (strings.back().size() > kXlsMaxCellChars) {
                tooLong = "第 " + std::to_string(row + 1) + " 行第 " + std::to_string(col + 1) + " 列的文字有 " +
                          std::to_string(strings.back().size()) + " 个字符，超出 .xls 单元格的上限（" +
                          std::to_string(kXlsMaxCellChars) + " 个字符）：请存为 .csv";
                return;
            }
        }
        ++total;
        put16(cells, 0x00FD);   // LABELSST
        put16(cells, 10);
        put16(cells, static_cast<std::uint32_t>(row));
        put16(cells, static_cast<std::uint32_t>(col));
        put16(cells, 15);       // the cell XF
        put32(cells, it->second);
    };
    for (std::size_t c = 0; c < table.titles.size(); ++c) cell(0, c, table.titles[c]);
    for (std::size_t r = 0; r < table.rows.size(); ++r) {
        for (std::size_t c = 0; c < table.rows[r].size(); ++c) cell(r + 1, c, table.rows[r][c]);
        if (!tooLong.empty()) break;
        if (progress) progress(r + 1);
    }
    if (!tooLong.empty()) {
        if (error) *error = tooLong;
        return std::nullopt;
    }
    // Workbook globals.
    std::string globals;
    record(globals, 0x0809, bof(0x0005));
    { std::string d; put16(d, 1200); record(globals, 0x0042, d); }   // CODEPAGE: UTF-16
    {
        std::string d;                                               // WINDOW1
        put16(d, 0x0168); put16(d, 0x001E); put16(d, 0x4000); put16(d, 0x2000);
        put16(d, 0x0038); put16(d, 0); put16(d, 0); put16(d, 1); put16(d, 0x0258);
        record(globals, 0x003D, d);
    }
    { std::string d; put16(d, 0); record(globals, 0x0022, d); }      // DATEMODE: 1900
    for (int i = 0; i < 4; ++i) record(globals, 0x0031, font());
    for (int i = 0; i < 21; ++i) record(globals, 0x00E0, xf(i != 15));
    {
        std::string d;                                               // STYLE "Normal"
        put16(d, 0x8000); d += '\0'; d += '\xFF';
        record(globals, 0x0293, d);
    }
    std::size_t sheetOffsetAt = 0;
    {
        std::string d;                                               // BOUNDSHEET "Sheet1"
        put32(d, 0);
        d += '\0'; d += '\0';
        d += '\x06'; d += '\0';
        d += "Sheet1";
        sheetOffsetAt = globals.size() + 4;
        record(globals, 0x0085, d);
    }
    const std::size_t perBucket = std::max<std::size_t>(8, strings.size() / 128 + 1);
    const std::size_t sstAt = globals.size();
    SstLayout sst = layOutSst(strings, total, perBucket);
    globals += sst.bytes;
    {
        std::string d;                                               // EXTSST
        put16(d, static_cast<std::uint32_t>(perBucket));
        for (auto [at, inRecord] : sst.buckets) {
            put32(d, static_cast<std::uint32_t>(sstAt + at));
            put16(d, inRecord);
            put16(d, 0);
        }
        record(globals, 0x00FF, d);
    }
    record(globals, 0x000A, {});
    set32(globals, sheetOffsetAt, static_cast<std::uint32_t>(globals.size()));

    // The worksheet.
    std::string sheet;
    record(sheet, 0x0809, bof(0x0010));
    {
        std::string d;                                               // DIMENSIONS
        const bool any = columns > 0;
        put32(d, 0);
        put32(d, any ? static_cast<std::uint32_t>(table.rows.size() + 1) : 0);
        put16(d, 0);
        put16(d, static_cast<std::uint32_t>(columns));
        put16(d, 0);
        record(sheet, 0x0200, d);
    }
    {
        std::string d;                                               // WINDOW2
        put16(d, 0x06B6); put16(d, 0); put16(d, 0); put16(d, 0x40); put16(d, 0);
        put16(d, 0); put16(d, 0); put32(d, 0);
        record(sheet, 0x023E, d);
    }
    sheet += cells;
    record(sheet, 0x000A, {});

    globals += sheet;
    sheet.clear();
    return compoundFile(std::move(globals));
}

} // namespace zudora::favorites
