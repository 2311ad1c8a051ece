#include "base/paths.h"

#include <cstdlib>
#include <system_error>
#include <unistd.h>

#include "base/atomic_file.h"

namespace zudora {

std::filesystem::path programDir() {
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return std::filesystem::current_path();
    return exe.parent_path();
}

std::filesystem::path programDataDir() {
    if (const char *env = std::getenv("ZUDORA_DATA_DIR"); env && *env)
        return env;
    return programDataDirFor(programDir());
}

std::filesystem::path programDataDirFor(const std::filesystem::path &exeDir) {
    namespace fs = std::filesystem;
    std::error_code ec;
    // The build tree and a copied folder keep the data beside the programs.
    if (fs::is_directory(exeDir / "data", ec)) return exeDir / "data";
#ifdef ZUDORA_DATA_FROM_BIN
    // An installed prefix: <prefix>/bin and <prefix>/share/zudora.
    if (const fs::path installed = (exeDir / ZUDORA_DATA_FROM_BIN).lexically_normal(); fs::is_directory(installed, ec))
        return installed;
#endif
    return exeDir / "data";
}

std::filesystem::path toolCacheDir(std::string *error) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path cache;
    if (const char *x = std::getenv("XDG_CACHE_HOME"); x && *x && fs::path(x).is_absolute())
        cache = fs::path(x) / "zudora";
    else if (const char *home = std::getenv("HOME"); home && *home && fs::path(home).is_absolute())
        cache = fs::path(home) / ".cache" / "zudora";
    if (!cache.empty()) {
        fs::create_directories(cache.parent_path(), ec);
        if (ensurePrivateDir(cache, nullptr)) return cache;
    }
    // No private cache: a folder of the shared temporary folder that only
    // this user can enter, checked on every use.
    const fs::path tmp = fs::temp_directory_path(ec);
    if (ec || !tmp.is_absolute()) {
        if (error) *error = "没有可用的缓存文件夹";
        return {};
    }
    const fs::path dir = tmp / ("zudora-cli-" + std::to_string(geteuid()));
    if (!ensurePrivateDir(dir, error)) return {};
    return dir;
}

} // namespace zudora
