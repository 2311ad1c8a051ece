#include "app/skins.h"

#include <fstream>
#include <sstream>

#include "base/paths.h"

namespace zudora {

std::filesystem::path skinFile(int n, const std::filesystem::path &dir) {
    const auto base = dir.empty() ? programDataDir() / "skins" : dir;
    return base / ("skin" + std::to_string(n) + ".qss");
}

std::optional<std::string> readSkin(int n, const std::filesystem::path &dir) {
    if (n < 0 || n > kSkinCount) return std::nullopt;
    std::ifstream in(skinFile(n, dir), std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream s;
    s << in.rdbuf();
    if (!in.good() && !in.eof()) return std::nullopt;
    // The skins pad tool buttons for text; the icon-only buttons of Qt's own
    // file and print-preview dialogs are too small for that padding, which
    // left them blank squares.
    s << "\nQFileDialog QToolButton, QPrintPreviewDialog QToolButton { padding: 1px; }\n";
    return s.str();
}

} // namespace zudora
