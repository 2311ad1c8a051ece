// Saving a result list as a spreadsheet (the "导出名字" / "导出" buttons).
#pragma once
#include <QString>

#include "favorites/xls_writer.h"

class QTreeWidget;
class QProgressBar;
class QWidget;

namespace zudora::ui {

// The list's column titles and the texts of its rows, as exported.
favorites::SheetTable TableOfList(QTreeWidget *list);

// Writes every row of `list` (column titles as the header row) to `fileName`;
// the format follows the extension (.xls, .xlsx, .csv). Drives `progress`
// when given. Returns true when the file was written; otherwise `error`
// (when given) says why.
bool ExportListToExcel(QTreeWidget *list, const QString &fileName, QProgressBar *progress,
                       QString *error = nullptr);

// The whole export button: asks for a file with the save dialog of `parent`,
// exports with `progress` shown, reports "导出成功！" or the reason it failed,
// and hides `progress` again. A cancelled dialog shows nothing.
void ExportListWithDialog(QWidget *parent, QTreeWidget *list, QProgressBar *progress);

} // namespace zudora::ui
