// Sorting a result list by one column: rows move whole, equal keys keep their
// order, numbers sort as numbers both ways, and lists that cannot be sorted
// are left alone.
#include <QHeaderView>
#include <QTest>
#include <QTreeWidget>

#include "generation/ui/list_sort.h"

using zudora::ui::SortListByColumn;
using zudora::ui::SortOnHeaderClicks;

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
    // Numbers sort as numbers both ways (not 10, 100, 2 as text would), rows
    // whole; empty cells last; one text cell makes the column text.
    void numericColumnsBothWays_data() {
        QTest::addColumn<QStringList>("cells");
        QTest::addColumn<int>("order");
        QTest::addColumn<QStringList>("expected");
        const auto asc = int(Qt::AscendingOrder), desc = int(Qt::DescendingOrder);
        QTest::newRow("up") << QStringList{"100", "2", "10"} << asc << QStringList{"2", "10", "100"};
        QTest::newRow("down") << QStringList{"100", "2", "10"} << desc << QStringList{"100", "10", "2"};
        QTest::newRow("scores") << QStringList{"71", "100", "85.5"} << asc << QStringList{"71", "85.5", "100"};
        QTest::newRow("empty last up") << QStringList{"", "10", "2"} << asc << QStringList{"2", "10", ""};
        QTest::newRow("empty last down") << QStringList{"2", "", "10"} << desc << QStringList{"10", "2", ""};
        QTest::newRow("text column") << QStringList{"10", "2", "x"} << asc << QStringList{"10", "2", "x"};
    }
    void numericColumnsBothWays() {
        QFETCH(QStringList, cells);
        QFETCH(int, order);
        QFETCH(QStringList, expected);
        QTreeWidget t;
        t.setColumnCount(2);
        for (int i = 0; i < cells.size(); ++i) row(t, cells[i].toUtf8().constData(), "", i);
        QVERIFY(SortListByColumn(&t, 0, Qt::SortOrder(order)));
        QStringList got;
        for (int i = 0; i < t.topLevelItemCount(); ++i) {
            auto *it = t.topLevelItem(i);
            got << it->text(0);
            const int was = cells.indexOf(it->text(0));
            QCOMPARE(it->data(0, Qt::UserRole).toInt(), was);
            QCOMPARE(it->checkState(0), was % 2 ? Qt::Checked : Qt::Unchecked);
        }
        QCOMPARE(got, expected);
    }
    // Header clicks: first ascending, the same header again descending, another
    // header ascending again.
    void headerClicksReverse() {
        QTreeWidget t;
        t.setColumnCount(2);
        for (const char *n : {"10", "1", "100", "2"}) row(t, n, n, 0);
        SortOnHeaderClicks(&t);
        auto column = [&](int c) {
            QStringList out;
            for (int i = 0; i < t.topLevelItemCount(); ++i) out << t.topLevelItem(i)->text(c);
            return out;
        };
        emit t.header()->sectionClicked(0);
        QCOMPARE(column(0), (QStringList{"1", "2", "10", "100"}));
        emit t.header()->sectionClicked(0);
        QCOMPARE(column(0), (QStringList{"100", "10", "2", "1"}));
        QCOMPARE(t.header()->sortIndicatorOrder(), Qt::DescendingOrder);
        emit t.header()->sectionClicked(1);
        QCOMPARE(column(1), (QStringList{"1", "2", "10", "100"}));
        emit t.header()->sectionClicked(0);
        QCOMPARE(column(0), (QStringList{"1", "2", "10", "100"}));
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
