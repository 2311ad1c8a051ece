// The skins the workbench carries: the start skin (0) and the twelve skins of
// the skin window (1..12), Qt style sheets under <program>/data/skins/.
#pragma once
#include <filesystem>
#include <optional>
#include <string>

namespace zudora {

constexpr int kSkinCount = 12;   // skins 1..12; 0 is the start skin

// skinN.qss in `dir` (default: the program's data folder, skins/).
std::filesystem::path skinFile(int n, const std::filesystem::path &dir = {});
// The style sheet of skin n (UTF-8); nullopt when n is outside 0..12 or the
// file cannot be read.
std::optional<std::string> readSkin(int n, const std::filesystem::path &dir = {});

} // namespace zudora
