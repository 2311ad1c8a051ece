#include "favorites/favorites.h"

#include <algorithm>

#include "base/atomic_file.h"
#include "base/gbk.h"
#include "naming/char_tables.h"
#include "naming/sound.h"
#include "store/favorites_db.h"
#include "store/sqlite.h"

namespace fs = std::filesystem;

namespace zudora::favorites {
namespace {

// Pinyin text (syllables each followed by one blank) to plain ASCII: each
// syllable's letters without tone marks (ü as v), each followed by "-"; a
// unit without a reading adds nothing.
std::string plainPinyin(const std::string &gbkPinyin) {
    std::string out;
    for (std::size_t at = 0; at < gbkPinyin.size();) {
        const std::size_t end = std::min(gbkPinyin.find(' ', at), gbkPinyin.size());
        const std::string plain = naming::ParseSyllable(std::string_view(gbkPinyin).substr(at, end - at)).plain;
        if (!plain.empty()) out += plain + '-';
        at = end + 1;
    }
    return out;
}

} // namespace

fs::path FavoritesFolder(const fs::path &dataDir) { return dataDir / "自选列表"; }

std::string FavoriteEntryName(const std::string &fullName, const std::string &surname) {
    const std::string name = gbk::withoutBlanks(fullName);
    return name + "_" + naming::PinyinText(name, gbk::withoutBlanks(surname));
}

std::string FavoritePageFileName(const std::string &fullName, const std::string &surname) {
    const std::string name = gbk::withoutBlanks(fullName);
    std::string file = plainPinyin(naming::PinyinText(name, gbk::withoutBlanks(surname)));
    static const char hex[] = "0123456789ABCDEF";
    for (unsigned char c : name) {
        file += hex[c >> 4];
        file += hex[c & 15];
    }
    return file + ".htm";
}

std::optional<fs::path> FavoritePagePath(const fs::path &dataDir, const std::string &file) {
    if (file.empty() || file == "." || file == ".." || file.find_first_of(std::string("/\\\0", 3)) != std::string::npos)
        return std::nullopt;
    return FavoritesFolder(dataDir) / gbk::toUtf8(file);
}

AddOutcome AddToFavorites(store::MainDb &db, const fs::path &dataDir, const naming::ScoreReportInput &report) {
    AddOutcome out;
    const std::string name = gbk::withoutBlanks(report.fullName);
    if (name.empty()) return out;
    out.entry = FavoriteEntryName(name, report.currentSurname);
    out.file = FavoritePageFileName(name, report.currentSurname);
    const fs::path folder = FavoritesFolder(dataDir);
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (!fs::is_directory(folder, ec)) {
        out.error = "无法建立自选文件夹 " + folder.string();
        return out;
    }
    naming::ScoreReportInput in = report;
    in.fullName = name;
    naming::ScoreReport page = naming::NameScoreReport(in, db, dataDir);
    if (!page.written) {
        out.error = naming::SplitCharacters(name).size() < 2
                        ? "“" + gbk::toUtf8(name) + "”不是完整的名字（至少要两个字）"
                        : "无法写出评分页 " + (dataDir / "mzpf.htm").string();
        return out;
    }
    // The copy goes in under a temporary name and replaces the page only once
    // the row is stored: a refused row leaves the folder as it was (the
    // AtomicFile removes its temporary file when it is not committed).
    const fs::path target = folder / out.file;
    AtomicFile copy(target);
    if (!copy.write(page.page)) {
        out.error = "无法写入 " + target.string();
        return out;
    }
    // The row and the page go in together: the row is stored inside a
    // transaction that is committed only once the page is in place, so a
    // failure (or a kill) never leaves a favorite without its page.
    std::string sqlError;
    if (!db.beginWrite(&sqlError)) {
        out.error = "无法写入数据库：" + sqlError;
        return out;
    }
    if (!db.addFavorite(out.entry, out.file, &sqlError)) {
        db.rollbackWrite();
        out.error = "数据库拒绝了这一行：" + sqlError;
        return out;
    }
    if (!copy.commit()) {
        db.rollbackWrite();
        out.error = "评分页无法放入 " + target.string() + "：" + copy.error() + "，名字没有加入";
        return out;
    }
    if (!db.commitWrite(&sqlError)) {
        db.rollbackWrite();
        out.error = "无法写入数据库：" + sqlError;
        return out;
    }
    out.added = true;
    return out;
}

std::vector<std::string> FavoriteNames(store::MainDb &db, const std::string &surnameFilter) {
    return store::favoriteNamesInOrder(db, surnameFilter);
}

std::optional<fs::path> FavoritePage(store::MainDb &db, const fs::path &dataDir, const std::string &entry) {
    auto row = db.favoriteByName(entry);
    if (!row) return std::nullopt;
    return FavoritePagePath(dataDir, row->file);
}

bool RemoveFavorite(store::MainDb &db, const fs::path &dataDir, const std::string &entry, std::string *error) {
    std::vector<fs::path> pages;
    for (const std::string &file : store::favoriteFilesOfName(db, entry))
        if (store::favoriteRowsUsingFile(db, file, entry) == 0)
            if (auto p = FavoritePagePath(dataDir, file)) pages.push_back(*p);
    if (pages.empty() && !db.favoriteByName(entry)) return false;
    if (!db.deleteFavorite(entry)) {
        if (error) *error = "数据库拒绝删除：" + db.connection().lastError();
        return false;
    }
    std::error_code ec;
    for (const auto &p : pages) fs::remove(p, ec);
    return true;
}

bool ClearFavorites(store::MainDb &db, const fs::path &dataDir, std::string *error) {
    if (!db.deleteAllFavorites()) {
        if (error) *error = "数据库拒绝清空：" + db.connection().lastError();
        return false;
    }
    std::error_code ec;
    fs::remove_all(FavoritesFolder(dataDir), ec);
    WriteBlankPage(dataDir);
    return true;
}

fs::path WriteBlankPage(const fs::path &dataDir) {
    std::error_code ec;
    fs::create_directories(FavoritesFolder(dataDir), ec);
    const fs::path blank = FavoritesFolder(dataDir) / "123.htm";
    writeFileAtomically(blank, {}, nullptr, false);
    return blank;
}

} // namespace zudora::favorites
