// Build step: turns the data files of data/db/ into the main database and its
// packed image. Usage: mkdb <data/db folder> <out data.dll> <out data.pak>
// Every <table>.tsv or <table>.tsv.gz is loaded into the table of that name
// (header line = column names). BLOB columns hold UTF-8 text in the file and
// are stored as the packed GBK bytes the program reads.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <set>
#include <sstream>
#include <vector>

#ifdef ZUDORA_HAVE_LIBDEFLATE
#include <libdeflate.h>
#endif

#include "base/gbk.h"
#include "base/digest.h"
#include "base/packed_bytes.h"
#include "store/reference_digest.h"
#include "base/tsv.h"
#include "store/catalogue.h"
#include "store/poems_db.h"
#include "store/schema.h"
#include "store/sqlite.h"

namespace fs = std::filesystem;
using namespace zudora;

namespace {

std::set<std::string> blobColumns(store::Connection &db, const std::string &table) {
    std::set<std::string> out;
    auto st = db.prepare("SELECT name, type FROM pragma_table_info(?)");
    st.bind(1, table);
    while (st.next())
        if (st.text("type") == "BLOB") out.insert(st.text("name"));
    return out;
}

std::set<std::string> numericColumns(store::Connection &db, const std::string &table) {
    std::set<std::string> out;
    auto st = db.prepare("SELECT name, type FROM pragma_table_info(?)");
    st.bind(1, table);
    while (st.next())
        if (st.text("type") == "INTEGER" || st.text("type") == "REAL") out.insert(st.text("name"));
    return out;
}

bool loadTable(store::Connection &db, const fs::path &file) {
    std::string table = file.filename().string();
    table = table.substr(0, table.find(".tsv"));
    auto text = tsv::readFile(file);
    if (!text) {
        std::cerr << "mkdb: cannot read " << file << "\n";
        return false;
    }
    auto blobs = blobColumns(db, table);
    auto numbers = numericColumns(db, table);
    std::istringstream in(*text);
    std::string line;
    if (!std::getline(in, line)) return true;
    tsv::Row header = tsv::splitLine(line);
    std::string sql = "INSERT INTO \"" + table + "\" (";
    for (std::size_t i = 0; i < header.size(); ++i) sql += (i ? ",\"" : "\"") + header[i] + "\"";
    sql += ") VALUES (";
    for (std::size_t i = 0; i < header.size(); ++i) sql += i ? ",?" : "?";
    sql += ")";
    long rows = 0;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) continue;
        tsv::Row r = tsv::splitLine(line);
        if (r.size() != header.size()) {
            std::cerr << "mkdb: " << file.filename() << " row " << rows + 2 << ": " << r.size() << " fields, expected "
                      << header.size() << "\n";
            return false;
        }
        auto st = db.prepare(sql);
        if (!st.ok()) {
            std::cerr << "mkdb: " << table << ": " << db.lastError() << "\n";
            return false;
        }
        for (std::size_t i = 0; i < r.size(); ++i) {
            int pos = static_cast<int>(i + 1);
            if (blobs.count(header[i]))
                st.bindBlob(pos, packBytes(gbk::G(r[i])));
            else if (numbers.count(header[i]) && !r[i].empty())
                st.bind(pos, std::stoll(r[i]));
            else
                st.bind(pos, r[i]);
        }
        if (!st.run()) {
            std::cerr << "mkdb: " << table << ": " << db.lastError() << "\n";
            return false;
        }
        ++rows;
    }
    std::cout << "mkdb: " << table << " " << rows << " rows\n";
    return true;
}

// The packed image: the PackedBytes header, then one zlib stream per piece of
// kPackedPiece bytes, so that the program inflates it piece by piece with a
// whole-buffer inflater (several times faster than streaming). libdeflate's
// strongest level makes each stream some 3% smaller than zlib's; the result is
// checked by unpacking it the way the program will.
std::string packImage(const std::string &raw) {
#ifdef ZUDORA_HAVE_LIBDEFLATE
    if (libdeflate_compressor *z = libdeflate_alloc_compressor(12)) {
        std::string out = packedHeader(static_cast<std::uint32_t>(raw.size()));
        bool ok = true;
        for (std::size_t at = 0; at < raw.size() && ok; at += kPackedPiece) {
            const std::size_t n = std::min(kPackedPiece, raw.size() - at);
            const std::size_t from = out.size();
            out.resize(from + libdeflate_zlib_compress_bound(z, n));
            const std::size_t made = libdeflate_zlib_compress(z, raw.data() + at, n, out.data() + from, out.size() - from);
            ok = made > 0;
            out.resize(from + made);
        }
        libdeflate_free_compressor(z);
        if (ok && unpackBytes(out) == raw) return out;
        std::cerr << "mkdb: libdeflate failed, packing with zlib\n";
    }
#endif
    return packBytes(raw);
}

} // namespace

int main(int argc, char **argv) {
    if (argc != 4) {
        std::cerr << "usage: mkdb <data/db folder> <out data.dll> <out data.pak>\n";
        return 2;
    }
    fs::path src = argv[1], dll = argv[2], pak = argv[3];
    fs::path tmp = dll;
    tmp += ".tmp";
    std::string error;
    if (!store::createDatabase(tmp, store::kMainSchema, &error)) {
        std::cerr << "mkdb: " << error << "\n";
        return 1;
    }
    {
        auto db = store::Connection::open(tmp, false, &error);
        db->exec("PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF; BEGIN");
        std::vector<fs::path> files;
        if (fs::is_directory(src))
            for (auto &e : fs::directory_iterator(src))
                if (e.path().string().ends_with(".tsv") || e.path().string().ends_with(".tsv.gz"))
                    files.push_back(e.path());
        std::sort(files.begin(), files.end());
        for (auto &f : files)
            if (!loadTable(*db, f)) return 1;
        if (!db->exec(store::kMainIndexes, &error) || !store::buildPoemSummaries(*db, &error) ||
            !db->exec("COMMIT", &error)) {
            std::cerr << "mkdb: " << error << "\n";
            return 1;
        }
        // 16 KiB pages: fewer page headers and half-filled overflow pages,
        // about 1% off the packed image; reads are as fast.
        db->exec("PRAGMA page_size=16384; VACUUM");
    }
    fs::rename(tmp, dll);
    std::ifstream in(dll, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    std::string packed = packImage(ss.str());
    std::ofstream out(pak, std::ios::binary);
    out.write(packed.data(), static_cast<std::streamsize>(packed.size()));
    // The digests carried beside the image (store/reference_digest.h).
    {
        store::CarriedDigests d;
        d.image = digest64(ss.str());
        auto db = store::Connection::open(dll, false, &error);
        for (const char *t : store::kReferenceTables) {
            const auto v = db ? store::tableDigest(*db, t, &error) : std::nullopt;
            if (!v) {
                std::cerr << "mkdb: cannot digest " << t << ": " << error << "\n";
                return 1;
            }
            d.tables[t] = *v;
        }
        std::ofstream(pak.parent_path() / "data.digest", std::ios::binary) << d.text();
    }
    std::cout << "mkdb: " << dll.filename() << " " << ss.str().size() << " bytes, packed " << packed.size() << "\n";
    return out ? 0 : 1;
}
