#include "store/catalogue.h"

#include <sys/mman.h>

#include <algorithm>

#include "base/gbk.h"
#include "base/packed_bytes.h"
#include "store/schema.h"
#include "store/sqlite.h"

namespace zudora::store {
namespace {

// SQLite keeps UTF-8; the program works in GBK.
std::string u8(const std::string &gbkText) { return gbk::toUtf8(gbkText); }
std::string g(const std::string &utf8Text) { return gbk::G(utf8Text); }

ScRow readSc(const Statement &st) {
    return {g(st.text("title")), g(st.text("yy")), g(st.text("jx")), g(st.text("content")), g(st.text("jcy")),
            g(st.text("jx1")),   g(st.text("cgy")), g(st.text("jx2")), g(st.text("rjgx")),   g(st.text("jx3")),
            g(st.text("xg"))};
}

N81Row readN81(const Statement &st) {
    return {g(st.text("num")), g(st.text("yy")), g(st.text("jx")), g(st.text("as")), g(st.text("content"))};
}

std::string removeSpaces(std::string s) {
    std::erase(s, ' ');
    return s;
}

} // namespace

std::string escapeLike(const std::string &s) {
    std::string out;
    for (char c : s) {
        if (c == '%' || c == '_' || c == '\\') out.push_back('\\');
        out.push_back(c);
    }
    return out;
}

bool createDatabase(const std::filesystem::path &file, const char *schema, std::string *error) {
    std::error_code ec;
    std::filesystem::remove(file, ec);
    auto c = Connection::open(file, true, error);
    // A database made here is new and of no use until its caller fills it,
    // so laying out its schema waits for no disk.
    return c && c->exec("PRAGMA synchronous=OFF", error) && c->exec(schema, error);
}

// ---------------------------------------------------------------- MainDb ----

MainDb::MainDb(std::unique_ptr<Connection> c) : db_(std::move(c)) {}
MainDb::~MainDb() = default;

std::unique_ptr<MainDb> MainDb::open(const std::filesystem::path &file, std::string *error) {
    auto c = Connection::open(file, false, error);
    if (!c) return nullptr;
    // Pages are read through a mapping of the file rather than copied into
    // SQLite's cache: a short command reads a few rows of a 75 MB file, and
    // the copies would cost it more than the reads.
    c->exec("PRAGMA mmap_size=268435456");
    auto refuse = [&](const char *why) {
        if (error) *error = why;
        return nullptr;
    };
    // A file that opens but lacks a table the program reads is not our main
    // database.
    {
        auto st = c->prepare("SELECT count(*) AS n FROM sqlite_master WHERE type = 'table' AND "
                             "name IN ('N81','SC','诗词','字典','自选列表','姓氏起源')");
        if (!st.next() || st.integer("n") != 6) return refuse("not a main database (tables missing)");
    }
    // Every score reads N81 and SC: their pages must be sound and hold rows,
    // or scores would silently rise. Both are small, so the check is fast.
    for (const char *check : {"PRAGMA quick_check(N81)", "PRAGMA quick_check(SC)"}) {
        auto st = c->prepare(check);
        if (!st.next() || st.text("quick_check") != "ok") return refuse("main database damaged (N81/SC pages)");
    }
    {
        auto st = c->prepare("SELECT (SELECT count(*) FROM N81) AS n81, (SELECT count(*) FROM SC) AS sc");
        if (!st.next() || st.integer("n81") < 81 || st.integer("sc") == 0)
            return refuse("main database damaged (N81/SC empty)");
    }
    return std::unique_ptr<MainDb>(new MainDb(std::move(c)));
}

std::string MainDb::surnameOrigin(const std::string &surname) {
    auto st = db_->prepare("SELECT * FROM 姓氏起源 WHERE 姓氏 = ?");
    st.bind(1, u8(removeSpaces(surname)));
    if (!st.next()) return {};
    return unpackBytes(st.blob("内容"));
}

bool MainDb::hasSurnameFields() {
    auto st = db_->prepare("SELECT count(*) AS n FROM pragma_table_info('姓氏起源') WHERE name = '起源'");
    return st.next() && st.integer("n") == 1;
}

std::optional<SurnameRow> MainDb::surnameEntry(const std::string &surname) {
    if (!hasSurnameFields()) return std::nullopt;
    auto st = db_->prepare("SELECT 姓氏, 拼音, 百家姓, 排名, 起源, 郡望, 堂号, 名人 FROM 姓氏起源 WHERE 姓氏 = ?");
    st.bind(1, u8(removeSpaces(surname)));
    if (!st.next()) return std::nullopt;
    return SurnameRow{g(st.text("姓氏")),          g(st.text("拼音")),          static_cast<int>(st.integer("百家姓")),
                      static_cast<int>(st.integer("排名")), g(st.text("起源")), g(st.text("郡望")),
                      g(st.text("堂号")),          g(st.text("名人"))};
}

std::optional<ScRow> MainDb::threeTalents(const std::string &title) {
    auto st = db_->prepare("SELECT * FROM SC WHERE title = ?");
    st.bind(1, u8(title));
    if (!st.next()) return std::nullopt;
    return readSc(st);
}

std::vector<ScRow> MainDb::allThreeTalents() {
    std::vector<ScRow> out;
    out.reserve(125);   // five elements, three places
    auto st = db_->prepare("SELECT * FROM SC ORDER BY rowid");
    while (st.next()) out.push_back(readSc(st));
    return out;
}

std::vector<std::pair<std::string, std::string>> MainDb::threeTalentGrades() {
    std::vector<std::pair<std::string, std::string>> out;
    out.reserve(125);
    auto st = db_->prepare("SELECT title, jx FROM SC ORDER BY rowid");
    while (st.next()) out.emplace_back(g(st.text("title")), g(st.text("jx")));
    return out;
}

std::optional<N81Row> MainDb::n81(const std::string &num) {
    auto st = db_->prepare("SELECT * FROM N81 WHERE num = ?");
    st.bind(1, u8(num));
    if (!st.next()) return std::nullopt;
    return readN81(st);
}

std::vector<N81Row> MainDb::allN81() {
    std::vector<N81Row> out;
    auto st = db_->prepare("SELECT * FROM N81 ORDER BY rowid");
    while (st.next()) out.push_back(readN81(st));
    return out;
}

bool MainDb::addFavorite(const std::string &name, const std::string &file, std::string *error) {
    if (db_->cached("INSERT INTO 自选列表(名字,文件名) VALUES (?, ?)").bind(1, u8(name)).bind(2, u8(file)).run())
        return true;
    if (error) *error = db_->lastError();
    return false;
}

bool MainDb::beginWrite(std::string *error) { return db_->exec("BEGIN IMMEDIATE", error); }
bool MainDb::commitWrite(std::string *error) { return db_->exec("COMMIT", error); }
void MainDb::rollbackWrite() { db_->exec("ROLLBACK"); }

std::optional<FavoriteRow> MainDb::favoriteByName(const std::string &name) {
    auto st = db_->prepare("SELECT * FROM 自选列表 WHERE 名字 = ?");
    st.bind(1, u8(name));
    if (!st.next()) return std::nullopt;
    return FavoriteRow{st.integer("ID"), g(st.text("名字")), g(st.text("文件名"))};
}

bool MainDb::deleteFavorite(const std::string &name) {
    return db_->prepare("DELETE FROM 自选列表 WHERE 名字 = ?").bind(1, u8(name)).run();
}

bool MainDb::deleteAllFavorites() { return db_->prepare("DELETE FROM 自选列表").run(); }

std::optional<DictRow> MainDb::dictionaryEntry(const std::string &zi) {
    auto st = db_->prepare("SELECT * FROM 字典 WHERE zi = ?");
    st.bind(1, u8(zi));
    if (!st.next()) return std::nullopt;
    return DictRow{st.real("id"),         g(st.text("zi")),     g(st.text("py")),    g(st.text("wubi")),
                   g(st.text("bushou")),  st.real("bihua"),     g(st.text("pinyin")), g(st.text("jijie")),
                   g(st.text("xiangjie"))};
}

// ---------------------------------------------------------------- WorkDb ----

WorkDb::WorkDb(std::unique_ptr<Connection> c) : db_(std::move(c)) {}
WorkDb::~WorkDb() = default;

std::unique_ptr<WorkDb> WorkDb::open(const std::filesystem::path &file, std::string *error) {
    auto c = Connection::open(file, false, error);
    // The work database is rebuilt empty at every start, so waiting for the
    // disk after each write buys nothing.
    if (!c || !c->exec("PRAGMA synchronous=OFF", error) || !c->exec(kWorkSchema, error)) return nullptr;
    // Lists are read whole, often: pages are read through a mapping of the
    // file rather than copied out of it one read at a time.
    c->exec("PRAGMA mmap_size=1073741824");
    return std::unique_ptr<WorkDb>(new WorkDb(std::move(c)));
}

bool WorkDb::deleteAllNames() { return db_->prepare("DELETE FROM 生成名字").run(); }

bool WorkDb::insertName(const NameRecord &r) {
    return db_->cached("INSERT INTO 生成名字(名字,汉字拼音,汉字五行,汉字笔画,康熙笔画,五格,评分) VALUES (?,?,?,?,?,?,?)")
        .bind(1, u8(r.name)).bind(2, u8(r.pinyin)).bind(3, u8(r.elements)).bind(4, u8(r.strokes))
        .bind(5, u8(r.kangxi)).bind(6, u8(r.grids)).bind(7, static_cast<long long>(r.score))
        .run();
}

namespace {
NameRecord recordOf(const Statement &st) {
    return {st.integer("ID"), g(st.text("名字")), g(st.text("汉字拼音")), g(st.text("汉字五行")), g(st.text("汉字笔画")),
            g(st.text("康熙笔画")), g(st.text("五格")), static_cast<int>(st.integer("评分"))};
}
constexpr const char *kRowsInStoredOrder =
    "SELECT ID, 名字, 汉字拼音, 汉字五行, 汉字笔画, 康熙笔画, 五格, 评分 FROM 生成名字 ORDER BY ID";

// A list of a million names is some 200 MB of records, each written once at
// its place, in no order. In 4 KiB pages that is fifty thousand first touches,
// each a trip into the kernel and a TLB miss; asking for large pages (where
// the system grants them on request) makes it a hundred, and the per-row cost
// of a long list that of a short one.
void adviseLargePages(void *p, std::size_t bytes) {
    constexpr std::size_t kLarge = 2u << 20;
    if (bytes < 2 * kLarge) return;
    const auto from = reinterpret_cast<std::uintptr_t>(p);
    const std::uintptr_t first = (from + 4095) & ~std::uintptr_t{4095};
    const std::uintptr_t last = (from + bytes) & ~std::uintptr_t{4095};
    if (last > first) ::madvise(reinterpret_cast<void *>(first), last - first, MADV_HUGEPAGE);
}

} // namespace

std::vector<NameRecord> WorkDb::namesByScore() {
    // Two straight walks of the table in stored order, linear in the rows
    // where SQLite's sort of a large table spills to temporary files: the
    // scores alone first, to count the rows of each score; then every row
    // goes straight to its place (equal scores keep their stored order), so
    // the rows are allocated once and never moved.
    std::vector<int> scores;
    {
        auto st = db_->prepare("SELECT 评分 FROM 生成名字 ORDER BY ID");
        while (st.next()) scores.push_back(static_cast<int>(st.integer("评分")));
    }
    if (scores.empty()) return {};
    const auto [lo, hi] = std::minmax_element(scores.begin(), scores.end());
    const long long low = *lo, span = static_cast<long long>(*hi) - low + 1;
    if (span <= static_cast<long long>(scores.size()) * 4 + 1024) {
        std::vector<std::size_t> start(static_cast<std::size_t>(span) + 1, 0);
        for (int v : scores) ++start[static_cast<std::size_t>(v - low) + 1];
        for (std::size_t i = 1; i < start.size(); ++i) start[i] += start[i - 1];
        std::vector<NameRecord> out;
        out.reserve(scores.size());
        adviseLargePages(out.data(), scores.size() * sizeof(NameRecord));
        out.resize(scores.size());
        auto st = db_->prepare(kRowsInStoredOrder);
        std::size_t n = 0;
        bool same = true;
        while (same && st.next()) {
            const int v = static_cast<int>(st.integer("评分"));
            same = n < scores.size() && v == scores[n];
            if (same) out[start[static_cast<std::size_t>(v - low)]++] = recordOf(st);
            ++n;
        }
        if (same && n == scores.size()) return out;
        // The table changed between the walks (another connection wrote): sort what is there now.
    }
    std::vector<NameRecord> rows;
    auto st = db_->prepare(kRowsInStoredOrder);
    while (st.next()) rows.push_back(recordOf(st));
    std::stable_sort(rows.begin(), rows.end(), [](const NameRecord &a, const NameRecord &b) { return a.score < b.score; });
    return rows;
}

bool WorkDb::begin() { return db_->exec("BEGIN"); }
bool WorkDb::commit() { return db_->exec("COMMIT"); }

// ------------------------------------------------------- MemoryNameList ----

bool MemoryNameList::deleteAllNames() {
    rows_.clear();
    return true;
}

bool MemoryNameList::insertName(const NameRecord &r) {
    rows_.push_back(r);
    rows_.back().id = ++lastId_;
    return true;
}

std::vector<NameRecord> MemoryNameList::namesByScore() {
    std::vector<NameRecord> out = rows_;
    std::stable_sort(out.begin(), out.end(), [](const NameRecord &a, const NameRecord &b) { return a.score < b.score; });
    return out;
}

} // namespace zudora::store
