// Reordering a filled result list by the text of one column.
#pragma once

class QTreeWidget;

namespace zudora::ui {

// Orders the rows of `list` by the text of column `column` (0-based), in
// pinyin order of the Chinese text (ICU's Chinese collation, the same on every
// machine), rows with equal keys keeping their order. Each row moves whole:
// every cell text, icon, check state and stored value stays with it.
// Returns false and leaves the list as it was when it has no rows, when the
// column does not exist, or when the list sorts itself.
bool SortListByColumn(QTreeWidget *list, int column);

} // namespace zudora::ui
