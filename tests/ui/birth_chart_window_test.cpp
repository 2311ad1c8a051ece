// The birth-chart window: report, counts, the lacking label and its twin.
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QtTest>

#include "calendar/ui/birth_chart_window.h"

class BirthChartWindowTest : public QObject {
    Q_OBJECT

    static QStringList rows(const QListWidget *list) {
        QStringList out;
        for (int i = 0; i < list->count(); ++i) out << list->item(i)->text();
        return out;
    }

private slots:
    void lackingElements() {
        BirthChartWindow w(zudora::cal::DateTime{2012, 5, 1, 8, 30, 0});
        w.show();
        QCOMPARE(w.windowTitle(), QStringLiteral("生辰八字"));
        auto *lacking = w.findChild<QLabel *>("标签_五行");
        auto *complete = w.findChild<QLabel *>("标签_五行1");
        auto *list = w.findChild<QListWidget *>("列表框_五行");
        auto *report = w.findChild<QPlainTextEdit *>("编辑框_分析");
        auto *zodiac = w.findChild<QPlainTextEdit *>("编辑框_姓");
        QVERIFY(lacking && complete && list && report && zodiac);
        QCOMPARE(lacking->text(), QStringLiteral("五行缺： 金 火"));
        QVERIFY(lacking->isVisible());
        QVERIFY(!complete->isVisible());
        QCOMPARE(rows(list), (QStringList{"--------", "【金】0", "【木】2", "【水】2", "【火】0", "【土】4", "--------"}));
        QCOMPARE(list->currentRow(), 4);
        QVERIFY(report->toPlainText().contains(QStringLiteral("公历日期:2012年05月01日 08时\n农历日期:2012年4月11日 08时")));
        QVERIFY(report->toPlainText().contains(QStringLiteral("八字四柱:壬辰 甲辰 壬戌 甲辰")));
        QVERIFY(zodiac->toPlainText().contains(QStringLiteral("属相(生肖)：龙")));
        auto *chart = w.findChild<zudora::ui::ElementBarChart *>("五行柱状图");
        QVERIFY(chart && chart->isVisible());
        QCOMPARE(chart->counts(), (std::array<int, 5>{0, 2, 2, 0, 4}));
        const QImage shot = w.grab().toImage();
        QVERIFY(!shot.isNull());
        if (!qEnvironmentVariableIsEmpty("ZUDORA_SCREENSHOT")) shot.save(qEnvironmentVariable("ZUDORA_SCREENSHOT"));
    }

    void nothingLacking() {
        BirthChartWindow w(QStringLiteral("2012"), QStringLiteral("05"), QStringLiteral("12"), QStringLiteral("12"));
        w.show();
        QVERIFY(!w.findChild<QLabel *>("标签_五行")->isVisible());
        auto *complete = w.findChild<QLabel *>("标签_五行1");
        QVERIFY(complete->isVisible());
        QCOMPARE(complete->text(), QStringLiteral("   五行什么都不缺"));
        QCOMPARE(rows(w.findChild<QListWidget *>("列表框_五行")).mid(1, 5),
                 (QStringList{"【金】1", "【木】1", "【水】2", "【火】2", "【土】2"}));
    }

    // An empty or impossible date says why instead of "every element lacking".
    void unchartableDate() {
        BirthChartWindow w(zudora::cal::DateTime{0, 0, 0, 12, 0, 0});
        w.show();
        auto *lacking = w.findChild<QLabel *>("标签_五行");
        QVERIFY(lacking->isVisible());
        QVERIFY(!w.findChild<QLabel *>("标签_五行1")->isVisible());
        QVERIFY(lacking->text().startsWith(QStringLiteral("出生日期无效")));
        QCOMPARE(w.findChild<QListWidget *>("列表框_五行")->count(), 0);
        BirthChartWindow late(zudora::cal::DateTime{2049, 1, 1, 0, 0, 0});
        QVERIFY(late.findChild<QLabel *>("标签_五行")->text().startsWith(QStringLiteral("出生日期超出范围")));
    }
};

QTEST_MAIN(BirthChartWindowTest)
#include "birth_chart_window_test.moc"
