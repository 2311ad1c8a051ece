#include "app/workspace.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>
#include <unistd.h>

#include "base/gbk.h"
#include "base/packed_bytes.h"
#include "base/paths.h"
#include "store/schema.h"

namespace fs = std::filesystem;

namespace zudora {
namespace {

std::string readAll(const fs::path &p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

bool writeAll(const fs::path &p, const std::string &bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

} // namespace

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

void prepareWorkspaceFiles(AppState &state, const WorkspaceOptions &opt) {
    std::error_code ec;
    const fs::path primary = opt.primaryBase / "zudora";
    const fs::path fallback = opt.fallbackBase / "zudora";
    const fs::path marker = opt.programDir / "run.ini";
    if (opt.reset || fs::exists(marker, ec)) {
        fs::remove(marker, ec);
        fs::remove_all(primary, ec);
        fs::remove_all(fallback, ec);
    }
    fs::create_directories(primary / "data", ec);
    state.workspace = primary;
    state.primaryBase = true;
    // The probe: a base we cannot write into is passed over without a word.
    bool probeOk = !opt.primaryBase.empty() && writeAll(primary / "data" / "1.txt", {});
    if (!probeOk) {
        fs::create_directories(fallback / "data", ec);
        state.workspace = fallback;
        state.primaryBase = false;
        writeAll(fallback / "data" / "1.txt", {});
    }
    if (!fs::exists(state.mainDbPath(), ec))
        writeAll(state.mainDbPath(), unpackBytes(readAll(opt.carriedDir / "data.pak")));
    const fs::path article = state.dataDir() / "姓氏起源.htm";
    if (!fs::exists(article, ec)) {
        std::string html = readAll(opt.carriedDir / "姓氏起源.htm");
        writeAll(article, gbk::G(html));
    }
}

StartupResult openDatabases(AppState &state) {
    StartupResult r;
    std::string error;
    state.mainDb = store::MainDb::open(state.mainDbPath(), &error);
    if (!state.mainDb) {
        r.message = "无法打开主数据库 " + state.mainDbPath().string() + "（" + error +
                    "）。文件可能已损坏：请删除该文件后重新启动，或以 --reset-workspace 启动以重建工作区。";
        return r;
    }
    r.mainOpen = true;
    if (!store::createDatabase(state.workDbPath(), store::kWorkSchema, &error) ||
        !(state.workDb = store::WorkDb::open(state.workDbPath(), &error))) {
        r.message = "无法建立工作数据库 " + state.workDbPath().string() + "（" + error + "）。";
        return r;
    }
    r.workOpen = true;
    state.roundsPerRun = 400;
    return r;
}

std::string surnameOriginLookup(AppState &state, store::MainDb &db, const std::string &surname) {
    unsigned long long ticket = ++state.originTicket;
    std::string text = db.surnameOrigin(surname);
    if (state.originTicket.load() == ticket) state.setSurnameOriginText(text);
    return text;
}

void startBackgroundOriginLookup(AppState &state, const std::string &surname) {
    unsigned long long ticket = ++state.originTicket;
    fs::path file = state.mainDbPath();
    if (state.originThread.joinable()) state.originThread.join();
    state.originThread = std::jthread([&state, file, surname, ticket] {
        auto db = store::MainDb::open(file);
        std::string text = db ? db->surnameOrigin(surname) : std::string();
        if (state.originTicket.load() == ticket) state.setSurnameOriginText(text);
    });
}

bool requestWorkspaceReset(const fs::path &programDir) { return writeAll(programDir / "run.ini", {}); }

std::unique_ptr<store::MainDb> openMainDatabaseForTools(std::string *error) {
    auto opt = WorkspaceOptions::defaults();
    std::error_code ec;
    for (auto base : {opt.primaryBase, opt.fallbackBase}) {
        fs::path f = base / "zudora" / "data" / "data.dll";
        if (fs::exists(f, ec))
            if (auto db = store::MainDb::open(f)) return db;
    }
    // No workspace yet: a private copy of the carried image, made once per version.
    fs::path copy = opt.fallbackBase / ("zudora-cli-" + std::to_string(getuid())) / "data.dll";
    const fs::path image = opt.carriedDir / "data.pak";
    // The container's header tells the unpacked size: read and inflate the
    // image only when the private copy differs from it.
    char header[8] = {};
    std::ifstream(image, std::ios::binary).read(header, sizeof header);
    const std::uintmax_t size = packedSize(std::string_view(header, sizeof header));
    fs::create_directories(copy.parent_path(), ec);
    if (!fs::exists(copy, ec) || fs::file_size(copy, ec) != size) {
        // Several tools may start at once: each writes its own file and
        // renames it into place, so none ever opens a half-written copy.
        fs::path part = copy;
        part += "." + std::to_string(getpid());
        if (writeAll(part, unpackBytes(readAll(image)))) fs::rename(part, copy, ec);
        fs::remove(part, ec);
    }
    return store::MainDb::open(copy, error);
}

} // namespace zudora
