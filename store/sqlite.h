// A small RAII layer over SQLite: one connection, prepared statements with
// bound values, fields read by column name. Texts stored in SQLite are UTF-8;
// callers above the store see GBK only (the catalogue converts).
#pragma once
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

struct sqlite3;
struct sqlite3_stmt;

namespace zudora::store {

class Statement;

// One connection. Use it from one thread at a time: every thread that needs a
// database opens its own connection.
class Connection {
public:
    // Opens an existing file (create=false) or creates it. nullptr on failure,
    // with the reason in `error`.
    static std::unique_ptr<Connection> open(const std::filesystem::path &file, bool create, std::string *error = nullptr);
    ~Connection();
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    bool exec(std::string_view sql, std::string *error = nullptr);
    Statement prepare(std::string_view sql);
    // The statement for `sql`, prepared on the first call and kept with the
    // connection; every call hands it back reset, its values unbound. For
    // statements run once per row. A SELECT taken this way is reset by its
    // caller after reading (or it keeps the file's read lock until the next call).
    Statement &cached(std::string_view sql);
    sqlite3 *handle() const { return db_; }
    // The file of the main database; empty for one in memory.
    std::filesystem::path file() const;
    std::string lastError() const;

private:
    explicit Connection(sqlite3 *db) : db_(db) {}
    sqlite3 *db_ = nullptr;
    std::unordered_map<std::string, std::unique_ptr<Statement>> cached_;
};

// A prepared statement. bind() takes 1-based positions; next() steps to the
// next row; fields are read by column name; reading with no current row gives
// the empty value.
class Statement {
public:
    explicit Statement(sqlite3_stmt *s) : st_(s) {}
    Statement(Statement &&o) noexcept : st_(o.st_), names_(std::move(o.names_)), hasRow_(o.hasRow_) { o.st_ = nullptr; }
    ~Statement();

    bool ok() const { return st_ != nullptr; }
    // Back to before the first step, with every value unbound.
    void reset();
    Statement &bind(int pos, std::string_view utf8);
    Statement &bind(int pos, long long v);
    Statement &bindBlob(int pos, std::string_view bytes);

    // Steps; true while there is a row. A statement without rows returns false
    // after running; `done()` tells whether it ran without error.
    bool next();
    bool done() const { return finishedOk_; }
    // Runs a statement that returns no rows; true on success.
    bool run();

    std::string text(const char *column) const;   // UTF-8
    std::string blob(const char *column) const;
    long long integer(const char *column) const;
    double real(const char *column) const;

private:
    int column(const char *name) const;
    sqlite3_stmt *st_ = nullptr;
    mutable std::unordered_map<std::string, int> names_;
    bool hasRow_ = false;
    bool finishedOk_ = false;
};

} // namespace zudora::store
