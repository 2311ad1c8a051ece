#include "generation/ui/list_sort.h"

#include <QCollator>
#include <QHeaderView>
#include <QLocale>
#include <QTreeWidget>
#include <algorithm>
#include <optional>
#include <vector>

namespace zudora::ui {
namespace {

std::optional<double> numberIn(const QString &text) {
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    return ok ? std::optional<double>(v) : std::nullopt;
}

// True when every non-empty cell of the column reads as a number (and one
// does at least).
bool numericColumn(const std::vector<QTreeWidgetItem *> &items, int column) {
    bool any = false;
    for (auto *item : items) {
        const QString text = item->text(column).trimmed();
        if (text.isEmpty()) continue;
        if (!numberIn(text)) return false;
        any = true;
    }
    return any;
}

} // namespace

bool SortListByColumn(QTreeWidget *list, int column, Qt::SortOrder order) {
    if (!list || list->topLevelItemCount() == 0 || column < 0 || column >= list->columnCount() ||
        list->isSortingEnabled())
        return false;
    std::vector<QTreeWidgetItem *> items;
    items.reserve(list->topLevelItemCount());
    while (list->topLevelItemCount() > 0) items.push_back(list->takeTopLevelItem(0));

    const bool descending = order == Qt::DescendingOrder;
    if (numericColumn(items, column)) {
        // Empty cells go last whichever way the numbers run.
        struct Row { std::optional<double> key; QTreeWidgetItem *item; };
        std::vector<Row> rows;
        rows.reserve(items.size());
        for (auto *item : items) rows.push_back({numberIn(item->text(column)), item});
        std::stable_sort(rows.begin(), rows.end(), [descending](const Row &a, const Row &b) {
            if (!a.key || !b.key) return a.key.has_value() && !b.key.has_value();
            return descending ? *b.key < *a.key : *a.key < *b.key;
        });
        for (std::size_t i = 0; i < rows.size(); ++i) items[i] = rows[i].item;
    } else {
        QCollator collator(QLocale(QLocale::Chinese, QLocale::China));
        collator.setNumericMode(false);
        struct Row { QCollatorSortKey key; QTreeWidgetItem *item; };
        std::vector<Row> rows;
        rows.reserve(items.size());
        for (auto *item : items) rows.push_back({collator.sortKey(item->text(column)), item});
        std::stable_sort(rows.begin(), rows.end(), [descending](const Row &a, const Row &b) {
            return descending ? b.key.compare(a.key) < 0 : a.key.compare(b.key) < 0;
        });
        for (std::size_t i = 0; i < rows.size(); ++i) items[i] = rows[i].item;
    }
    list->addTopLevelItems(QList<QTreeWidgetItem *>(items.begin(), items.end()));
    return true;
}

void SortOnHeaderClicks(QTreeWidget *list) {
    QHeaderView *header = list->header();
    header->setSectionsClickable(true);
    QObject::connect(header, &QHeaderView::sectionClicked, list, [list, header](int column) {
        // The indicator remembers the last order; it shows only once the user
        // has sorted.
        const bool again = header->isSortIndicatorShown() && header->sortIndicatorSection() == column;
        const Qt::SortOrder order =
            again && header->sortIndicatorOrder() == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
        if (!SortListByColumn(list, column, order)) return;
        header->setSortIndicator(column, order);
        header->setSortIndicatorShown(true);
    });
}

} // namespace zudora::ui
