// Statements of the favorites list (自选列表) beyond the catalogue's basic
// ones: listing in the order names were first added, counting, finding which
// rows use a page file, and reading the rows of a main database that
// MainDb::open refuses (a reset carries them into the new workspace). Texts
// in and out are GBK; values are bound.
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

// Rows of 自选列表 through a bare connection, which checks none of the other
// tables: 0 when the file has no such table, nullopt when it has one that
// cannot be read (damaged pages).
std::optional<long long> favoriteRowCount(Connection &c);

// Every row of 自选列表 in stored order through a bare connection. `complete`
// is false when reading stopped early on an error.
std::vector<FavoriteRow> allFavorites(Connection &c, bool *complete = nullptr);

} // namespace zudora::store
