#include "app/ui/workbench.h"

#include "app/ui/list_actions.h"
#include "generation/ui/generation_actions.h"
#include "generation/ui/name_tools.h"
#include "naming/ui/score_window.h"

namespace zudora::ui {

std::unique_ptr<MainWindow> createWorkbench(AppState &state, WorkspaceOptions options) {
    auto w = std::make_unique<MainWindow>(state, std::move(options));
    installGenerationActions(*w);
    installListActions(*w);
    installScoreActions(*w);
    installNameTools(*w);
    return w;
}

} // namespace zudora::ui
