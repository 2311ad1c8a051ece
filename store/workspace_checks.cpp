#include "store/workspace_checks.h"

#include "store/sqlite.h"

namespace zudora::store {

bool probeWrite(Connection &c, std::string *error) {
    if (!c.exec("BEGIN IMMEDIATE", error)) return false;
    const bool ok = c.exec("CREATE TABLE 写入检查 (x INTEGER); INSERT INTO 写入检查 VALUES (1)", error);
    c.exec("ROLLBACK");
    return ok;
}

bool pagesAreSound(Connection &c, std::string *error) {
    bool sound = false;
    {
        auto st = c.prepare("PRAGMA quick_check(1)");
        sound = st.next() && st.text("quick_check") == "ok";
        if (!sound && error) *error = st.text("quick_check").empty() ? c.lastError() : st.text("quick_check");
    }
    // The check read every page through the cache; hand that memory back, the
    // program's own queries touch a small part of the file.
    c.exec("PRAGMA shrink_memory");
    return sound;
}

} // namespace zudora::store
