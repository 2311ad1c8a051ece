#include "store/poems_db.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "base/gbk.h"
#include "store/sqlite.h"

namespace zudora::store {
namespace {

std::string u8(const std::string &gbkText) { return gbk::toUtf8(gbkText); }
std::string g(const std::string &utf8Text) { return gbk::G(utf8Text); }

// Distinct values of one column in the order the rows come.
std::vector<std::string> distinctColumn(Statement st, const char *name) {
    std::vector<std::string> out;
    std::unordered_set<std::string> seen;
    while (st.next()) {
        std::string v = st.text(name);
        if (seen.insert(v).second) out.push_back(g(v));
    }
    return out;
}

PoemRow readPoem(const Statement &st, bool withText) {
    return {st.integer("ID"), g(st.text("朝代")), g(st.text("诗人")), g(st.text("诗名")),
            withText ? g(st.text("诗句")) : std::string()};
}

bool tableExists(Connection &db, const char *name) {
    auto st = db.prepare("SELECT 1 FROM sqlite_master WHERE name = ?");
    st.bind(1, name);
    return st.next();
}

// The Chinese characters of a UTF-8 text (code points from U+3400 on), each
// as its UTF-8 bytes.
template <class F> void forEachHanzi(std::string_view s, F &&f) {
    for (std::size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        const std::size_t n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        if (n >= 3 && i + n <= s.size()) {
            unsigned cp = n == 3 ? (c & 0x0F) : (c & 0x07);
            for (std::size_t k = 1; k < n; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
            if (cp >= 0x3400 && cp != 0xFF0C && cp < 0xFF00) f(s.substr(i, n));
        }
        i += n;
    }
}

} // namespace

std::string encodeRowList(const std::vector<std::int64_t> &rows) {
    std::string out;
    std::int64_t prev = 0;
    for (std::int64_t r : rows) {
        auto d = static_cast<std::uint64_t>(r - prev);
        prev = r;
        while (d >= 0x80) {
            out.push_back(static_cast<char>((d & 0x7F) | 0x80));
            d >>= 7;
        }
        out.push_back(static_cast<char>(d));
    }
    return out;
}

std::vector<std::int64_t> decodeRowList(std::string_view bytes) {
    std::vector<std::int64_t> out;
    std::int64_t prev = 0;
    std::uint64_t d = 0;
    int shift = 0;
    for (char ch : bytes) {
        const auto b = static_cast<unsigned char>(ch);
        d |= static_cast<std::uint64_t>(b & 0x7F) << shift;
        if (b & 0x80) {
            shift += 7;
            if (shift > 63) return {};   // not a list we wrote
            continue;
        }
        prev += static_cast<std::int64_t>(d);
        out.push_back(prev);
        d = 0;
        shift = 0;
    }
    return out;
}

bool buildPoemSummaries(Connection &db, std::string *error) {
    if (!db.exec(R"SQL(
DROP TABLE IF EXISTS 诗词诗人;
CREATE TABLE 诗词诗人 (朝代 TEXT, 首行 INTEGER, 诗人 TEXT, PRIMARY KEY (朝代, 首行)) WITHOUT ROWID;
INSERT INTO 诗词诗人 SELECT 朝代, MIN(rowid), 诗人 FROM 诗词 GROUP BY 朝代, 诗人;
DROP TABLE IF EXISTS 诗词标题;
CREATE TABLE 诗词标题 (诗人 TEXT PRIMARY KEY, 诗名 TEXT) WITHOUT ROWID;
DROP TABLE IF EXISTS 诗词字;
CREATE TABLE 诗词字 (字 TEXT PRIMARY KEY, 诗数 INTEGER, 行 BLOB) WITHOUT ROWID;
)SQL",
                 error))
        return false;
    std::unordered_map<std::string, std::vector<std::int64_t>> lists;
    {
        auto st = db.prepare("SELECT rowid AS r, 诗句 FROM 诗词 ORDER BY rowid");
        while (st.next()) {
            const std::int64_t row = st.integer("r");
            forEachHanzi(st.text("诗句"), [&](std::string_view ch) {
                auto &l = lists[std::string(ch)];
                if (l.empty() || l.back() != row) l.push_back(row);
            });
        }
        if (!st.done()) {
            if (error) *error = db.lastError();
            return false;
        }
    }
    // Each poet's distinct titles in table order, one text joined by line breaks.
    {
        std::unordered_map<std::string, std::pair<std::string, std::unordered_set<std::string>>> titles;
        auto st = db.prepare("SELECT 诗人, 诗名 FROM 诗词 ORDER BY rowid");
        while (st.next()) {
            std::string title = st.text("诗名");
            if (title.find('\n') != std::string::npos) continue;
            auto &[joined, seen] = titles[st.text("诗人")];
            if (seen.insert(title).second) joined += (joined.empty() ? "" : "\n") + title;
        }
        for (auto &[poet, entry] : titles) {
            auto ins = db.prepare("INSERT INTO 诗词标题 (诗人, 诗名) VALUES (?, ?)");
            ins.bind(1, poet).bind(2, entry.first);
            if (!ins.run()) {
                if (error) *error = db.lastError();
                return false;
            }
        }
    }
    for (auto &[ch, rows] : lists) {
        auto ins = db.prepare("INSERT INTO 诗词字 (字, 诗数, 行) VALUES (?, ?, ?)");
        ins.bind(1, ch).bind(2, static_cast<long long>(rows.size())).bindBlob(3, encodeRowList(rows));
        if (!ins.run()) {
            if (error) *error = db.lastError();
            return false;
        }
    }
    return true;
}

PoemsDb::PoemsDb(MainDb &db) : db_(db) {
    summaries_ = tableExists(db_.connection(), "诗词诗人") && tableExists(db_.connection(), "诗词标题") &&
                 tableExists(db_.connection(), "诗词字");
}

std::vector<std::string> PoemsDb::poetsOfDynasty(const std::string &dynasty, bool like) {
    auto &c = db_.connection();
    const std::string value = like ? "%" + escapeLike(u8(dynasty)) + "%" : u8(dynasty);
    if (summaries_) {
        auto st = c.prepare(like ? "SELECT 诗人 FROM 诗词诗人 WHERE 朝代 LIKE ? ESCAPE '\\' ORDER BY 首行"
                                 : "SELECT 诗人 FROM 诗词诗人 WHERE 朝代 = ? ORDER BY 首行");
        st.bind(1, value);
        return distinctColumn(std::move(st), "诗人");
    }
    auto st = c.prepare(like ? "SELECT 诗人 FROM 诗词 WHERE 朝代 LIKE ? ESCAPE '\\' ORDER BY rowid"
                             : "SELECT 诗人 FROM 诗词 WHERE 朝代 = ? ORDER BY rowid");
    st.bind(1, value);
    return distinctColumn(std::move(st), "诗人");
}

std::vector<std::string> PoemsDb::titlesOfPoet(const std::string &poet, bool like) {
    auto &c = db_.connection();
    if (summaries_ && !like) {
        std::vector<std::string> out;
        auto st = c.prepare("SELECT 诗名 FROM 诗词标题 WHERE 诗人 = ?");
        st.bind(1, u8(poet));
        if (!st.next()) return out;
        const std::string all = g(st.text("诗名"));
        for (std::size_t pos = 0; pos <= all.size();) {
            const std::size_t nl = std::min(all.find('\n', pos), all.size());
            out.push_back(all.substr(pos, nl - pos));
            pos = nl + 1;
        }
        return out;
    }
    auto st = c.prepare(like ? "SELECT 诗名 FROM 诗词 WHERE 诗人 LIKE ? ESCAPE '\\' ORDER BY ID"
                             : "SELECT 诗名 FROM 诗词 WHERE 诗人 = ? ORDER BY ID");
    st.bind(1, like ? "%" + escapeLike(u8(poet)) + "%" : u8(poet));
    return distinctColumn(std::move(st), "诗名");
}

std::vector<PoemRow> PoemsDb::poemsOfPoetTitled(const std::string &poet, const std::string &title) {
    std::vector<PoemRow> out;
    auto st = db_.connection().prepare("SELECT * FROM 诗词 WHERE 诗人 = ? AND 诗名 = ? ORDER BY ID");
    st.bind(1, u8(poet)).bind(2, u8(title));
    while (st.next()) out.push_back(readPoem(st, true));
    return out;
}

std::vector<PoemRow> PoemsDb::poemsByTitleLike(const std::string &titlePrefix, const std::string &poet) {
    std::vector<PoemRow> out;
    auto st = db_.connection().prepare(
        "SELECT * FROM 诗词 WHERE 诗名 LIKE ? ESCAPE '\\' AND 诗人 LIKE ? ESCAPE '\\' ORDER BY ID");
    st.bind(1, escapeLike(u8(titlePrefix)) + "%").bind(2, "%" + escapeLike(u8(poet)) + "%");
    while (st.next()) out.push_back(readPoem(st, true));
    return out;
}

std::vector<PoemRow> PoemsDb::poemsHolding(const std::vector<std::string> &characters) {
    std::vector<PoemRow> out;
    if (characters.empty()) return out;
    auto &c = db_.connection();
    if (!summaries_) {
        // Older database: one LIKE per character over every text.
        std::string sql = "SELECT ID, 朝代, 诗人, 诗名 FROM 诗词 WHERE 1";
        for (std::size_t i = 0; i < characters.size(); ++i) sql += " AND 诗句 LIKE ? ESCAPE '\\'";
        sql += " ORDER BY ID";
        auto st = c.prepare(sql);
        for (std::size_t i = 0; i < characters.size(); ++i)
            st.bind(static_cast<int>(i + 1), "%" + escapeLike(u8(characters[i])) + "%");
        while (st.next()) out.push_back(readPoem(st, false));
        return out;
    }
    // Shortest list first; the others are probed by binary search.
    std::vector<std::pair<long long, std::string>> lists;
    for (const auto &ch : characters) {
        auto st = c.prepare("SELECT 诗数, 行 FROM 诗词字 WHERE 字 = ?");
        st.bind(1, u8(ch));
        if (!st.next()) return out;   // a character no poem holds
        lists.emplace_back(st.integer("诗数"), st.blob("行"));
    }
    std::sort(lists.begin(), lists.end(), [](auto &a, auto &b) { return a.first < b.first; });
    std::vector<std::int64_t> rows = decodeRowList(lists.front().second);
    for (std::size_t i = 1; i < lists.size() && !rows.empty(); ++i) {
        const std::vector<std::int64_t> other = decodeRowList(lists[i].second);
        std::vector<std::int64_t> both;
        std::set_intersection(rows.begin(), rows.end(), other.begin(), other.end(), std::back_inserter(both));
        rows = std::move(both);
    }
    // One statement for all rows: the row numbers go in as one bound JSON array.
    std::string array = "[";
    for (std::size_t i = 0; i < rows.size(); ++i) array += (i ? "," : "") + std::to_string(rows[i]);
    array += "]";
    auto st = c.prepare("SELECT ID, 朝代, 诗人, 诗名 FROM 诗词 WHERE rowid IN (SELECT value FROM json_each(?)) ORDER BY rowid");
    st.bind(1, array);
    out.reserve(rows.size());
    while (st.next()) out.push_back(readPoem(st, false));
    return out;
}

} // namespace zudora::store
