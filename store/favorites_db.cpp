#include "store/favorites_db.h"

#include "base/gbk.h"
#include "store/sqlite.h"

namespace zudora::store {

std::vector<std::string> favoriteNamesInOrder(MainDb &db, const std::string &contains) {
    auto st = db.connection().prepare(contains.empty()
                                          ? "SELECT 名字 FROM 自选列表 GROUP BY 名字 ORDER BY MIN(ID)"
                                          : "SELECT 名字 FROM 自选列表 WHERE 名字 LIKE ? ESCAPE '\\' "
                                            "GROUP BY 名字 ORDER BY MIN(ID)");
    if (!contains.empty()) st.bind(1, "%" + escapeLike(gbk::toUtf8(contains)) + "%");
    std::vector<std::string> out;
    while (st.next()) out.push_back(gbk::G(st.text("名字")));
    return out;
}

long long favoriteNameCount(MainDb &db) {
    auto st = db.connection().prepare("SELECT COUNT(DISTINCT 名字) AS n FROM 自选列表");
    return st.next() ? st.integer("n") : 0;
}

std::vector<std::string> favoriteFilesOfName(MainDb &db, const std::string &name) {
    auto st = db.connection().prepare("SELECT DISTINCT 文件名 FROM 自选列表 WHERE 名字 = ?");
    st.bind(1, gbk::toUtf8(name));
    std::vector<std::string> out;
    while (st.next()) out.push_back(gbk::G(st.text("文件名")));
    return out;
}

long long favoriteRowsUsingFile(MainDb &db, const std::string &file, const std::string &exceptName) {
    auto st = db.connection().prepare("SELECT COUNT(*) AS n FROM 自选列表 WHERE 文件名 = ? AND 名字 <> ?");
    st.bind(1, gbk::toUtf8(file)).bind(2, gbk::toUtf8(exceptName));
    return st.next() ? st.integer("n") : 0;
}

std::optional<long long> favoriteRowCount(Connection &c) {
    {
        auto st = c.prepare("SELECT count(*) AS n FROM sqlite_master WHERE type = 'table' AND name = '自选列表'");
        if (!st.next() || st.integer("n") == 0) return 0;
    }
    auto st = c.prepare("SELECT count(*) AS n FROM 自选列表");
    if (!st.next()) return std::nullopt;
    return st.integer("n");
}

std::vector<FavoriteRow> allFavorites(Connection &c, bool *complete) {
    std::vector<FavoriteRow> out;
    auto st = c.prepare("SELECT ID, 名字, 文件名 FROM 自选列表 ORDER BY ID");
    while (st.next()) out.push_back({st.integer("ID"), gbk::G(st.text("名字")), gbk::G(st.text("文件名"))});
    if (complete) *complete = st.ok() && st.done();
    return out;
}

} // namespace zudora::store
