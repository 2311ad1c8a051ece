// The work database is scratch, rebuilt at every start: making it and filling
// it must never wait for the disk. A wrapper around SQLite's default file
// layer counts the syncs it is asked for.
#include <gtest/gtest.h>

#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "store/catalogue.h"
#include "store/schema.h"
#include "store/sqlite.h"

namespace fs = std::filesystem;
using namespace zudora;

namespace {

int g_syncs = 0;
sqlite3_vfs *g_real = nullptr;
sqlite3_vfs g_counting;
sqlite3_io_methods g_methods;

// Our file: the header, then the real layer's file right after it.
struct File {
    sqlite3_file base;
    sqlite3_file *real;
};
sqlite3_file *real(sqlite3_file *f) { return reinterpret_cast<File *>(f)->real; }

int countingOpen(sqlite3_vfs *, const char *name, sqlite3_file *file, int flags, int *outFlags) {
    auto *f = reinterpret_cast<File *>(file);
    f->real = reinterpret_cast<sqlite3_file *>(f + 1);
    const int rc = g_real->xOpen(g_real, name, f->real, flags, outFlags);
    if (!f->real->pMethods) {
        file->pMethods = nullptr;
        return rc;
    }
    g_methods = sqlite3_io_methods{
        1, // no shared memory or memory mapping: rollback journals only
        [](sqlite3_file *x) { return real(x)->pMethods->xClose(real(x)); },
        [](sqlite3_file *x, void *b, int n, sqlite3_int64 o) { return real(x)->pMethods->xRead(real(x), b, n, o); },
        [](sqlite3_file *x, const void *b, int n, sqlite3_int64 o) { return real(x)->pMethods->xWrite(real(x), b, n, o); },
        [](sqlite3_file *x, sqlite3_int64 s) { return real(x)->pMethods->xTruncate(real(x), s); },
        [](sqlite3_file *x, int fl) { ++g_syncs; return real(x)->pMethods->xSync(real(x), fl); },
        [](sqlite3_file *x, sqlite3_int64 *s) { return real(x)->pMethods->xFileSize(real(x), s); },
        [](sqlite3_file *x, int l) { return real(x)->pMethods->xLock(real(x), l); },
        [](sqlite3_file *x, int l) { return real(x)->pMethods->xUnlock(real(x), l); },
        [](sqlite3_file *x, int *r) { return real(x)->pMethods->xCheckReservedLock(real(x), r); },
        [](sqlite3_file *x, int op, void *a) { return real(x)->pMethods->xFileControl(real(x), op, a); },
        [](sqlite3_file *x) { return real(x)->pMethods->xSectorSize(real(x)); },
        [](sqlite3_file *x) { return real(x)->pMethods->xDeviceCharacteristics(real(x)); },
        nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    file->pMethods = &g_methods;
    return rc;
}

// Installs the counting layer as SQLite's default for one test.
struct CountingLayer {
    CountingLayer() {
        g_real = sqlite3_vfs_find(nullptr);
        g_counting = *g_real;
        g_counting.iVersion = 1;
        g_counting.zName = "zudora-counting";
        g_counting.szOsFile = static_cast<int>(sizeof(File)) + g_real->szOsFile;
        g_counting.xOpen = countingOpen;
        sqlite3_vfs_register(&g_counting, 1);
        g_syncs = 0;
    }
    ~CountingLayer() { sqlite3_vfs_unregister(&g_counting); }
};

struct TempDir {
    fs::path path = fs::temp_directory_path() / ("zudora_sync_" + std::to_string(::getpid()));
    TempDir() { fs::create_directories(path); }
    ~TempDir() { fs::remove_all(path); }
};

TEST(WorkDbSync, MakingAndFillingTheWorkDatabaseNeverSyncs) {
    TempDir dir;
    CountingLayer layer;
    {
        // The counter sees the syncs of a database left at SQLite's defaults.
        auto c = store::Connection::open(dir.path / "control.db", true);
        ASSERT_TRUE(c && c->exec("CREATE TABLE t(x); INSERT INTO t VALUES (1)"));
    }
    ASSERT_GT(g_syncs, 0);

    g_syncs = 0;
    std::string err;
    const fs::path file = dir.path / "temp.dll";
    ASSERT_TRUE(store::createDatabase(file, store::kWorkSchema, &err)) << err;
    auto db = store::WorkDb::open(file, &err);
    ASSERT_TRUE(db) << err;
    store::NameRecord r;
    r.name = "\xcd\xf5\xd2\xbb"; // 王一
    ASSERT_TRUE(db->begin());
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(db->insertName(r));
    ASSERT_TRUE(db->commit());
    ASSERT_TRUE(db->insertName(r));
    ASSERT_TRUE(db->deleteAllNames());
    EXPECT_EQ(db->namesByScore().size(), 0u);
    db.reset();
    EXPECT_EQ(g_syncs, 0);
}

} // namespace
