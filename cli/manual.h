// The manual page of the command line, made from the command registry.
#pragma once
#include <cstdio>

namespace zudora::cli {

// Writes zudora.1 (roff) to `to`; `date` is the page's date (YYYY-MM-DD).
void printManual(std::FILE *to, const char *version, const char *date);

} // namespace zudora::cli
