// The actions every result list shares: double-click scores a name, the right
// mouse button opens the floating panel 图片框1, and the panel and the menu
// 右键菜单 score, copy and collect the picked name. Also 按钮1 ("复制名字") of
// the star page and the 按钮4 message.
#pragma once
#include <QString>
#include <optional>
#include <string>

class QAbstractItemView;

namespace zudora::ui {

class MainWindow;

void installListActions(MainWindow &w);

// Where the shared actions take their name from.
struct PickedList {
    QAbstractItemView *view = nullptr;
    int column = 0;
};

// The list the shared actions work on: an open super-auspicious window, else an
// open super-screening window, else (only when withAttributeView) an open
// attribute window, else the list of the shown page (5, 6, 7 or 9).
PickedList pickList(MainWindow &w, bool withAttributeView);

// The text of the list's really selected row in `column` (empty when no row
// is selected, even if the view still keeps a current row).
QString selectedRowText(const PickedList &list);

// The row-picking rule as a GBK name; nullopt when no list applies.
std::optional<std::string> pickName(MainWindow &w, bool withAttributeView);

// Column 0 of every row of the star list, each followed by "\r\n".
QString starListText(MainWindow &w);

} // namespace zudora::ui
