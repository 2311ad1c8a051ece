// The character dictionary: one character's page from the table 字典 (its
// short and detailed explanations), for a browser box as bytes or as a file in
// the private scratch folder. A character the table does not explain goes to
// the online dictionary when one is set, else to a short page saying the
// dictionary lacks it.
#pragma once
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "naming/meanings.h"
#include "store/catalogue.h"

namespace zudora::lookups {

// Every byte outside * , - . / 0-9 @ A-Z _ a-z as "%" and two upper-case hex
// digits ("a b+c" gives a%20b%2Bc; the UTF-8 of 中 gives %E4%B8%AD).
std::string UrlEncodeUtf8(std::string_view bytes);

// The online fallback: the finished page of a character text (GBK), as GBK
// bytes ready to be written (the browser boxes decode pages as GBK), or
// nullopt when it cannot deliver one. Called on the GUI thread.
using OnlineCharacterPage = std::function<std::optional<std::string>(const std::string &gbkText)>;
void SetOnlineCharacterPage(OnlineCharacterPage fetch);

// temp单字.htm in the private scratch folder toolCacheDir() (base/paths.h);
// empty, with the reason in `error` (UTF-8), when no private folder can be used.
std::filesystem::path DefaultCharacterPageFile(std::string *error = nullptr);

// The page of a character the table explains (GBK): "<html>", the heading 基本解释, the
// character's own meaning and 寓意 (when `m` is given), jijie as stored, "\r\n", the heading
// 详细解释, the meaning's senses numbered ①②③ (when `m` is given), xiangjie as stored (its
// words), "</html>".
std::string LocalCharacterPage(const std::string &jijie, const std::string &xiangjie,
                               const naming::CharMeaning *m = nullptr);

// The page of a text the dictionary cannot explain; the text is HTML-escaped.
std::string MissingCharacterPage(const std::string &gbkText);

// The page of a character (blanks removed), GBK bytes: the table's
// explanations when it has any, else the online page (when it delivers a
// non-empty one), else the missing page. Empty only for a blank text.
std::string CharacterPage(store::MainDb &db, std::string_view gbkText);

// Writes CharacterPage() to `resultPath` (DefaultCharacterPageFile() when
// empty) and returns that path. The page goes to a fresh name and is renamed
// into place, so a file or link planted at the path is replaced, never
// written through. A blank text writes nothing and gives the empty path; so
// does a page that cannot be written (the reason, UTF-8, in `error`).
std::filesystem::path LookupCharacterPage(store::MainDb &db, std::string_view gbkText,
                                          std::filesystem::path resultPath = {}, std::string *error = nullptr);

} // namespace zudora::lookups
