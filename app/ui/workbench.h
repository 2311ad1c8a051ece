// The composition root of the workbench: creates the main window over the
// process-wide state and installs the behaviour of every tool onto it.
#pragma once
#include <memory>

#include "app/ui/main_window.h"

namespace zudora::ui {

std::unique_ptr<MainWindow> createWorkbench(AppState &state, WorkspaceOptions options);

} // namespace zudora::ui
