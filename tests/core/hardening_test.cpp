// Faults that lose data or trust what they should not: full disks, hostile
// folders, damaged databases, numbers at the ends of int, odd GBK bytes.
#include <gtest/gtest.h>

#include <climits>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <random>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "../support/read_all.h"
#include "../support/scratch_dir.h"
#include "app/profile.h"
#include "app/workspace.h"
#include "base/atomic_file.h"
#include "base/gbk.h"
#include "base/ini.h"
#include "base/packed_bytes.h"
#include "base/paths.h"
#include "calendar/calendar.h"
#include "cli/date_arg.h"
#include "naming/char_tables.h"
#include "naming/score_report.h"
#include "store/catalogue.h"
#include "store/favorites_db.h"
#include "store/sqlite.h"
#include "store/schema.h"
#include "store/workspace_checks.h"

namespace fs = std::filesystem;
using namespace zudora;
using gbk::G;

namespace {

using test::Scratch;

// A full disk for this process: files may not grow beyond `bytes` (writes
// past it fail with EFBIG instead of raising SIGXFSZ).
struct FileSizeLimit {
    rlimit old{};
    explicit FileSizeLimit(rlim_t bytes) {
        std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &old);
        rlimit r = old;
        r.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &r);
    }
    ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &old); }
};

// Files in a folder other than the ones named: what a failed write left behind.
std::vector<std::string> strays(const fs::path &dir, std::initializer_list<const char *> expected) {
    std::vector<std::string> out;
    for (auto &e : fs::directory_iterator(dir)) {
        std::string n = e.path().filename().string();
        if (std::find_if(expected.begin(), expected.end(), [&](const char *x) { return n == x; }) == expected.end())
            out.push_back(n);
    }
    return out;
}

WorkspaceOptions optionsIn(const fs::path &root) {
    WorkspaceOptions o;
    o.primaryBase = root / "primary";
    o.fallbackBase = root / "fallback";
    o.programDir = root / "program";
    o.carriedDir = programDataDir();
    fs::create_directories(o.programDir);
    return o;
}

// A first start in the workspace of `o`: the path of its main database, empty when the start failed.
fs::path startOnce(const WorkspaceOptions &o) {
    AppState first;
    prepareWorkspaceFiles(first, o);
    return openDatabases(first).mainOpen ? first.mainDbPath() : fs::path();
}

} // namespace

// ---- writes that fail keep the old file ---------------------------------

TEST(FullDisk, SettingsFileKeepsItsOldContentAndSaysWhy) {
    Scratch s;
    const fs::path ini = s.root / "zudora.ini";
    BabyProfile p;
    p.surname = G("李");
    ASSERT_TRUE(saveProfile(ini, p));
    const std::string before = test::readAll(ini);
    p.surname = G("欧阳");
    p.fixedChar = std::string(400, 'x');   // larger than the limit below
    std::string why;
    {
        FileSizeLimit full(before.size() + 20);
        EXPECT_FALSE(saveProfile(ini, p, &why));
    }
    EXPECT_NE(why.find("文件超过允许的大小"), std::string::npos) << why;
    EXPECT_EQ(test::readAll(ini), before);
    EXPECT_TRUE(strays(s.root, {"zudora.ini"}).empty());
}

TEST(FullDisk, ImageIsNeverLeftHalfWritten) {
    Scratch s;
    const fs::path image = programDataDir() / "data.pak", target = s.root / "data.dll";
    std::string why;
    {
        FileSizeLimit full(4 << 20);   // far less than the database
        EXPECT_FALSE(unpackFile(image, target, &why));
    }
    EXPECT_NE(why.find("文件超过允许的大小"), std::string::npos) << why;
    EXPECT_TRUE(strays(s.root, {}).empty());

    // A temporary file of an interrupted earlier run does not matter either.
    std::ofstream(s.root / ".data.dll.abc123") << "half";
    ASSERT_TRUE(unpackFile(image, target, &why)) << why;
    EXPECT_TRUE(store::MainDb::open(target));
}

TEST(FullDisk, FirstStartSaysWhichWriteFailedAndLeavesNoFile) {
    Scratch s;
    auto o = optionsIn(s.root);
    AppState st;
    {
        FileSizeLimit full(1 << 20);
        prepareWorkspaceFiles(st, o);
    }
    auto r = openDatabases(st);
    EXPECT_FALSE(r.mainOpen);
    EXPECT_NE(r.message.find("文件超过允许的大小"), std::string::npos) << r.message;
    EXPECT_EQ(r.message.find("可能已损坏"), std::string::npos) << r.message;
    EXPECT_FALSE(fs::exists(st.mainDbPath()));
    EXPECT_TRUE(strays(st.dataDir(), {"1.txt"}).empty());
    // Once there is room, the next start is a clean first start.
    AppState again;
    prepareWorkspaceFiles(again, o);
    r = openDatabases(again);
    EXPECT_TRUE(r.mainOpen && r.workOpen) << r.message;
    EXPECT_GT(fs::file_size(again.dataDir() / "姓氏起源.htm"), 0u);
}

TEST(FullDisk, EmptyFilesOfAnEarlierFullDiskAreRewritten) {
    Scratch s;
    auto o = optionsIn(s.root);
    fs::create_directories(o.primaryBase / "zudora" / "data");
    std::ofstream(o.primaryBase / "zudora" / "data" / "data.dll");
    std::ofstream(o.primaryBase / "zudora" / "data" / "姓氏起源.htm");
    AppState st;
    prepareWorkspaceFiles(st, o);
    auto r = openDatabases(st);
    EXPECT_TRUE(r.mainOpen && r.workOpen) << r.message;
    EXPECT_GT(fs::file_size(st.dataDir() / "姓氏起源.htm"), 0u);
}

TEST(FullDisk, MissingImageIsNamed) {
    Scratch s;
    auto o = optionsIn(s.root);
    o.carriedDir = s.root / "nothing-carried";
    AppState st;
    EXPECT_NE(prepareWorkspaceFiles(st, o).find("data.pak"), std::string::npos);
    auto r = openDatabases(st);
    EXPECT_FALSE(r.mainOpen);
    EXPECT_NE(r.message.find("找不到随程序提供的数据包"), std::string::npos) << r.message;
    EXPECT_FALSE(fs::exists(st.mainDbPath()));
}

// ---- folders others can reach -------------------------------------------

TEST(PrivateFolder, RefusesWhatAnotherUserCouldHavePlanted) {
    Scratch s;
    fs::create_directories(s.root / "victim");
    fs::create_directory_symlink(s.root / "victim", s.root / "link");
    fs::create_directories(s.root / "open");
    fs::permissions(s.root / "open", fs::perms::all);
    std::ofstream(s.root / "file") << "x";
    struct Case { const char *name; bool ok; } cases[] = {
        {"fresh", true}, {"link", false}, {"open", false}, {"file", false}};
    for (auto &c : cases) {
        std::string why;
        EXPECT_EQ(ensurePrivateDir(s.root / c.name, &why), c.ok) << c.name << ": " << why;
        EXPECT_EQ(why.empty(), c.ok) << c.name;
    }
    EXPECT_EQ(fs::status(s.root / "fresh").permissions() & fs::perms::mask, fs::perms::owner_all);
    if (geteuid() == 0) {   // only root can give a folder to someone else
        fs::create_directories(s.root / "theirs");
        ASSERT_EQ(::chown((s.root / "theirs").c_str(), 12345, 12345), 0);
        fs::permissions(s.root / "theirs", fs::perms::owner_all);
        EXPECT_FALSE(ensurePrivateDir(s.root / "theirs"));
    }
}

TEST(PrivateFolder, ToolCopyNeverFollowsAPlantedLink) {
    Scratch s;
    fs::create_directories(s.root / "victim");
    const std::string planted = "zudora-cli-" + std::to_string(geteuid());
    fs::create_directory_symlink(s.root / "victim", s.root / planted);
    const char *keep[] = {"HOME", "XDG_CACHE_HOME", "TMPDIR", "ZUDORA_HOME", "XDG_DATA_HOME"};
    std::vector<std::pair<const char *, std::optional<std::string>>> saved;
    for (auto k : keep) saved.push_back({k, getenv(k) ? std::optional<std::string>(getenv(k)) : std::nullopt});
    for (auto k : keep) unsetenv(k);
    setenv("TMPDIR", s.root.c_str(), 1);
    std::string why;
    auto db = openMainDatabaseForTools(&why);
    for (auto &[k, v] : saved)
        if (v) setenv(k, v->c_str(), 1);
        else unsetenv(k);
    EXPECT_FALSE(db);
    EXPECT_NE(why.find(planted), std::string::npos) << why;
    EXPECT_TRUE(fs::is_empty(s.root / "victim"));
}

TEST(PrivateFolder, ToolCopyLivesInTheUsersCache) {
    Scratch s;
    std::optional<std::string> old = getenv("XDG_CACHE_HOME") ? std::optional<std::string>(getenv("XDG_CACHE_HOME")) : std::nullopt;
    setenv("XDG_CACHE_HOME", (s.root / "cache").c_str(), 1);
    EXPECT_EQ(toolCacheDir(), s.root / "cache" / "zudora");
    if (old) setenv("XDG_CACHE_HOME", old->c_str(), 1);
    else unsetenv("XDG_CACHE_HOME");
}

TEST(Workspace, RelativeBaseIsNeverUsedAndFallbackIsPerUser) {
    WorkspaceOptions o;
    o.primaryBase = "";
    EXPECT_TRUE(o.primaryWorkspace().empty());
    o.primaryBase = "relative/base";
    EXPECT_TRUE(o.primaryWorkspace().empty());
    o.fallbackBase = "/tmp";
    EXPECT_EQ(o.fallbackWorkspace(), fs::path("/tmp") / ("zudora-" + std::to_string(geteuid())));
}

TEST(Workspace, ToolsFindTheWorkbenchsWorkspaceAndNothingPlanted) {
    // What each case lays out under the temporary folder (the fallback base);
    // the primary base is left without a workspace unless `primary` is set.
    const std::string mine = "zudora-" + std::to_string(geteuid());
    struct Case {
        const char *what;
        bool primary;           // <primary>/zudora/data exists
        const char *folder;     // made in the fallback base with data/data.dll inside
        fs::perms mode;         // of that folder
        bool link;              // the fallback is a link to that folder
        const char *found;      // "primary", "fallback" or ""
        bool blocked = false;   // the primary base cannot be made (a file stands in its way)
    } cases[] = {
        {"nothing yet", false, nullptr, fs::perms::none, false, ""},
        {"primary", true, nullptr, fs::perms::none, false, "primary"},
        {"primary before a fallback", true, "self", fs::perms::owner_all, false, "primary"},
        // The workbench would make the primary: a fallback left from before is not what it shows.
        {"private fallback, primary base writable", false, "self", fs::perms::owner_all, false, ""},
        {"private fallback", false, "self", fs::perms::owner_all, false, "fallback", true},
        {"fallback others can enter", false, "self", fs::perms::all, false, ""},
        {"fallback is a planted link", false, "elsewhere", fs::perms::owner_all, true, ""},
        {"the shared name zudora", false, "zudora", fs::perms::all, false, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Scratch s;
        auto o = optionsIn(s.root);
        if (c.primary) fs::create_directories(o.primaryWorkspace() / "data");
        if (c.blocked) {
            std::ofstream(s.root / "blocker") << "a file where the primary base should be";
            o.primaryBase = s.root / "blocker" / "base";
        }
        if (c.folder) {
            const fs::path made = o.fallbackBase / (std::string(c.folder) == "self" ? mine : c.folder);
            fs::create_directories(made / "data");
            std::ofstream(made / "data" / "data.dll") << "planted";
            fs::permissions(made, c.mode, fs::perm_options::replace);
            if (c.link) fs::create_directory_symlink(made, o.fallbackWorkspace());
        }
        const std::string found = c.found;
        const fs::path want = found == "primary"    ? o.primaryWorkspace()
                              : found == "fallback" ? o.fallbackWorkspace()
                                                    : fs::path();
        EXPECT_EQ(existingWorkspace(o), want);
    }
}

TEST(Workspace, FallbackWorkspaceMadeAtStartIsFound) {
    Scratch s;
    auto o = optionsIn(s.root);
    std::ofstream(s.root / "blocker") << "a file where the primary base should be";
    o.primaryBase = s.root / "blocker";
    AppState st;
    prepareWorkspaceFiles(st, o);
    ASSERT_EQ(st.workspace, o.fallbackWorkspace());
    EXPECT_EQ(existingWorkspace(o), o.fallbackWorkspace());
}

TEST(Workspace, ToolsMakeAWorkspaceButLeaveTheResetMarker) {
    Scratch s;
    auto o = optionsIn(s.root);
    ASSERT_TRUE(requestWorkspaceReset(o.programDir));
    o.ignoreResetMarker = true;
    AppState st;
    EXPECT_EQ(prepareWorkspaceFiles(st, o), "");
    EXPECT_TRUE(fs::exists(st.mainDbPath()));
    EXPECT_TRUE(fs::exists(o.programDir / "run.ini"));
}

TEST(Workspace, ResetDeletesOnlyWorkspacesThisProgramMade) {
    Scratch s;
    auto o = optionsIn(s.root);
    // A folder of the user's own where a workspace would go.
    fs::create_directories(o.primaryBase / "zudora" / "notes");
    std::ofstream(o.primaryBase / "zudora" / "notes" / "mine.txt") << "keep me";
    o.reset = true;
    AppState st;
    prepareWorkspaceFiles(st, o);
    EXPECT_TRUE(fs::exists(o.primaryBase / "zudora" / "notes" / "mine.txt"));
}

TEST(Workspace, ResetKeepsTheFavoritesAndTheirPages) {
    Scratch s;
    auto o = optionsIn(s.root);
    {
        AppState st;
        prepareWorkspaceFiles(st, o);
        ASSERT_TRUE(openDatabases(st).workOpen);
        ASSERT_TRUE(st.mainDb->addFavorite(G("李一_lǐ yī"), "a.htm"));
        ASSERT_TRUE(st.mainDb->addFavorite(G("李二_lǐ èr"), "b.htm"));
        fs::create_directories(st.dataDir() / "自选列表");
        std::ofstream(st.dataDir() / "自选列表" / "a.htm") << "page a";
        BabyProfile p;
        p.surname = G("李");
        ASSERT_TRUE(saveProfile(st.iniPath(), p));
    }
    ASSERT_TRUE(requestWorkspaceReset(o.programDir));
    EXPECT_NE(workspaceResetWarning(o).find("自选列表"), std::string::npos);
    AppState st;
    prepareWorkspaceFiles(st, o);
    auto r = openDatabases(st);
    ASSERT_TRUE(r.workOpen) << r.message;
    EXPECT_FALSE(fs::exists(st.iniPath()));   // the reset still happened
    auto favs = store::allFavorites(st.mainDb->connection());
    ASSERT_EQ(favs.size(), 2u);
    EXPECT_EQ(favs[0].name, G("李一_lǐ yī"));
    EXPECT_EQ(favs[1].file, "b.htm");
    EXPECT_EQ(test::readAll(st.dataDir() / "自选列表" / "a.htm"), "page a");
    EXPECT_TRUE(strays(s.root / "primary", {"zudora"}).empty());
}

TEST(Workspace, ResetKeepsTheFavoritesOfADatabaseTheStartRefuses) {
    // A reset is what start-up advises when the reference tables are damaged:
    // the favorites of such a database must come along all the same.
    for (const std::string damage : {"N81 emptied", "N81 pages overwritten", "SC dropped"}) {
        SCOPED_TRACE(damage);
        Scratch s;
        auto o = optionsIn(s.root);
        {
            AppState st;
            prepareWorkspaceFiles(st, o);
            ASSERT_TRUE(openDatabases(st).workOpen);
            ASSERT_TRUE(st.mainDb->addFavorite(G("李一_lǐ yī"), "a.htm"));
            ASSERT_TRUE(st.mainDb->addFavorite(G("李二_lǐ èr"), "b.htm"));
        }
        const fs::path f = o.primaryWorkspace() / "data" / "data.dll";
        {
            auto c = store::Connection::open(f, false);
            ASSERT_TRUE(c);
            if (damage == "N81 emptied") ASSERT_TRUE(c->exec("DELETE FROM N81"));
            if (damage == "SC dropped") ASSERT_TRUE(c->exec("DROP TABLE SC"));
            if (damage == "N81 pages overwritten") {
                long long root = 0, size = 0;
                {
                    auto st = c->prepare("SELECT (SELECT rootpage FROM sqlite_master WHERE name = 'N81') AS root, "
                                         "(SELECT page_size FROM pragma_page_size) AS size");
                    ASSERT_TRUE(st.next());
                    root = st.integer("root");
                    size = st.integer("size");
                }
                c.reset();
                std::fstream io(f, std::ios::in | std::ios::out | std::ios::binary);
                io.seekp(static_cast<std::streamoff>((root - 1) * size));
                const std::string junk(static_cast<std::size_t>(size), '\x5A');
                io.write(junk.data(), static_cast<std::streamsize>(junk.size()));
            }
        }
        ASSERT_FALSE(store::MainDb::open(f));
        o.reset = true;
        AppState st;
        prepareWorkspaceFiles(st, o);
        auto r = openDatabases(st);
        ASSERT_TRUE(r.mainOpen) << r.message;
        EXPECT_EQ(r.message, "");
        auto favs = store::allFavorites(st.mainDb->connection());
        ASSERT_EQ(favs.size(), 2u);
        EXPECT_EQ(favs[0].name, G("李一_lǐ yī"));
        EXPECT_EQ(favs[1].file, "b.htm");
        EXPECT_TRUE(strays(s.root / "primary", {"zudora"}).empty());
    }
}

TEST(Workspace, ResetThatCannotFinishKeepsTheFavoritesInABackup) {
    Scratch s;
    auto o = optionsIn(s.root);
    {
        AppState st;
        prepareWorkspaceFiles(st, o);
        ASSERT_TRUE(openDatabases(st).workOpen);
        ASSERT_TRUE(st.mainDb->addFavorite(G("李一_lǐ yī"), "a.htm"));
    }
    o.reset = true;
    o.carriedDir = s.root / "nothing-carried";   // the new data.dll cannot be written
    AppState st;
    const std::string problem = prepareWorkspaceFiles(st, o);
    const auto at = problem.find("zudora-favorites-backup-");
    ASSERT_NE(at, std::string::npos) << problem;
    const fs::path backup = o.primaryBase / problem.substr(at, problem.find("。", at) - at);
    auto old = store::MainDb::open(backup / "data.dll");
    ASSERT_TRUE(old);
    EXPECT_EQ(store::allFavorites(old->connection()).size(), 1u);
}

TEST(Workspace, ReadOnlyWorkspaceFolderIsSaid) {
    Scratch s;
    // The carried files the first start reads, copied beside the scenario: the
    // build tree may sit in a folder the unprivileged user below cannot enter.
    const fs::path carried = s.root / "carried";
    fs::create_directories(carried);
    for (const auto &e : fs::directory_iterator(programDataDir()))
        if (e.is_regular_file()) fs::copy_file(e.path(), carried / e.path().filename());
    // "" when the second start refuses the read-only workspace with its message.
    auto scenario = [&]() -> std::string {
        auto o = optionsIn(s.root);
        o.carriedDir = carried;
        {
            AppState st;
            prepareWorkspaceFiles(st, o);
            if (!openDatabases(st).workOpen) return "first start failed";
        }
        fs::permissions(o.primaryBase / "zudora", fs::perms::owner_read | fs::perms::owner_exec,
                        fs::perm_options::replace);
        AppState st;
        prepareWorkspaceFiles(st, o);
        auto r = openDatabases(st);
        if (r.workOpen) return "the work database opened in a read-only folder";
        if (r.message.find("是否可写") == std::string::npos) return "message: " + r.message;
        return "";
    };
    if (geteuid() != 0) {
        EXPECT_EQ(scenario(), "");
        return;
    }
    // Root writes into read-only folders: run the scenario as an unprivileged user.
    const uid_t nobody = 65534;
    ASSERT_EQ(::chown(s.root.c_str(), nobody, nobody), 0);
    int fd[2];
    ASSERT_EQ(::pipe(fd), 0);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        ::close(fd[0]);
        std::string out = ::setgid(nobody) == 0 && ::setuid(nobody) == 0 ? scenario() : "setuid failed";
        if (out.empty()) out = "ok";
        (void)!::write(fd[1], out.data(), out.size());
        ::_exit(0);
    }
    ::close(fd[1]);
    std::string result;
    char buf[512];
    for (ssize_t n; (n = ::read(fd[0], buf, sizeof buf)) > 0;) result.append(buf, static_cast<std::size_t>(n));
    ::close(fd[0]);
    ::waitpid(pid, nullptr, 0);
    EXPECT_EQ(result, "ok");
}

TEST(Store, WriteProbeFailsOnAReadOnlyDatabase) {
    Scratch s;
    ASSERT_TRUE(store::createDatabase(s.root / "w.dll", store::kWorkSchema));
    auto c = store::Connection::open(s.root / "w.dll", false);
    ASSERT_TRUE(c);
    EXPECT_TRUE(store::probeWrite(*c));
    ASSERT_TRUE(c->exec("PRAGMA query_only=1"));
    std::string why;
    EXPECT_FALSE(store::probeWrite(*c, &why));
    EXPECT_FALSE(why.empty());
}

// ---- a damaged main database is refused ------------------------------------

namespace {
fs::path goodCopy(const Scratch &s) {
    const fs::path f = s.root / "data.dll";
    std::string why;
    if (!unpackFile(programDataDir() / "data.pak", f, &why, false)) ADD_FAILURE() << why;
    return f;
}
} // namespace

TEST(DamagedDatabase, EmptyOrMissingReferenceTablesAreRefused) {
    Scratch s;
    const fs::path f = goodCopy(s);
    ASSERT_TRUE(store::MainDb::open(f));
    for (const char *damage : {"DELETE FROM N81", "DELETE FROM SC", "DROP TABLE 诗词", "DROP TABLE 字典"}) {
        const fs::path copy = s.root / "copy.dll";
        fs::copy_file(f, copy, fs::copy_options::overwrite_existing);
        store::Connection::open(copy, false)->exec(damage);
        std::string why;
        EXPECT_FALSE(store::MainDb::open(copy, &why)) << damage;
        EXPECT_FALSE(why.empty()) << damage;
    }
}

// Junk over the poems' pages: the reference tables' digests cannot see it, a
// check of every page (asked for with --check-database) does.
TEST(DamagedDatabase, RandomBytesOverItsPagesStopTheStart) {
    Scratch s;
    auto o = optionsIn(s.root);
    o.fullDatabaseCheck = true;
    AppState first;
    prepareWorkspaceFiles(first, o);
    const fs::path f = first.mainDbPath();
    // Overwrite a stretch in the middle of the file, as a failing disk would.
    {
        std::fstream io(f, std::ios::in | std::ios::out | std::ios::binary);
        const auto size = fs::file_size(f);
        io.seekp(static_cast<std::streamoff>(size / 3));
        std::mt19937 rng(7);
        std::string junk(std::min<std::uintmax_t>(size / 3, 16u << 20), '\0');
        for (auto &c : junk) c = static_cast<char>(rng());
        io.write(junk.data(), static_cast<std::streamsize>(junk.size()));
    }
    AppState st;
    prepareWorkspaceFiles(st, o);
    auto r = openDatabases(st);
    EXPECT_FALSE(r.mainOpen);
    EXPECT_NE(r.message.find("--reset-workspace"), std::string::npos) << r.message;
}

// ---- numbers and bytes at the edges ----------------------------------------

TEST(Edges, CalendarEntryPointsAtTheEndsOfInt) {
    for (int y : {INT_MIN, INT_MIN + 1, -1, 0, 1899, 2050, INT_MAX - 1, INT_MAX}) {
        SCOPED_TRACE(y);
        EXPECT_EQ(cal::LeapMonthOf(y), 0);
        EXPECT_EQ(cal::LunarMonthDays(y, 1, false), 0);
        cal::DateTime out;
        EXPECT_FALSE(cal::LunarToSolar(cal::LunarDate{y, 1, 1, false}, out));
        cal::LunarDate l;
        EXPECT_FALSE(cal::SolarToLunar(cal::DateTime{y, 1, 1}, l));
    }
    EXPECT_EQ(cal::LeapMonthOf(2012), 4);   // the range itself still answers
}

TEST(Edges, NumbersTooLargeForAnIntAreRefused) {
    cal::DateTime t;
    EXPECT_FALSE(cli::parseDateTime("2012-06-01T99999999999:00", t));
    EXPECT_FALSE(cli::parseDateTime("2012-99999999999-01", t));
    EXPECT_TRUE(cli::parseDateTime("2012-06-01T08:07", t));
    EXPECT_EQ(t.hour, 8);
}

TEST(Edges, HugeStrokeCountInADataFileIsDropped) {
    naming::CharTableSources src;
    src.dictionary = {{"文", "1e300", "wén"}, {"艺", "-5", "yì"}, {"腾", "nan", "téng"}, {"王", "4", "wáng"}};
    auto t = naming::CharTables::build(src);
    EXPECT_EQ(t->strokes(G("王")), 4);
    for (const char *c : {"文", "艺", "腾"}) EXPECT_EQ(t->strokes(G(c)), 0) << c;
}

TEST(Edges, EuroSignIsOneByteAndEscapingSeesThroughIt) {
    const std::string euro = "\x80";   // what iconv's GBK makes of the euro sign
    auto units = gbk::chars(euro + G("张三"));
    ASSERT_EQ(units.size(), 3u);
    EXPECT_EQ(units[0], euro);
    EXPECT_EQ(gbk::toUtf8(euro + G("张三")), "€张三");
    EXPECT_EQ(gbk::charCount("\xFF" + G("张")), 2u);
    EXPECT_EQ(naming::HtmlEscapeGbk(euro + "<b>"), euro + "&lt;b&gt;");
}

TEST(Edges, SettingsFileReadsLinearlyAndOnlyItsBeginning) {
    // Repeated sections and keys: the first section takes the keys, the last value wins.
    auto f = IniFile::parse("[a]\nx=1\n[b]\ny=2\n[a]\nx=3\nz=4\n");
    EXPECT_EQ(f.value("a", "x"), "3");
    EXPECT_EQ(f.value("a", "z"), "4");
    EXPECT_EQ(f.text(), "[a]\r\nx=3\r\nz=4\r\n[b]\r\ny=2\r\n[a]\r\n");
    // A huge junk file: only its beginning counts.
    Scratch s;
    {
        std::ofstream out(s.root / "junk.ini", std::ios::binary);
        out << "[s]\nfirst=1\n";
        for (int i = 0; i < 100000; ++i) out << "k" << i << "=v\n";
        out << "last=1\n";
    }
    auto junk = IniFile::load(s.root / "junk.ini");
    EXPECT_EQ(junk.value("s", "first"), "1");
    EXPECT_EQ(junk.value("s", "last"), "");
    EXPECT_LT(junk.text().size(), 2 * IniFile::kMaxBytes);   // CRLF line ends add a little
}

// ---- reference tables against the digests carried with the image ----------

namespace {
// Replaces the first `from` found after `after` in the file's bytes by `to` (same length).
bool patchBytes(const fs::path &f, const std::string &after, const std::string &from, const std::string &to) {
    std::string bytes;
    {
        std::ifstream in(f, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    const std::size_t a = bytes.find(after);
    const std::size_t at = a == std::string::npos ? a : bytes.find(from, a + after.size());
    if (at == std::string::npos || from.size() != to.size()) return false;
    bytes.replace(at, from.size(), to);
    std::ofstream(f, std::ios::binary | std::ios::trunc) << bytes;
    return true;
}

// The stored row of SC's 土金木 up to its verdict 凶 (title, then the start of yy).
constexpr const char *kScRow = "土金木天格土生人格金，人格金克地格木。综合评定：";

struct EnvVar {
    const char *name;
    std::optional<std::string> old;
    EnvVar(const char *n, const std::string &v) : name(n), old(getenv(n) ? std::optional<std::string>(getenv(n)) : std::nullopt) {
        setenv(n, v.c_str(), 1);
    }
    ~EnvVar() {
        if (old) setenv(name, old->c_str(), 1);
        else unsetenv(name);
    }
};
} // namespace

TEST(DamagedDatabase, ChangedRowsOfTheReferenceTablesStopTheStart) {
    // One byte of an SC row in the file (凶 E5 87 B6 → 凵 E5 87 B5: the page
    // stays well formed and SQLite's checks pass), and rows changed through SQL.
    struct Case { const char *what, *table; };
    const Case cases[] = {{"SC byte", "SC"}, {"N81 row", "N81"}, {"字典 row", "字典"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Scratch s;
        auto o = optionsIn(s.root);
        const fs::path f = startOnce(o);
        ASSERT_FALSE(f.empty());
        if (std::string(c.what) == "SC byte") {
            ASSERT_TRUE(patchBytes(f, kScRow, "凶", "凵"));
            auto c1 = store::Connection::open(f, false);
            auto st = c1->prepare("PRAGMA quick_check");
            ASSERT_TRUE(st.next());
            EXPECT_EQ(st.text("quick_check"), "ok") << "the page check cannot see it";
        } else if (std::string(c.what) == "N81 row") {
            ASSERT_TRUE(store::Connection::open(f, false)->exec("UPDATE N81 SET jx = '吉' WHERE num = '2'"));
        } else {
            ASSERT_TRUE(store::Connection::open(f, false)->exec("UPDATE 字典 SET pinyin = 'x' WHERE zi = '林'"));
        }
        AppState st;
        prepareWorkspaceFiles(st, o);
        auto r = openDatabases(st);
        EXPECT_FALSE(r.mainOpen);
        EXPECT_NE(r.message.find(std::string("表 ") + c.table + " 与随程序提供的数据不符"), std::string::npos) << r.message;
        EXPECT_NE(r.message.find("--reset-workspace"), std::string::npos) << r.message;
        // The command line's scores read the same file: refused too, for N81 and SC.
        EnvVar home("ZUDORA_HOME", (s.root / "primary").string());
        std::string why;
        auto db = openMainDatabaseForTools(&why);
        EXPECT_EQ(!db, std::string(c.table) != "字典") << why;
    }
}

TEST(DamagedDatabase, TheCheckBegunEarlyAnswersOnlyForTheFileItRead) {
    // The workbench checks the reference tables on a thread while its window is
    // built. That answer stands for the file it read: a file changed or replaced
    // since is checked again when the databases are opened.
    struct Case { const char *what; bool damagedWhenChecked, damagedAtOpen; };
    const Case cases[] = {{"damaged all along", true, true},
                          {"sound all along", false, false},
                          {"damaged after the check", false, true},
                          {"replaced by a sound copy after the check", true, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Scratch s;
        auto o = optionsIn(s.root);
        const fs::path f = startOnce(o);
        ASSERT_FALSE(f.empty());
        fs::copy_file(f, s.root / "sound.dll");
        auto damage = [&] {
            ASSERT_TRUE(store::Connection::open(f, false)->exec("UPDATE 字典 SET pinyin = 'x' WHERE zi = '林'"));
        };
        if (c.damagedWhenChecked) damage();
        AppState st;
        startEarlyReferenceCheck(st, o);
        ASSERT_TRUE(st.earlyCheck.problem.valid());
        st.earlyCheck.problem.wait();
        if (!c.damagedWhenChecked && c.damagedAtOpen) damage();
        if (c.damagedWhenChecked && !c.damagedAtOpen) {
            fs::copy_file(s.root / "sound.dll", s.root / "next.dll");
            fs::rename(s.root / "next.dll", f);
        }
        prepareWorkspaceFiles(st, o);
        auto r = openDatabases(st);
        EXPECT_EQ(r.mainOpen, !c.damagedAtOpen) << r.message;
        EXPECT_EQ(r.message.find("表 字典 与随程序提供的数据不符") != std::string::npos, c.damagedAtOpen) << r.message;
    }
}

TEST(DamagedDatabase, AnEarlierVersionsDatabaseIsBroughtUpToDateWithItsFavorites) {
    // An earlier version's image differs in its tables and carries no stamp of
    // this one: not damage. The start takes the carried image and keeps the favorites.
    Scratch s;
    auto o = optionsIn(s.root);
    const fs::path f = o.primaryWorkspace() / "data" / "data.dll";
    {
        AppState first;
        prepareWorkspaceFiles(first, o);
        ASSERT_TRUE(openDatabases(first).mainOpen);
        ASSERT_TRUE(first.mainDb->addFavorite(G("李一_lǐ yī"), "a.htm"));
    }
    {
        auto c = store::Connection::open(f, false);
        ASSERT_TRUE(c->exec("UPDATE N81 SET jx = '吉' WHERE num = '2'"));
        ASSERT_TRUE(c->exec("PRAGMA user_version = 0"));
    }
    {
        // Meanwhile the command line scores with the current tables.
        EnvVar home("ZUDORA_HOME", (s.root / "primary").string());
        EnvVar cache("XDG_CACHE_HOME", (s.root / "cache").string());
        auto db = openMainDatabaseForTools();
        ASSERT_TRUE(db);
        EXPECT_EQ(checkMainDatabase(*db, programDataDir(), {"N81"}, false), "");
    }
    AppState st;
    prepareWorkspaceFiles(st, o);
    auto r = openDatabases(st);
    ASSERT_TRUE(r.mainOpen) << r.message;
    EXPECT_EQ(r.message, "");
    EXPECT_FALSE(mainDatabaseIsOutdated(*st.mainDb, programDataDir()));
    EXPECT_EQ(checkMainDatabase(*st.mainDb, programDataDir(), {"N81", "SC", "字典"}, true), "");
    const auto kept = store::allFavorites(st.mainDb->connection());
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].name, G("李一_lǐ yī"));
    // A changed row under the current stamp is still damage (the test above).
}

// What the command line scores with: the grades of a record of the last check
// while the checked file is the one to open and unchanged; a new check once it
// is not. The record is altered below only to see which of the two answered.
TEST(PrivateFolder, CheckedScoreTablesAnswerOnlyForTheUnchangedFile) {
    Scratch s;
    EnvVar cache("XDG_CACHE_HOME", (s.root / "cache").string());
    std::optional<EnvVar> home;
    home.emplace("ZUDORA_HOME", (s.root / "nohome").string());
    fs::create_directories(s.root / "nohome");
    const fs::path dir = s.root / "cache" / "zudora", record = dir / "checked-score-tables";
    auto grade = [] {
        std::string why;
        const auto t = threeTalentsForTools(&why, std::chrono::nanoseconds(0));
        EXPECT_TRUE(t) << why;
        const std::string *g = t ? t->grade(G("土金木")) : nullptr;
        return g ? gbk::toUtf8(*g) : std::string("(none)");
    };
    // The copy this call makes changes during its check: nothing is recorded.
    EXPECT_EQ(grade(), "凶");
    EXPECT_FALSE(fs::exists(record));
    // Checked again, unchanged since: recorded, and then the record answers.
    EXPECT_EQ(grade(), "凶");
    ASSERT_TRUE(patchBytes(record, G("土金木\t"), G("凶"), G("吉")));
    EXPECT_EQ(grade(), "吉");
    // A record cut short, or of other carried digests, answers nothing.
    const std::string whole = test::readAll(record);
    std::ofstream(record, std::ios::binary | std::ios::trunc) << whole.substr(0, whole.size() - 3);
    EXPECT_EQ(grade(), "凶");
    std::string other = whole;
    other.replace(other.find("carried ") + 8, 1, other[other.find("carried ") + 8] == '0' ? "1" : "0");
    std::ofstream(record, std::ios::binary | std::ios::trunc) << other;
    EXPECT_EQ(grade(), "凶");
    // The checked file changed (its SC damaged): checked anew, the copy made
    // again from the image, and the grade right.
    std::ofstream(record, std::ios::binary | std::ios::trunc) << whole;
    EXPECT_EQ(grade(), "吉");
    ASSERT_TRUE(patchBytes(dir / "data.dll", kScRow, "凶", "凵"));
    EXPECT_EQ(grade(), "凶");
    // A workspace appears: its database is the one to open, not the copy the record is of.
    std::ofstream(record, std::ios::binary | std::ios::trunc) << whole;
    ASSERT_FALSE(startOnce(optionsIn(s.root)).empty());
    home.emplace("ZUDORA_HOME", (s.root / "primary").string());
    EXPECT_EQ(grade(), "凶");
}

TEST(PrivateFolder, ToolCopyIsKnownByTheImagesDigest) {
    Scratch s;
    EnvVar cache("XDG_CACHE_HOME", (s.root / "cache").string());
    EnvVar home("ZUDORA_HOME", (s.root / "nohome").string());
    fs::create_directories(s.root / "nohome");
    ASSERT_TRUE(openMainDatabaseForTools());
    const fs::path copy = s.root / "cache" / "zudora" / "data.dll";
    const fs::path stamp = s.root / "cache" / "zudora" / "data.dll.digest";
    ASSERT_TRUE(fs::exists(stamp));
    auto inode = [](const fs::path &p) {
        struct stat st{};
        ::stat(p.c_str(), &st);
        return st.st_ino;
    };
    // Current: used as it is.
    auto before = inode(copy);
    ASSERT_TRUE(openMainDatabaseForTools());
    EXPECT_EQ(inode(copy), before);
    // A copy of another image of the same size (its stamp differs): made again.
    std::ofstream(stamp, std::ios::trunc) << "0123456789abcdef\n";
    ASSERT_TRUE(openMainDatabaseForTools());
    EXPECT_NE(inode(copy), before);
    // A damaged score table under a current stamp: made again, and the score is right.
    ASSERT_TRUE(patchBytes(copy, kScRow, "凶", "凵"));
    before = inode(copy);
    auto db = openMainDatabaseForTools();
    ASSERT_TRUE(db);
    EXPECT_NE(inode(copy), before);
    EXPECT_EQ(checkMainDatabase(*db, programDataDir(), {"N81", "SC", "字典"}, false), "");
}


