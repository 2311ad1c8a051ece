#include "app/ui/workbench.h"

namespace zudora::ui {

std::unique_ptr<MainWindow> createWorkbench(AppState &state, WorkspaceOptions options) {
    auto w = std::make_unique<MainWindow>(state, std::move(options));
    return w;
}

} // namespace zudora::ui
