#include "app/workspace.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <thread>
#include <sys/stat.h>
#include <unistd.h>

#include "base/gbk.h"
#include "base/atomic_file.h"
#include "base/digest.h"
#include "base/packed_bytes.h"
#include "base/paths.h"
#include "base/tsv.h"
#include "favorites/favorites.h"
#include "store/favorites_db.h"
#include "store/reference_digest.h"
#include "store/schema.h"
#include "store/sqlite.h"
#include "store/workspace_checks.h"

namespace fs = std::filesystem;

namespace zudora {
namespace {

std::string readAll(const fs::path &p) { return tsv::readFile(p).value_or(std::string()); }

bool writeAll(const fs::path &p, const std::string &bytes) { return writeFileAtomically(p, bytes, nullptr, false); }

// Before a reset: moves the favorites of `workspace` (the old data.dll, when
// it holds any, and the folder of their pages) into a backup folder beside
// it. Returns that folder, or empty when there was nothing to keep. The rows
// are counted through a bare connection: a reset is what start-up advises
// when the reference tables are damaged, and MainDb::open refuses exactly
// such a database. Rows that cannot even be counted are kept too.
fs::path keepFavorites(const fs::path &workspace, int n) {
    std::error_code ec;
    const fs::path backup =
        workspace.parent_path() / ("zudora-favorites-backup-" + std::to_string(getpid()) + "-" + std::to_string(n));
    bool kept = false;
    const fs::path db = workspace / "data" / "data.dll";
    bool hasRows = false;
    if (fs::is_regular_file(db, ec))
        if (auto c = store::Connection::open(db, false)) {
            const std::optional<long long> rows = store::favoriteRowCount(*c);
            hasRows = !rows || *rows > 0;
        }
    const fs::path pages = favorites::FavoritesFolder(workspace / "data");
    const fs::path keptPages = favorites::FavoritesFolder(backup);
    if (hasRows || fs::is_directory(pages, ec)) {
        fs::create_directories(backup, ec);
        if (hasRows) {
            fs::rename(db, backup / "data.dll", ec);
            kept = kept || !ec;
        }
        if (fs::is_directory(pages, ec)) {
            fs::rename(pages, keptPages, ec);
            kept = kept || !ec;
        }
    }
    return kept ? backup : fs::path();
}

// Every favorite row of `from` added to `to`; false when a row could not be
// read or added.
bool copyFavorites(store::Connection &from, store::MainDb &to) {
    bool complete = false, ok = true;
    for (const auto &r : store::allFavorites(from, &complete)) ok = ok && to.addFavorite(r.name, r.file);
    return ok && complete;
}

// After the new workspace exists: the kept rows go into its data.dll and the
// pages into its folder; the backup is removed when everything arrived.
// Returns "" or where what could not be restored still lies.
std::string restoreFavorites(const fs::path &backup, const fs::path &workspace) {
    std::error_code ec;
    bool ok = true;
    if (fs::exists(backup / "data.dll", ec)) {
        auto old = store::Connection::open(backup / "data.dll", false);
        auto db = store::MainDb::open(workspace / "data" / "data.dll");
        ok = old && db && copyFavorites(*old, *db);
    }
    const fs::path keptPages = favorites::FavoritesFolder(backup);
    if (fs::is_directory(keptPages, ec)) {
        const fs::path target = favorites::FavoritesFolder(workspace / "data");
        fs::remove_all(target, ec);
        fs::rename(keptPages, target, ec);
        ok = ok && !ec;
    }
    if (!ok) return "自选列表未能全部移入新的工作区，原来的名字与页面保存在 " + backup.string() + "。";
    fs::remove_all(backup, ec);
    return {};
}

// The stamp of the carried image, or 0 without carried digests (an install
// made before them: any database is taken as the current image's).
std::uint32_t carriedStamp(const fs::path &carriedDir) {
    const auto carried = store::CarriedDigests::read(carriedDir / "data.digest");
    return carried ? store::imageStamp(carried->image) : 0;
}

// Unpacks the carried image into `target` and stamps it with the image it
// came from. No disk sync: the file holds nothing of the user's yet, and the
// first favorite's write (SQLite syncs it) makes the whole file durable.
bool unpackMainImage(const fs::path &carriedDir, const fs::path &target, std::string *err) {
    if (!unpackFile(carriedDir / "data.pak", target, err, false)) return false;
    if (const std::uint32_t stamp = carriedStamp(carriedDir)) {
        auto c = store::Connection::open(target, false, err);
        if (!c || !store::writeImageStamp(*c, stamp, err)) return false;
    }
    return true;
}

// A main database unpacked from another image (an earlier version of the
// program): its reference tables are that image's. It is replaced by the
// carried image with its favorites carried over; the pages folder beside it
// is untouched. On any failure the old file stays as it was. "" or why not.
std::string refreshFromCarriedImage(const fs::path &db, const fs::path &carriedDir) {
    // Named as the writer's temporaries are (".data.dll.XXXXXX"), so the sweep
    // at start removes one a killed refresh left behind.
    char suffix[16];
    std::snprintf(suffix, sizeof suffix, "%06x", static_cast<unsigned>(getpid()) & 0xFFFFFFu);
    const fs::path fresh = db.parent_path() / ("." + db.filename().string() + "." + suffix);
    std::error_code ec;
    std::string err;
    if (!unpackMainImage(carriedDir, fresh, &err)) {
        fs::remove(fresh, ec);
        return "无法写出新版的主数据库：" + err;
    }
    bool ok = false;
    {
        auto old = store::Connection::open(db, false, &err);
        auto next = store::MainDb::open(fresh, &err);
        ok = old && next && copyFavorites(*old, *next);
    }
    if (ok) fs::rename(fresh, db, ec);
    if (!ok || ec) {
        fs::remove(fresh, ec);
        return "无法把自选列表移入新版的主数据库" + (err.empty() ? std::string() : "（" + err + "）");
    }
    return {};
}

// Makes `workspace` usable: for the fallback a private folder; then data/
// and the probe file data/1.txt. False when the base cannot be written.
bool setUpWorkspace(const fs::path &workspace, bool privateFolder, std::string *why) {
    std::error_code ec;
    if (workspace.empty()) return false;
    if (privateFolder) {
        fs::create_directories(workspace.parent_path(), ec);
        if (!ensurePrivateDir(workspace, why)) return false;
    }
    fs::create_directories(workspace / "data", ec);
    if (!writeFileAtomically(workspace / "data" / "1.txt", {}, why, false)) return false;
    writeAll(workspace / kWorkspaceMarker, {});
    return true;
}

} // namespace

fs::path WorkspaceOptions::primaryWorkspace() const {
    if (primaryBase.empty() || !primaryBase.is_absolute()) return {};
    return primaryBase / "zudora";
}

fs::path WorkspaceOptions::fallbackWorkspace() const {
    if (fallbackBase.empty() || !fallbackBase.is_absolute()) return {};
    return fallbackBase / ("zudora-" + std::to_string(geteuid()));
}

namespace {

// Whether a start could make the workspace at `primary` (absent so far): its
// nearest existing folder can be written into.
bool couldMakeWorkspace(const fs::path &primary) {
    std::error_code ec;
    fs::path p = primary;
    while (!fs::exists(fs::symlink_status(p, ec)) && p.has_relative_path()) p = p.parent_path();
    return fs::is_directory(p, ec) && ::access(p.c_str(), W_OK | X_OK) == 0;
}

} // namespace

fs::path existingWorkspace(const WorkspaceOptions &opt) {
    std::error_code ec;
    const fs::path primary = opt.primaryWorkspace(), fallback = opt.fallbackWorkspace();
    if (!primary.empty() && fs::is_directory(primary / "data", ec)) return primary;
    // The workbench's rule: the primary base whenever it can be written; a
    // fallback left from an earlier start would not be what it shows.
    if (!primary.empty() && couldMakeWorkspace(primary)) return {};
    // The fallback lies in the shared temporary folder: only a private one is trusted.
    if (!fallback.empty() && ensurePrivateDir(fallback, nullptr, false) && fs::is_directory(fallback / "data", ec))
        return fallback;
    return {};
}

bool isWorkspaceFolder(const fs::path &dir) {
    std::error_code ec;
    if (dir.empty() || fs::is_symlink(dir, ec) || !fs::is_directory(dir, ec)) return false;
    return fs::exists(dir / kWorkspaceMarker, ec) ||
           (fs::exists(dir / "data" / "1.txt", ec) && fs::exists(dir / "data" / "data.dll", ec));
}

WorkspaceOptions WorkspaceOptions::defaults() {
    WorkspaceOptions o;
    if (const char *h = std::getenv("ZUDORA_HOME"); h && *h)
        o.primaryBase = h;
    else if (const char *x = std::getenv("XDG_DATA_HOME"); x && *x)
        o.primaryBase = x;
    else if (const char *home = std::getenv("HOME"); home && *home)
        o.primaryBase = fs::path(home) / ".local" / "share";
    std::error_code ec;
    o.fallbackBase = fs::temp_directory_path(ec);
    o.programDir = zudora::programDir();
    o.carriedDir = programDataDir();
    return o;
}

std::string prepareWorkspaceFiles(AppState &state, const WorkspaceOptions &opt) {
    std::error_code ec;
    const fs::path primary = opt.primaryWorkspace();
    const fs::path fallback = opt.fallbackWorkspace();
    const fs::path marker = opt.programDir / "run.ini";
    std::string problem;
    std::vector<fs::path> kept;
    if (opt.reset || (!opt.ignoreResetMarker && fs::exists(marker, ec))) {
        if (!opt.ignoreResetMarker) fs::remove(marker, ec);
        // Only folders this program made are deleted; the favorites move on.
        for (const fs::path &w : {primary, fallback}) {
            if (!isWorkspaceFolder(w) || (w == fallback && !ensurePrivateDir(w, nullptr, false))) continue;
            if (fs::path backup = keepFavorites(w, static_cast<int>(kept.size())); !backup.empty())
                kept.push_back(backup);
            fs::remove_all(w, ec);
        }
    }
    std::string why, note;
    if (setUpWorkspace(primary, false, &why)) {
        state.workspace = primary;
        state.primaryBase = true;
    } else if (std::string fallbackWhy; setUpWorkspace(fallback, true, &fallbackWhy)) {
        // The probe: a primary base we cannot write into is passed over, and
        // the user is told (the favorites and settings there are not these).
        state.workspace = fallback;
        state.primaryBase = false;
        note = primary.empty() ? "没有可用的主工作区位置（未设置 HOME），本次使用临时工作区 " + fallback.string() +
                                     "，其中的自选列表和设置可能随临时文件夹一起被清除。"
                               : "主工作区 " + primary.string() + " 无法写入（" + why + "），本次使用临时工作区 " +
                                     fallback.string() + "：这里的自选列表和设置与主工作区的不同。";
    } else {
        state.workspace = primary.empty() ? fallback : primary;
        state.primaryBase = !primary.empty();
        // Both reasons: the primary's is usually the one to mend (a full disk).
        problem = "无法建立工作区：" + why + (why.empty() || fallbackWhy.empty() ? "" : "；") + fallbackWhy;
        state.preparationProblem = problem;
        return problem;
    }
    // Temporary files left by a killed write (a page, the settings file, a
    // favorite's page) are swept; a younger one may be another instance's
    // write in progress.
    for (const fs::path &dir : {state.dataDir(), state.dataDir() / "自选列表"})
        sweepStaleTemporaryFiles(dir, std::chrono::minutes(10));
    // An empty file (left by an earlier version on a full disk) counts as absent.
    auto absent = [&](const fs::path &f) { return !fs::exists(f, ec) || fs::file_size(f, ec) == 0; };
    state.carriedDir = opt.carriedDir;
    state.fullDatabaseCheck = opt.fullDatabaseCheck;
    if (absent(state.mainDbPath())) {
        std::string err;
        if (!unpackMainImage(opt.carriedDir, state.mainDbPath(), &err)) problem = "无法写出主数据库：" + err;
    }
    const fs::path article = state.dataDir() / "姓氏起源.htm";
    if (problem.empty() && absent(article)) {
        std::string err;
        const fs::path carried = opt.carriedDir / "姓氏起源.htm";
        if (!fs::exists(carried, ec))
            problem = "找不到随程序提供的文件 " + carried.string();
        else if (!writeFileAtomically(article, gbk::G(readAll(carried)), &err))
            problem = "无法写出 姓氏起源.htm：" + err;
    }
    for (const fs::path &backup : kept) {
        if (problem.empty() || fs::exists(state.mainDbPath(), ec))
            problem += restoreFavorites(backup, state.workspace);
        else
            problem += "原来的自选列表保存在 " + backup.string() + "。";
    }
    if (!note.empty()) problem = note + (problem.empty() ? "" : "\n" + problem);
    state.preparationProblem = problem;
    return problem;
}

namespace {

// What tells one file from another and a changed file from itself: device, inode,
// size and the times of the last change of contents and of the inode ("" when absent).
std::string fileIdentity(const fs::path &p) {
    struct stat st;
    if (::stat(p.c_str(), &st) != 0) return {};
    char buf[160];
    std::snprintf(buf, sizeof buf, "%llu:%llu:%lld:%lld.%09ld:%lld.%09ld", static_cast<unsigned long long>(st.st_dev),
                  static_cast<unsigned long long>(st.st_ino), static_cast<long long>(st.st_size),
                  static_cast<long long>(st.st_mtim.tv_sec), st.st_mtim.tv_nsec,
                  static_cast<long long>(st.st_ctim.tv_sec), st.st_ctim.tv_nsec);
    return buf;
}

const std::vector<std::string> &referenceTables() {
    static const std::vector<std::string> all(std::begin(store::kReferenceTables), std::end(store::kReferenceTables));
    return all;
}

} // namespace

void startEarlyReferenceCheck(AppState &state, const WorkspaceOptions &opt) {
    std::error_code ec;
    if (opt.reset || opt.fullDatabaseCheck || (!opt.ignoreResetMarker && fs::exists(opt.programDir / "run.ini", ec)))
        return;
    const fs::path w = existingWorkspace(opt);
    if (w.empty()) return;
    const fs::path file = w / "data" / "data.dll";
    std::string identity = fileIdentity(file);
    if (identity.empty() || !fs::exists(opt.carriedDir / "data.digest", ec)) return;
    state.earlyCheck.file = file;
    state.earlyCheck.identity = std::move(identity);
    state.earlyCheck.problem = std::async(std::launch::async, [file, carried = opt.carriedDir] {
        std::string error;
        auto db = store::MainDb::open(file, &error);
        // An earlier version's database is brought up to date first; the main
        // thread then checks the new file itself.
        if (!db || mainDatabaseIsOutdated(*db, carried)) return std::optional<std::string>();
        return std::optional<std::string>(checkMainDatabase(*db, carried, referenceTables(), false));
    });
}

StartupResult openDatabases(AppState &state) {
    StartupResult r;
    std::string error;
    // The cause found while writing the files (a full disk, a missing image)
    // says more than the failure to open what could not be written.
    std::error_code ec;
    if (!state.preparationProblem.empty() && !fs::exists(state.mainDbPath(), ec)) {
        r.message = state.preparationProblem;
        return r;
    }
    state.mainDb = store::MainDb::open(state.mainDbPath(), &error);
    // A database of an earlier version's image is brought up to this one's
    // (favorites kept) before it is checked: its tables differ by design.
    if (state.mainDb && mainDatabaseIsOutdated(*state.mainDb, state.carriedDir)) {
        state.mainDb.reset();
        const std::string why = refreshFromCarriedImage(state.mainDbPath(), state.carriedDir);
        if (!why.empty()) state.preparationProblem += (state.preparationProblem.empty() ? "" : "\n") + why;
        state.mainDb = store::MainDb::open(state.mainDbPath(), &error);
    }
    // The reference tables against the digests carried with the image: a
    // changed row shows there, where a page check sees nothing. Reading the
    // three tables costs a fraction of a check of every page, which runs only
    // when asked for, when no digests are carried, or to say more about a
    // table that differs.
    if (state.mainDb) {
        const bool full = state.fullDatabaseCheck || !fs::exists(state.carriedDir / "data.digest", ec);
        // The check begun while the window was built answers for the file it read,
        // when that is still the one opened here and it could answer at all.
        std::optional<std::string> early;
        if (auto &e = state.earlyCheck; e.problem.valid()) {
            std::optional<std::string> found = e.problem.get();
            if (!full && found && e.file == state.mainDbPath() && fileIdentity(e.file) == e.identity)
                early = std::move(found);
        }
        error = early ? *early : checkMainDatabase(*state.mainDb, state.carriedDir, referenceTables(), full);
        if (!error.empty()) state.mainDb.reset();
    }
    if (!state.mainDb) {
        r.message = "无法打开主数据库 " + state.mainDbPath().string() + "（" + error +
                    "）。文件可能已损坏：请删除该文件后重新启动，或以 --reset-workspace 启动以重建工作区。";
        return r;
    }
    r.mainOpen = true;
    if (!store::createDatabase(state.workDbPath(), store::kWorkSchema, &error) ||
        !(state.workDb = store::WorkDb::open(state.workDbPath(), &error)) ||
        !store::probeWrite(state.workDb->connection(), &error)) {
        state.workDb.reset();
        r.message = "无法建立工作数据库 " + state.workDbPath().string() + "（" + error +
                    "）。请检查工作区文件夹 " + state.workspace.string() + " 是否可写。";
        return r;
    }
    r.workOpen = true;
    state.roundsPerRun = 400;
    r.message = state.preparationProblem;   // a note: a temporary workspace in use, where kept favorite pages lie
    return r;
}

bool mainDatabaseIsOutdated(store::MainDb &db, const fs::path &carriedDir) {
    const std::uint32_t stamp = carriedStamp(carriedDir);
    return stamp && store::readImageStamp(db.connection()) != stamp;
}

std::string checkMainDatabase(store::MainDb &db, const fs::path &carriedDir, const std::vector<std::string> &tables,
                              bool full) {
    std::string problem;
    const auto carried = store::CarriedDigests::read(carriedDir / "data.digest");
    if (!carried) full = true;   // missing or unreadable: every page instead
    if (carried) {
        const std::string t = store::firstDifferingTable(db.connection(), *carried, tables);
        if (!t.empty()) {
            problem = "表 " + t + " 与随程序提供的数据不符";
            full = true;
        }
    }
    std::string pages;
    if (full && !store::pagesAreSound(db.connection(), &pages))
        problem += (problem.empty() ? "" : "；") + pages;
    return problem;
}

std::string surnameOriginLookup(AppState &state, store::MainDb &db, const std::string &surname) {
    unsigned long long ticket = ++state.originTicket;
    std::string text = db.surnameOrigin(surname);
    state.publishSurnameOrigin(ticket, text);
    return text;
}

void startBackgroundOriginLookup(AppState &state, const std::string &surname) {
    unsigned long long ticket = ++state.originTicket;
    fs::path file = state.mainDbPath();
    if (state.originThread.joinable()) state.originThread.join();
    state.originThread = std::jthread([&state, file, surname, ticket] {
        auto db = store::MainDb::open(file);
        std::string text = db ? db->surnameOrigin(surname) : std::string();
        state.publishSurnameOrigin(ticket, std::move(text));
    });
}

bool requestWorkspaceReset(const fs::path &programDir) { return writeAll(programDir / "run.ini", {}); }

std::string workspaceResetWarning(const WorkspaceOptions &opt) {
    std::string where;
    for (const fs::path &w : {opt.primaryWorkspace(), opt.fallbackWorkspace()})
        if (isWorkspaceFolder(w)) where += "\n  " + w.string();
    if (where.empty()) where = "\n  " + opt.primaryWorkspace().string();
    return "下次启动时将删除并重建工作区：" + where +
           "\n\n删除的内容：保存的设置（zudora.ini）、生成的名字、写出的页面和主数据库。"
           "\n保留的内容：自选列表中的名字及其页面会移入新的工作区。\n\n确定要重建工作区吗？";
}

std::unique_ptr<store::MainDb> openMainDatabaseForTools(std::string *error) {
    auto opt = WorkspaceOptions::defaults();
    std::error_code ec;
    const std::vector<std::string> score(std::begin(store::kScoreTables), std::end(store::kScoreTables));
    // The workspace's database, unless it is of an earlier version's image
    // (the workbench brings it up to date at its next start): then the copy below.
    if (const fs::path w = existingWorkspace(opt); !w.empty() && fs::exists(w / "data" / "data.dll", ec))
        if (auto db = store::MainDb::open(w / "data" / "data.dll"); db && !mainDatabaseIsOutdated(*db, opt.carriedDir)) {
            // Scores read N81 and SC: a changed row there would change every score.
            const std::string why = checkMainDatabase(*db, opt.carriedDir, score, false);
            if (why.empty()) return db;
            if (error)
                *error = "主数据库 " + (w / "data" / "data.dll").string() + " 已损坏（" + why +
                         "）：请删除该文件后重新启动工作台，或以 --reset-workspace 启动以重建工作区。";
            return nullptr;
        }
    // No workspace yet: a private copy of the carried image, made once per version.
    const fs::path dir = toolCacheDir(error);
    if (dir.empty()) return nullptr;
    const fs::path copy = dir / "data.dll";
    const fs::path image = opt.carriedDir / "data.pak";
    // The copy is known by the digest of the image it was made from, kept
    // beside it: a new image, even one of the same size, is inflated again.
    // Several tools may start at once: each inflates into its own temporary
    // file and renames it into place, so none ever opens a half-written copy.
    // The copy is scratch: no disk sync. Without carried digests (an install
    // made before them) the unpacked size the image announces decides.
    const auto carried = store::CarriedDigests::read(opt.carriedDir / "data.digest");
    const fs::path stampFile = dir / "data.dll.digest";
    const std::string stamp = carried ? digestHex(carried->image) + "\n" : std::string();
    bool current = fs::is_regular_file(fs::symlink_status(copy, ec));
    if (current && carried) {
        current = fs::is_regular_file(fs::symlink_status(stampFile, ec)) && readAll(stampFile) == stamp;
    } else if (current) {
        char header[8] = {};
        std::ifstream(image, std::ios::binary).read(header, sizeof header);
        current = fs::file_size(copy, ec) == packedSize(std::string_view(header, sizeof header));
    }
    if (!current) {
        std::string why;
        fs::remove(stampFile, ec);
        if (!unpackFile(image, copy, &why, false)) {
            if (error) *error = why;
            return nullptr;
        }
        if (carried) writeFileAtomically(stampFile, stamp, nullptr, false);
    }
    auto db = store::MainDb::open(copy, error);
    if (db && carried) {
        if (std::string why = checkMainDatabase(*db, opt.carriedDir, score, false); !why.empty()) {
            // A damaged private copy is scratch: made again once from the image.
            db.reset();
            fs::remove(stampFile, ec);
            std::string unpackWhy;
            if (!unpackFile(image, copy, &unpackWhy, false)) {
                if (error) *error = unpackWhy;
                return nullptr;
            }
            writeFileAtomically(stampFile, stamp, nullptr, false);
            db = store::MainDb::open(copy, error);
            if (db && !(why = checkMainDatabase(*db, opt.carriedDir, score, false)).empty()) {
                if (error) *error = why;
                db.reset();
            }
        }
    }
    return db;
}

namespace {

// The record of a main database that passed the tools' checks: which file,
// in what state, against which carried digests, and its three-talent grades.
constexpr std::string_view kCheckedHeader = "zudora checked score tables 1\n";

std::string checkedRecord(const fs::path &file, const std::string &identity, std::uint64_t carried,
                          const std::vector<std::pair<std::string, std::string>> &grades) {
    std::string out(kCheckedHeader);
    out += "file " + file.string() + "\nidentity " + identity + "\ncarried " + digestHex(carried) + "\n";
    for (const auto &[title, jx] : grades) out += title + "\t" + jx + "\n";
    return out;
}

// The grades of a record that still answers for `file` as it is now; none
// when the record is missing, damaged, or of another file, state or image.
std::optional<std::vector<std::pair<std::string, std::string>>>
gradesOfRecord(std::string_view text, const fs::path &file, std::uint64_t carried) {
    if (!text.starts_with(kCheckedHeader)) return std::nullopt;
    text.remove_prefix(kCheckedHeader.size());
    auto line = [&text]() {
        const std::size_t nl = text.find('\n');
        if (nl == std::string_view::npos) return std::optional<std::string_view>();
        const std::string_view l = text.substr(0, nl);
        text.remove_prefix(nl + 1);
        return std::optional<std::string_view>(l);
    };
    const auto f = line(), id = line(), c = line();
    if (!f || !id || !c || *f != "file " + file.string() || *c != "carried " + digestHex(carried)) return std::nullopt;
    const std::string identity = fileIdentity(file);
    if (identity.empty() || *id != "identity " + identity) return std::nullopt;
    std::vector<std::pair<std::string, std::string>> grades;
    while (const auto l = line()) {
        const std::size_t tab = l->find('\t');
        if (tab == std::string_view::npos) return std::nullopt;
        grades.emplace_back(std::string(l->substr(0, tab)), std::string(l->substr(tab + 1)));
    }
    if (grades.empty() || !text.empty()) return std::nullopt;
    return grades;
}

} // namespace

std::shared_ptr<const naming::ThreeTalentTable> threeTalentsForTools(std::string *error, std::chrono::nanoseconds settled) {
    const auto opt = WorkspaceOptions::defaults();
    const std::optional<std::string> carriedText = tsv::readFile(opt.carriedDir / "data.digest");
    const fs::path dir = toolCacheDir();
    const fs::path recordFile = dir.empty() ? fs::path() : dir / "checked-score-tables";
    const std::uint64_t carried = carriedText ? digest64(carriedText->data(), carriedText->size()) : 0;
    // The file openMainDatabaseForTools would open first: the workspace's, else the private copy.
    std::error_code ec;
    const fs::path w = existingWorkspace(opt);
    fs::path first;
    if (!w.empty() && fs::exists(w / "data" / "data.dll", ec)) first = w / "data" / "data.dll";
    else if (!dir.empty()) first = dir / "data.dll";
    if (carriedText && !first.empty())
        if (const auto text = tsv::readFile(recordFile))
            if (auto grades = gradesOfRecord(*text, first, carried))
                return naming::ThreeTalentTable::fromGrades(std::move(*grades));

    // Checked now. A file changed during or after the check has a change time
    // at least that of the check's start (within the file system's clock
    // step), so only a file last changed `settled` before it is recorded.
    const auto checkStart = std::chrono::system_clock::now();
    auto db = openMainDatabaseForTools(error);
    if (!db) return nullptr;
    auto grades = db->threeTalentGrades();
    const fs::path file = db->connection().file();
    db.reset();
    struct stat st;
    if (carriedText && !recordFile.empty() && file == first && ::stat(file.c_str(), &st) == 0) {
        const std::chrono::system_clock::time_point changed(std::chrono::duration_cast<std::chrono::system_clock::duration>(
            std::chrono::seconds(st.st_ctim.tv_sec) + std::chrono::nanoseconds(st.st_ctim.tv_nsec)));
        if (changed + settled < checkStart)
            writeFileAtomically(recordFile, checkedRecord(file, fileIdentity(file), carried, grades), nullptr, false);
    }
    return naming::ThreeTalentTable::fromGrades(std::move(grades));
}

} // namespace zudora
