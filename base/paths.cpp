#include "base/paths.h"

#include <cstdlib>
#include <system_error>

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
    return programDir() / "data";
}

} // namespace zudora
