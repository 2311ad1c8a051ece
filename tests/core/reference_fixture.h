// Fills the reference tables every score reads (81 numbers, one three-talent
// row), so an otherwise empty main database made by a test opens like a real
// one: the main database refuses to open with those tables empty.
#pragma once
#include <string>

#include "store/sqlite.h"

namespace zudora::test {

inline void seedReferenceTables(store::Connection &c) {
    for (int i = 1; i <= 81; ++i) c.prepare("INSERT INTO N81(num) VALUES (?)").bind(1, std::to_string(i)).run();
    c.prepare("INSERT INTO SC(title) VALUES (?)").bind(1, std::string("fixture")).run();
}

} // namespace zudora::test
