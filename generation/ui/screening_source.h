// Which list a screening window screens: the names of the last generation run
// (the table 生成名字, shown on the high-score page) or the rows a result list
// of the main window shows (the combination page's). A window screens the
// list of the page it was opened from.
#pragma once
#include <QString>
#include <vector>

#include "store/catalogue.h"

namespace zudora::ui {

class MainWindow;

// The combination page's list, the one list besides the last run a screening reads.
inline constexpr const char *kCombinationList = "超级列表框组合模式";

struct ScreeningSource {
    QString list;   // objectName of a main-window list; empty: the last generation run

    // The source for a window opened from the page the main window shows now.
    static ScreeningSource ofCurrentPage(MainWindow &w);
    bool operator==(const ScreeningSource &) const = default;

    // The rows to screen, in the order the user sees them (the last run:
    // lowest score first).
    std::vector<store::NameRecord> rows(MainWindow &w) const;
    // What the window says about its source: "筛选对象：…（共 N 个名字）", or,
    // with no rows, that there is nothing to screen yet and how to get some.
    QString describe(std::size_t rowCount) const;
};

} // namespace zudora::ui
