/*
 * Turns a QTreeWidget's header and top-level rows into a SheetTable and hands it to
 * favorites::WriteTable, which reports rows done to an optional progress bar. ExportListWithDialog
 * is the entry point: it gets a file name from a save dialog, calls ExportListToExcel, shows the
 * outcome in a message box and hides the bar on every way out.
 */
#include "favorites/ui/list_export.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QProgressBar>
#include <QScopeGuard>
#include <QTreeWidget>

#include "favorites/table_export.h"

namespace zudora::ui {

// Only top-level items are read, so child items never reach the file; a null list gives a table
// with no titles and no rows.
favorites::SheetTable TableOfList(QTreeWidget *list) {
    favorites::SheetTable t;
    if (!list) return t;
    const int columns = list->columnCount();
    for (int c = 0; c < columns; ++c) t.titles.push_back(list->headerItem()->text(c).toStdString());
    t.rows.reserve(static_cast<std::size_t>(list->topLevelItemCount()));
    for (int r = 0; r < list->topLevelItemCount(); ++r) {
        const QTreeWidgetItem *item = list->topLevelItem(r);
        std::vector<std::string> row;
        row.reserve(static_cast<std::size_t>(columns));
        for (int c = 0; c < columns; ++c) row.push_back(item->text(c).toStdString());
        t.rows.push_back(std::move(row));
    }
    return t;
}

bool ExportListToExcel(QTreeWidget *list, const QString &fileName, QProgressBar *progress, QString *error) {
    if (!list) {
        if (error) *error = QString::fromUtf8("没有可导出的列表");
        return false;
    }
    const favorites::SheetTable table = TableOfList(list);
    const int rows = static_cast<int>(table.rows.size());
    if (progress) {
        // The maximum is at least 1 because a 0..0 range makes QProgressBar show a busy indicator,
        // so an empty list runs from 0 to 1.
        progress->setRange(0, std::max(rows, 1));
        progress->setValue(0);
    }
    favorites::ExportProgress step;
    if (progress)
        step = [progress, rows](std::size_t done) {
            // With no rows, any callback moves the bar to its maximum of 1; otherwise `done`
            // counts rows, which matches the range set above.
            progress->setValue(rows ? static_cast<int>(done) : 1);
        };
    std::string why;
    const bool ok = favorites::WriteTable(table, fileName.toStdString(), &why, step);
    // On success the bar ends at its maximum, however far the callbacks got.
    if (ok && progress) progress->setValue(progress->maximum());
    if (!ok && error) *error = QString::fromStdString(why);
    return ok;
}

void ExportListWithDialog(QWidget *parent, QTreeWidget *list, QProgressBar *progress) {
    QFileDialog dialog(parent, QString::fromUtf8("导出资料"));
    dialog.setObjectName("通用对话框1");
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    const QStringList filters{QString::fromUtf8("Excel 97-2003 工作簿 (*.xls)"),
                              QString::fromUtf8("Excel 工作簿 (*.xlsx)"),
                              QString::fromUtf8("CSV 文本，UTF-8 (*.csv)")};
    dialog.setNameFilters(filters);
    dialog.setDefaultSuffix("xls");
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;

    QString file = dialog.selectedFiles().first();
    // A name without one of the three extensions gets the chosen type's.
    const QString suffix = QFileInfo(file).suffix().toLower();
    if (suffix != "xls" && suffix != "xlsx" && suffix != "csv") {
        // indexOf gives -1 when the selected filter is not in the list, and max turns that into 0,
        // the .xls entry. For example, "a.txt" saved with the CSV filter becomes "a.txt.csv".
        const int type = std::max(0, static_cast<int>(filters.indexOf(dialog.selectedNameFilter())));
        file += QStringLiteral(".") + QStringList{"xls", "xlsx", "csv"}[type];
    }
    // The message boxes take the title of the parent's top-level window; with no parent the title
    // is empty.
    const QString title = parent ? parent->window()->windowTitle() : QString();
    // The bar shows while the file is written and its outcome is told, and
    // goes whichever way the export ends.
    if (progress) progress->show();
    const auto hide = qScopeGuard([progress] {
        if (progress) progress->hide();
    });
    QString error;
    if (ExportListToExcel(list, file, progress, &error))
        QMessageBox::information(parent, title, QString::fromUtf8("导出成功！"));
    else
        QMessageBox::warning(parent, title, QString::fromUtf8("导出失败：") + error);
}

} // namespace zudora::ui
