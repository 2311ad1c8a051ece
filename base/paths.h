// Where the program finds what it carries, and where it keeps its own
// private scratch files.
#pragma once
#include <filesystem>
#include <string>

namespace zudora {

// Folder of the running executable.
std::filesystem::path programDir();

// Data the build placed beside the executables: programDir()/data, or
// $ZUDORA_DATA_DIR when set.
std::filesystem::path programDataDir();

// Private folder of scratch files (the command line's database copy, the
// dictionary's character page): $XDG_CACHE_HOME/zudora, else
// ~/.cache/zudora, else a private folder zudora-cli-<uid> in the temporary
// folder, each checked with ensurePrivateDir() on every call. Empty (with a
// UTF-8 reason in `error`) when none can be used safely.
std::filesystem::path toolCacheDir(std::string *error = nullptr);

} // namespace zudora
