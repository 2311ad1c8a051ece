#include "store/reference_digest.h"

#include <sqlite3.h>

#include <cstring>

#include "base/digest.h"
#include "base/tsv.h"
#include "store/sqlite.h"

namespace zudora::store {

std::optional<CarriedDigests> CarriedDigests::read(const std::filesystem::path &file) {
    // Read by hand: a short command reads this file first of all, and a
    // file stream's first use sets up locale machinery worth more than the
    // whole read.
    const std::optional<std::string> text = tsv::readFile(file);
    if (!text) return std::nullopt;
    CarriedDigests d;
    bool image = false;
    std::string_view rest(*text);
    while (!rest.empty()) {
        const std::size_t nl = rest.find('\n');
        const std::string_view line = rest.substr(0, nl);
        rest = nl == std::string_view::npos ? std::string_view() : rest.substr(nl + 1);
        if (line.empty()) continue;
        const std::size_t sp = line.find(' ');
        std::uint64_t v = 0;
        if (sp == std::string_view::npos || !parseDigestHex(line.substr(sp + 1), v)) return std::nullopt;
        const std::string_view name = line.substr(0, sp);
        if (name == "image") image = true, d.image = v;
        else d.tables[std::string(name)] = v;
    }
    if (!image) return std::nullopt;
    return d;
}

std::string CarriedDigests::text() const {
    std::string out = "image " + digestHex(image) + "\n";
    for (const auto &[name, v] : tables) out += name + " " + digestHex(v) + "\n";
    return out;
}

std::optional<std::uint64_t> tableDigest(Connection &c, std::string_view table, std::string *error) {
    std::string quoted = "\"";
    for (char ch : table) quoted += ch == '"' ? std::string("\"\"") : std::string(1, ch);
    quoted += '"';
    const std::string sql = "SELECT * FROM " + quoted + " ORDER BY rowid";
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v2(c.handle(), sql.c_str(), -1, &st, nullptr) != SQLITE_OK) {
        if (error) *error = c.lastError();
        return std::nullopt;
    }
    DigestChain d;
    const int columns = sqlite3_column_count(st);
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        for (int i = 0; i < columns; ++i) {
            const int type = sqlite3_column_type(st, i);
            d.add(static_cast<std::int64_t>(type));
            if (type == SQLITE_INTEGER) {
                d.add(static_cast<std::int64_t>(sqlite3_column_int64(st, i)));
            } else if (type == SQLITE_FLOAT) {
                const double v = sqlite3_column_double(st, i);
                std::int64_t bits;
                std::memcpy(&bits, &v, sizeof bits);
                d.add(bits);
            } else if (type != SQLITE_NULL) {
                const void *p = type == SQLITE_BLOB ? sqlite3_column_blob(st, i) : sqlite3_column_text(st, i);
                const int n = sqlite3_column_bytes(st, i);
                d.add(std::string_view(static_cast<const char *>(p), p ? static_cast<std::size_t>(n) : 0));
            }
        }
    }
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE) {
        if (error) *error = c.lastError();
        return std::nullopt;
    }
    return d.value();
}

std::string firstDifferingTable(Connection &c, const CarriedDigests &carried, const std::vector<std::string> &tables) {
    for (const std::string &t : tables) {
        const auto it = carried.tables.find(t);
        if (it == carried.tables.end()) continue;
        const auto got = tableDigest(c, t);
        if (!got || *got != it->second) return t;
    }
    return {};
}

std::uint32_t imageStamp(std::uint64_t imageDigest) {
    const auto s = static_cast<std::uint32_t>(imageDigest & 0x7FFFFFFF);
    return s == 0 ? 1 : s;
}

std::uint32_t readImageStamp(Connection &c) {
    auto st = c.prepare("PRAGMA user_version");
    if (!st.next()) return 0;
    const long long v = st.integer("user_version");
    return v > 0 && v <= 0x7FFFFFFF ? static_cast<std::uint32_t>(v) : 0;
}

bool writeImageStamp(Connection &c, std::uint32_t stamp, std::string *error) {
    // PRAGMA takes no bound value; the stamp is a number we made.
    return c.exec("PRAGMA user_version = " + std::to_string(stamp & 0x7FFFFFFF), error);
}

} // namespace zudora::store
