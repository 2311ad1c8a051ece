#include "favorites/ui/list_export.h"

namespace zudora::ui {

// Placeholder until the workbook writer lands: nothing is written.
bool ExportListToExcel(QTreeWidget *, const QString &, QProgressBar *, QString *error) {
    if (error) *error = QStringLiteral("export not available");
    return false;
}

void ExportListWithDialog(QWidget *, QTreeWidget *, QProgressBar *) {}

} // namespace zudora::ui
