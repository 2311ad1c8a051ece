// Where the program finds what it carries, and where it keeps its own
// private scratch files.
#pragma once
#include <filesystem>
#include <string>

namespace zudora {

// Folder of the running executable.
std::filesystem::path programDir();

// The data the program carries: $ZUDORA_DATA_DIR when set, else
// programDataDirFor(programDir()).
std::filesystem::path programDataDir();

// For programs in `exeDir`: exeDir/data when it is a folder (the build tree,
// a copied folder), else the installed data folder of the prefix
// (<prefix>/share/zudora beside <prefix>/bin), else exeDir/data.
std::filesystem::path programDataDirFor(const std::filesystem::path &exeDir);

// Private folder of scratch files (the command line's database copy, the
// dictionary's character page): $XDG_CACHE_HOME/zudora, else
// ~/.cache/zudora, else a private folder zudora-cli-<uid> in the temporary
// folder, each checked with ensurePrivateDir() on every call. Empty (with a
// UTF-8 reason in `error`) when none can be used safely.
std::filesystem::path toolCacheDir(std::string *error = nullptr);

} // namespace zudora
