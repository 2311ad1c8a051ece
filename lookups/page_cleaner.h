// The one cleaner of received pages: every page or piece of a page that came
// from a service passes through it before it is shown or saved.
//
// The page is parsed by a real HTML parser (the tree a browser would build)
// and written out again keeping only what is on an allow-list: known tags
// and attributes, no event attributes, links to http/https only, no load of
// anything from elsewhere (images only from relative addresses, no style
// sheets, no style attribute that loads or runs), no scripts, frames,
// objects, forms, style blocks, bases or refreshes. Texts are GBK in and out;
// a character GBK lacks is written as a character reference.
#pragma once
#include <string>

namespace zudora::lookups {

// A whole page (it has <html>, <head> or <body>) comes back as a whole page;
// a piece comes back as a piece, parsed in the context its first tag needs
// (a row inside a table body, a cell inside a row).
std::string SanitizePage(const std::string &html);

} // namespace zudora::lookups
