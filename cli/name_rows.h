// Output of name rows (NameRecord) as `names`, `combine` and `poetry` print
// them: one JSON object per row, or one numbered line of fixed-width columns.
// Rows hold GBK texts; the output is UTF-8.
#pragma once
#include <string>
#include <vector>

#include "store/catalogue.h"

namespace zudora::cli {

// "\"name\":…,\"pinyin\":…,\"elements\":…,\"strokes\":…,\"kangxi\":…,\"grids\":…,\"score\":N"
// (no braces, so that a command may add fields of its own).
std::string NameRecordJsonFields(const store::NameRecord &r);

// "[{…},{…}]": every row as an object of the fields above, in order.
std::string NameRecordsJson(const std::vector<store::NameRecord> &rows);

// Every row as a line on stdout, numbered from 1, in order.
void PrintNameRecords(const std::vector<store::NameRecord> &rows);

} // namespace zudora::cli
