// Sorting a result list by one column: rows move whole, equal keys keep their
// order, and lists that cannot be sorted are left alone.
#include <QTest>
#include <QTreeWidget>

#include "generation/ui/list_sort.h"

using zudora::ui::SortListByColumn;

class ListSortTest : public QObject {
    Q_OBJECT
    static QTreeWidgetItem *row(QTreeWidget &t, const char *a, const char *b, int value) {
        auto *it = new QTreeWidgetItem(&t, QStringList{QString::fromUtf8(a), QString::fromUtf8(b)});
        it->setData(0, Qt::UserRole, value);
        it->setCheckState(0, value % 2 ? Qt::Checked : Qt::Unchecked);
        return it;
    }
private slots:
    void ordersByPinyinAndKeepsRowsWhole() {
        QTreeWidget t;
        t.setColumnCount(2);
        row(t, "1", "中吉", 1);
        row(t, "2", "大吉", 2);
        row(t, "3", "凶", 3);
        row(t, "4", "大吉", 4);
        QVERIFY(SortListByColumn(&t, 1));
        QStringList keys, firsts;
        for (int i = 0; i < t.topLevelItemCount(); ++i) {
            keys << t.topLevelItem(i)->text(1);
            firsts << t.topLevelItem(i)->text(0);
        }
        // dà, dà, xiōng, zhōng; the two 大吉 rows keep their order.
        QCOMPARE(firsts, (QStringList{"2", "4", "3", "1"}));
        auto *top = t.topLevelItem(0);
        QCOMPARE(top->data(0, Qt::UserRole).toInt(), 2);
        QCOMPARE(top->checkState(0), Qt::Unchecked);
        QCOMPARE(t.topLevelItem(2)->checkState(0), Qt::Checked);
    }
    void refusals() {
        QTreeWidget empty;
        empty.setColumnCount(2);
        QVERIFY(!SortListByColumn(&empty, 0));
        QTreeWidget t;
        t.setColumnCount(2);
        row(t, "1", "b", 1);
        QVERIFY(!SortListByColumn(&t, 2));
        QVERIFY(!SortListByColumn(&t, -1));
        QVERIFY(SortListByColumn(&t, 1));   // one row: sorted, unchanged
        QCOMPARE(t.topLevelItemCount(), 1);
        t.setSortingEnabled(true);
        QVERIFY(!SortListByColumn(&t, 0));
        QVERIFY(!SortListByColumn(nullptr, 0));
    }
};

QTEST_MAIN(ListSortTest)
#include "list_sort_test.moc"
