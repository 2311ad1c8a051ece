// The favorites list: names the user keeps, each with a frozen copy of its
// score page. Rows live in 自选列表 of the main database (名字 = full name,
// "_" and the pinyin text; 文件名 = the page file), pages in the folder
// data/自选列表/ of the workspace. Texts are GBK; messages are UTF-8.
#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "naming/score_report.h"
#include "store/catalogue.h"

namespace zudora::favorites {

// data/自选列表 under the workspace data folder.
std::filesystem::path FavoritesFolder(const std::filesystem::path &dataDir);

// The 名字 of a full name: the name, "_" and its pinyin text ("王小明_wáng xiǎo míng "),
// the surname read as a surname when the name begins with `surname` (曾 zēng).
std::string FavoriteEntryName(const std::string &fullName, const std::string &surname = {});

// The page file of a full name: its pinyin without tone marks, then the
// hexadecimal GBK code of its characters ("wang-xiao-ming-CDF5D0A1C3F7.htm").
// Equal names share one file; names of equal pinyin never do. Only letters,
// digits, "-" and "." appear, so the name is safe in any folder.
std::string FavoritePageFileName(const std::string &fullName, const std::string &surname = {});

// The page file of a stored 文件名 inside the favorites folder; nullopt when
// the text is no plain file name (it would reach outside the folder).
std::optional<std::filesystem::path> FavoritePagePath(const std::filesystem::path &dataDir, const std::string &file);

struct AddOutcome {
    bool added = false;
    std::string entry;     // the stored 名字
    std::string file;      // the stored 文件名
    std::string error;     // why not (UTF-8); empty when nothing was tried
};

// Adds one name: writes its score page (mzpf.htm, the quiet report), copies
// it into the favorites folder and stores the row. A row the database refuses
// leaves no page behind and never touches the page an earlier row of the same
// name keeps. Blanks in the name are removed; an empty name adds nothing and
// says nothing.
AddOutcome AddToFavorites(store::MainDb &db, const std::filesystem::path &dataDir,
                          const naming::ScoreReportInput &report);

// Distinct 名字 in the order first added; with a surname, those containing it.
std::vector<std::string> FavoriteNames(store::MainDb &db, const std::string &surnameFilter = {});

// The page of a stored 名字 (first row's 文件名); nullopt when there is no row
// or the stored file name is unusable.
std::optional<std::filesystem::path> FavoritePage(store::MainDb &db, const std::filesystem::path &dataDir,
                                                  const std::string &entry);

// Deletes every row of a 名字 and its page files (a page file that a row of
// another name still uses stays). False when no row matched or the database
// refused; `error` (UTF-8) says why in the second case.
bool RemoveFavorite(store::MainDb &db, const std::filesystem::path &dataDir, const std::string &entry,
                    std::string *error = nullptr);

// Deletes every row and every page, then makes the folder again with its
// blank page. False with the reason when the database refused.
bool ClearFavorites(store::MainDb &db, const std::filesystem::path &dataDir, std::string *error = nullptr);

// Writes the empty page 123.htm into the favorites folder (made when missing)
// and returns its path.
std::filesystem::path WriteBlankPage(const std::filesystem::path &dataDir);

} // namespace zudora::favorites
