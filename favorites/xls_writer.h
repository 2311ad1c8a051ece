// A small writer of Excel 97-2003 workbooks (BIFF8 inside a compound file):
// one worksheet of text cells, the first row the column titles. No Debian
// C/C++ library writes this format, so the program carries its own.
#pragma once
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace zudora::favorites {

// A list as it is exported: column titles and rows of cell texts, all UTF-8.
// A row shorter than the titles has empty cells at its end.
struct SheetTable {
    std::vector<std::string> titles;
    std::vector<std::vector<std::string>> rows;
};

// Called after each row is laid out with the number of rows done so far.
using ExportProgress = std::function<void(std::size_t rowsDone)>;

// Limits of the format: 65,536 rows (header included) and 256 columns.
inline constexpr std::size_t kXlsMaxRows = 65536;
inline constexpr std::size_t kXlsMaxColumns = 256;
// A cell holds at most this many characters (UTF-16 units); a longer one is
// refused, as the .xlsx writer does.
inline constexpr std::size_t kXlsMaxCellChars = 32767;

// The bytes of a workbook holding the sheet "Sheet1"; nullopt (with the reason,
// UTF-8, in `error`) when the table exceeds the format's limits. Every cell is
// stored as text, in the shared string table.
std::optional<std::string> BuildXlsWorkbook(const SheetTable &table, std::string *error = nullptr,
                                            const ExportProgress &progress = {});

} // namespace zudora::favorites
