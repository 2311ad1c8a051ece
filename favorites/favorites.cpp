#include "favorites/favorites.h"

#include <cctype>
#include <fstream>
#include <unistd.h>

#include "base/gbk.h"
#include "naming/char_tables.h"
#include "store/favorites_db.h"
#include "store/sqlite.h"

namespace fs = std::filesystem;

namespace zudora::favorites {
namespace {

std::string withoutBlanks(std::string s) {
    std::erase(s, ' ');
    return s;
}

// The letter a toned pinyin vowel is written on (ü as v); 0 for anything else.
char plainLetter(char32_t c) {
    switch (c) {
    case U'ā': case U'á': case U'ǎ': case U'à': return 'a';
    case U'ē': case U'é': case U'ě': case U'è': case U'ê': return 'e';
    case U'ī': case U'í': case U'ǐ': case U'ì': return 'i';
    case U'ō': case U'ó': case U'ǒ': case U'ò': return 'o';
    case U'ū': case U'ú': case U'ǔ': case U'ù': return 'u';
    case U'ǖ': case U'ǘ': case U'ǚ': case U'ǜ': case U'ü': return 'v';
    case U'ń': case U'ň': case U'ǹ': return 'n';
    case U'ḿ': return 'm';
    default: return 0;
    }
}

// Pinyin text to plain ASCII: letters and digits kept, tone marks dropped,
// each run of anything else one "-".
std::string plainPinyin(const std::string &gbkPinyin) {
    const std::string u = gbk::toUtf8(gbkPinyin);
    std::string out;
    for (std::size_t i = 0; i < u.size();) {
        const unsigned char b = static_cast<unsigned char>(u[i]);
        const std::size_t len = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
        char32_t cp = len == 1 ? b : b & (0x3F >> (len - 1));
        for (std::size_t k = 1; k < len && i + k < u.size(); ++k) cp = (cp << 6) | (u[i + k] & 0x3F);
        i += len;
        char c = 0;
        if (cp < 0x80 && std::isalnum(static_cast<int>(cp))) c = static_cast<char>(std::tolower(static_cast<int>(cp)));
        else c = plainLetter(cp);
        if (c) out += c;
        else if (!out.empty() && out.back() != '-') out += '-';
    }
    return out;
}

bool writeFile(const fs::path &file, const std::string &bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    return static_cast<bool>(out);
}

} // namespace

fs::path FavoritesFolder(const fs::path &dataDir) { return dataDir / "自选列表"; }

std::string FavoriteEntryName(const std::string &fullName, const std::string &surname) {
    const std::string name = withoutBlanks(fullName);
    return name + "_" + naming::PinyinText(name, withoutBlanks(surname));
}

std::string FavoritePageFileName(const std::string &fullName, const std::string &surname) {
    const std::string name = withoutBlanks(fullName);
    std::string file = plainPinyin(naming::PinyinText(name, withoutBlanks(surname)));
    if (!file.empty() && file.back() != '-') file += '-';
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
    const std::string name = withoutBlanks(report.fullName);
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
    // The copy goes in under a name of its own and replaces the page only
    // once the row is stored: a refused row leaves the folder as it was.
    const fs::path target = folder / out.file;
    const fs::path part = folder / ("." + out.file + "." + std::to_string(::getpid()));
    if (!writeFile(part, page.page)) {
        fs::remove(part, ec);
        out.error = "无法写入 " + target.string();
        return out;
    }
    std::string sqlError;
    if (!store::insertFavorite(db, out.entry, out.file, &sqlError)) {
        fs::remove(part, ec);
        out.error = "数据库拒绝了这一行：" + sqlError;
        return out;
    }
    fs::rename(part, target, ec);
    if (ec) {
        fs::remove(part, ec);
        out.error = "名字已存入，但评分页无法放入 " + target.string();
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
    writeFile(blank, {});
    return blank;
}

} // namespace zudora::favorites
