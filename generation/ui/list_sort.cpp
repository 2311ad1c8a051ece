#include "generation/ui/list_sort.h"

#include <QCollator>
#include <QLocale>
#include <QTreeWidget>
#include <algorithm>
#include <vector>

namespace zudora::ui {

bool SortListByColumn(QTreeWidget *list, int column) {
    if (!list || list->topLevelItemCount() == 0 || column < 0 || column >= list->columnCount() ||
        list->isSortingEnabled())
        return false;
    QCollator collator(QLocale(QLocale::Chinese, QLocale::China));
    collator.setNumericMode(false);
    struct Row { QCollatorSortKey key; QTreeWidgetItem *item; };
    std::vector<Row> rows;
    rows.reserve(list->topLevelItemCount());
    while (list->topLevelItemCount() > 0) {
        QTreeWidgetItem *item = list->takeTopLevelItem(0);
        rows.push_back({collator.sortKey(item->text(column)), item});
    }
    std::stable_sort(rows.begin(), rows.end(),
                     [](const Row &a, const Row &b) { return a.key.compare(b.key) < 0; });
    QList<QTreeWidgetItem *> items;
    items.reserve(static_cast<qsizetype>(rows.size()));
    for (auto &r : rows) items.append(r.item);
    list->addTopLevelItems(items);
    return true;
}

} // namespace zudora::ui
