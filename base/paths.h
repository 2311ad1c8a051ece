// Where the program finds what it carries.
#pragma once
#include <filesystem>

namespace zudora {

// Folder of the running executable.
std::filesystem::path programDir();

// Data the build placed beside the executables: programDir()/data, or
// $ZUDORA_DATA_DIR when set.
std::filesystem::path programDataDir();

} // namespace zudora
