// Statements of the favorites list (自选列表) beyond the catalogue's basic
// ones: listing in the order names were first added, counting, and finding
// which rows use a page file. Texts in and out are GBK; values are bound.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "store/catalogue.h"

namespace zudora::store {

// Distinct 名字, in the order each was first added; with a non-empty `contains`
// only those holding it anywhere (its % and _ match only themselves).
std::vector<std::string> favoriteNamesInOrder(MainDb &db, const std::string &contains = {});

// Number of distinct 名字 in the whole table.
long long favoriteNameCount(MainDb &db);

// Distinct 文件名 of the rows of one 名字.
std::vector<std::string> favoriteFilesOfName(MainDb &db, const std::string &name);

// Number of rows whose 文件名 is `file` and whose 名字 is not `exceptName`.
long long favoriteRowsUsingFile(MainDb &db, const std::string &file, const std::string &exceptName);

// Adds one row; false with SQLite's reason (UTF-8) in `error`.
bool insertFavorite(MainDb &db, const std::string &name, const std::string &file, std::string *error);

} // namespace zudora::store
