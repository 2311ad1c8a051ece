#include "store/sqlite.h"

#include <sqlite3.h>

namespace zudora::store {

std::unique_ptr<Connection> Connection::open(const std::filesystem::path &file, bool create, std::string *error) {
    sqlite3 *db = nullptr;
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX | (create ? SQLITE_OPEN_CREATE : 0);
    int rc = sqlite3_open_v2(file.c_str(), &db, flags, nullptr);
    if (rc == SQLITE_OK) {
        // Opening is lazy: read the schema now so a file that is not a
        // database is refused here and not at the first query.
        rc = sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
    }
    if (rc != SQLITE_OK) {
        if (error) *error = db ? sqlite3_errmsg(db) : "out of memory";
        sqlite3_close(db);
        return nullptr;
    }
    sqlite3_busy_timeout(db, 5000);
    return std::unique_ptr<Connection>(new Connection(db));
}

Connection::~Connection() {
    cached_.clear();   // finalized before the close
    sqlite3_close(db_);
}

Statement &Connection::cached(std::string_view sql) {
    auto it = cached_.find(std::string(sql));
    if (it == cached_.end()) it = cached_.emplace(std::string(sql), std::make_unique<Statement>(prepare(sql))).first;
    it->second->reset();
    return *it->second;
}

bool Connection::exec(std::string_view sql, std::string *error) {
    char *msg = nullptr;
    int rc = sqlite3_exec(db_, std::string(sql).c_str(), nullptr, nullptr, &msg);
    if (rc != SQLITE_OK && error) *error = msg ? msg : sqlite3_errstr(rc);
    sqlite3_free(msg);
    return rc == SQLITE_OK;
}

Statement Connection::prepare(std::string_view sql) {
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v2(db_, sql.data(), static_cast<int>(sql.size()), &st, nullptr) != SQLITE_OK) {
        sqlite3_finalize(st);
        st = nullptr;
    }
    return Statement(st);
}

std::filesystem::path Connection::file() const {
    const char *f = sqlite3_db_filename(db_, "main");
    return f ? std::filesystem::path(f) : std::filesystem::path();
}

std::string Connection::lastError() const { return sqlite3_errmsg(db_); }

Statement::~Statement() { sqlite3_finalize(st_); }

void Statement::reset() {
    if (st_) {
        sqlite3_reset(st_);
        sqlite3_clear_bindings(st_);
    }
    hasRow_ = false;
    finishedOk_ = false;
}

Statement &Statement::bind(int pos, std::string_view utf8) {
    if (st_) sqlite3_bind_text(st_, pos, utf8.data(), static_cast<int>(utf8.size()), SQLITE_TRANSIENT);
    return *this;
}
Statement &Statement::bind(int pos, long long v) {
    if (st_) sqlite3_bind_int64(st_, pos, v);
    return *this;
}
Statement &Statement::bindBlob(int pos, std::string_view bytes) {
    if (st_) sqlite3_bind_blob(st_, pos, bytes.data(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
    return *this;
}

bool Statement::next() {
    hasRow_ = false;
    if (!st_) return false;
    int rc = sqlite3_step(st_);
    if (rc == SQLITE_ROW) return hasRow_ = true;
    finishedOk_ = rc == SQLITE_DONE;
    return false;
}

bool Statement::run() {
    while (next()) {}
    return finishedOk_;
}

int Statement::column(const char *name) const {
    if (!st_ || !hasRow_) return -1;
    if (names_.empty()) {
        int n = sqlite3_column_count(st_);
        for (int i = 0; i < n; ++i) names_.emplace(sqlite3_column_name(st_, i), i);
    }
    auto it = names_.find(name);
    return it == names_.end() ? -1 : it->second;
}

std::string Statement::text(const char *name) const {
    int c = column(name);
    if (c < 0) return {};
    auto *p = reinterpret_cast<const char *>(sqlite3_column_text(st_, c));
    return p ? std::string(p, static_cast<std::size_t>(sqlite3_column_bytes(st_, c))) : std::string();
}

std::string Statement::blob(const char *name) const {
    int c = column(name);
    if (c < 0) return {};
    auto *p = static_cast<const char *>(sqlite3_column_blob(st_, c));
    return p ? std::string(p, static_cast<std::size_t>(sqlite3_column_bytes(st_, c))) : std::string();
}

long long Statement::integer(const char *name) const {
    int c = column(name);
    return c < 0 ? 0 : sqlite3_column_int64(st_, c);
}

double Statement::real(const char *name) const {
    int c = column(name);
    return c < 0 ? 0.0 : sqlite3_column_double(st_, c);
}

} // namespace zudora::store
