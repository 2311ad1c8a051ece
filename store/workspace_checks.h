// Statements start-up needs beyond the catalogue: a write probe of the work
// database and a page check of the whole main database.
#pragma once
#include <string>
#include <vector>

#include "store/catalogue.h"

namespace zudora::store {

// True when the database accepts a write (a table made and dropped inside a
// transaction that is rolled back). A read-only folder or file fails here,
// with SQLite's reason in `error`.
bool probeWrite(Connection &c, std::string *error = nullptr);

// SQLite's quick check of every page; true when it reports "ok".
bool pagesAreSound(Connection &c, std::string *error = nullptr);

} // namespace zudora::store
