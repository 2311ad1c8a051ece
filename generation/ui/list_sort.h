// Reordering a filled result list by the text of one column.
#pragma once
#include <Qt>

class QTreeWidget;

namespace zudora::ui {

// Orders the rows of `list` by the text of column `column` (0-based): as
// numbers when every non-empty cell of the column is a number (序号, 评分,
// counts, stroke sums), else in pinyin order of the Chinese text (ICU's
// Chinese collation, the same on every machine); rows with equal keys keep
// their order either way. Each row moves whole: every cell text, icon, check
// state and stored value stays with it. Returns false and leaves the list as
// it was when it has no rows, when the column does not exist, or when the
// list sorts itself.
bool SortListByColumn(QTreeWidget *list, int column, Qt::SortOrder order = Qt::AscendingOrder);

// Sorting by a click on a column title: the first click on a column orders it
// ascending, the next click on the same column reverses the order; the title
// shows the order.
void SortOnHeaderClicks(QTreeWidget *list);

} // namespace zudora::ui
