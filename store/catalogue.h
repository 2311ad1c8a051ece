// The statements of the main and work databases, one function each (the poem
// queries are in store/poems_db.h, the favorites list's in
// store/favorites_db.h). Texts in and out are GBK; values are always bound,
// never pasted into the statement text, so a name holding an apostrophe, a
// quote or % is stored and found like any other.
#pragma once
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace zudora::store {

class Connection;

struct NameRecord {           // a row of 生成名字
    long long id = 0;
    std::string name;         // 名字, surname first
    std::string pinyin;       // 汉字拼音
    std::string elements;     // 汉字五行
    std::string strokes;      // 汉字笔画
    std::string kangxi;       // 康熙笔画
    std::string grids;        // 五格
    int score = 0;            // 评分
};

struct N81Row { std::string num, yy, jx, as, content; };
struct ScRow { std::string title, yy, jx, content, jcy, jx1, cgy, jx2, rjgx, jx3, xg; };
struct PoemRow { long long id = 0; std::string dynasty, poet, title, text; };
struct DictRow {
    double id = 0;
    std::string zi, py, wubi, bushou;
    double bihua = 0;
    std::string pinyin, jijie, xiangjie;
};
struct FavoriteRow { long long id = 0; std::string name, file; };
// The fields of a 姓氏起源 row beside its page (GBK). baijiaxing and rank are 0
// when the surname is not in 百家姓 or has no rank by population; the texts
// are empty where nothing is known. people: entries joined by "；".
struct SurnameRow {
    std::string surname, pinyin;
    int baijiaxing = 0, rank = 0;
    std::string origin, junwang, tanghao, people;
};

// The main database data.dll. One object is one connection: a thread that
// needs the main database opens its own.
class MainDb {
public:
    static std::unique_ptr<MainDb> open(const std::filesystem::path &file, std::string *error = nullptr);
    ~MainDb();

    // 姓氏起源: the unpacked GBK fragment of a surname (spaces removed first),
    // empty when the surname has no row.
    std::string surnameOrigin(const std::string &surname);
    // The fields of the same row; nullopt when the surname has no row.
    // hasSurnameFields() is false for a main database made before the
    // table carried them (an older workspace copy).
    std::optional<SurnameRow> surnameEntry(const std::string &surname);
    bool hasSurnameFields();

    std::optional<ScRow> threeTalents(const std::string &title);
    std::vector<ScRow> allThreeTalents();            // stored order
    // Each row's title and grade (jx) only, in stored order: what a score
    // needs, without converting the long texts of every row.
    std::vector<std::pair<std::string, std::string>> threeTalentGrades();
    std::optional<N81Row> n81(const std::string &num);
    std::vector<N81Row> allN81();                    // stored order

    // Favorites (自选列表); listing and counting are in store/favorites_db.h.
    // addFavorite: false with SQLite's reason (UTF-8) in `error`.
    bool addFavorite(const std::string &name, const std::string &file, std::string *error = nullptr);
    std::optional<FavoriteRow> favoriteByName(const std::string &name);
    bool deleteFavorite(const std::string &name);
    bool deleteAllFavorites();
    // A write transaction around a favorite and its page: taken at once (a
    // second instance waits for the first instead of failing half-way),
    // committed or rolled back by the caller.
    bool beginWrite(std::string *error = nullptr);
    bool commitWrite(std::string *error = nullptr);
    void rollbackWrite();

    // Dictionary (字典).
    std::optional<DictRow> dictionaryEntry(const std::string &zi);

    Connection &connection() { return *db_; }

private:
    explicit MainDb(std::unique_ptr<Connection> c);
    std::unique_ptr<Connection> db_;
};

// Where a generation run keeps its names: the work database's 生成名字
// (WorkDb), or a list in memory for a run nothing after the process reads.
class NameList {
public:
    virtual ~NameList() = default;
    virtual bool deleteAllNames() = 0;
    virtual bool insertName(const NameRecord &r) = 0;
    virtual std::vector<NameRecord> namesByScore() = 0;   // lowest score first, equal scores as stored
    // Around many inserts: what a file-backed list needs to write them at once.
    virtual bool begin() = 0;
    virtual bool commit() = 0;
};

// The work database temp.dll (生成名字). Used from the GUI thread only.
class WorkDb final : public NameList {
public:
    // Opens the file, creating the table when missing.
    static std::unique_ptr<WorkDb> open(const std::filesystem::path &file, std::string *error = nullptr);
    ~WorkDb() override;

    bool deleteAllNames() override;
    bool insertName(const NameRecord &r) override;
    std::vector<NameRecord> namesByScore() override;
    bool begin() override;
    bool commit() override;

    Connection &connection() { return *db_; }

private:
    explicit WorkDb(std::unique_ptr<Connection> c);
    std::unique_ptr<Connection> db_;
};

// The names of a run in memory, numbered from 1 as 生成名字 numbers them.
class MemoryNameList final : public NameList {
public:
    bool deleteAllNames() override;
    bool insertName(const NameRecord &r) override;
    std::vector<NameRecord> namesByScore() override;
    bool begin() override { return true; }
    bool commit() override { return true; }

private:
    std::vector<NameRecord> rows_;   // in stored order
    long long lastId_ = 0;           // never given again, as AUTOINCREMENT
};

// Creates an empty database file from a schema text (used for the work
// database at every start and by the build for the main database).
bool createDatabase(const std::filesystem::path &file, const char *schema, std::string *error = nullptr);

// Escapes % _ and \ for a LIKE pattern with ESCAPE '\'.
std::string escapeLike(const std::string &utf8);

} // namespace zudora::store
