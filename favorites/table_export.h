// Writing an exported list to a file: Excel 97-2003 (.xls, our own writer),
// Excel 2007+ (.xlsx, libxlsxwriter) or comma-separated text (.csv, UTF-8
// with a byte-order mark so spreadsheet programs read the Chinese right).
#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "favorites/xls_writer.h"
#include "store/catalogue.h"

namespace zudora::favorites {

enum class TableFormat { Xls, Xlsx, Csv };

// The format of a file name by its extension (any letter case); nullopt for
// any other extension.
std::optional<TableFormat> TableFormatOf(const std::filesystem::path &file);

// The .csv text: byte-order mark, CRLF line ends, a field quoted (quotes
// doubled) when it holds a comma, quote, line break or surrounding blank; a
// cell that starts with = + - @, a tab or a carriage return gets a leading
// apostrophe so that it stays text.
std::string CsvText(const SheetTable &table);

// Writes the table in the format of the file's extension. The file appears
// whole or not at all (written beside it, then renamed over it). False with
// the reason (UTF-8) in `error` on failure.
bool WriteTable(const SheetTable &table, const std::filesystem::path &file, std::string *error = nullptr,
                const ExportProgress &progress = {});

// A generation run's names as the high-score list shows them: 序号, 名字,
// 汉字拼音, 汉字五行, 汉字笔画, 康熙笔画, 五格_天人地外总, 评分 (texts GBK in,
// UTF-8 out).
SheetTable HighScoreTable(const std::vector<store::NameRecord> &names);

} // namespace zudora::favorites
