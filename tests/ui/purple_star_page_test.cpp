// The purple-star chart page: controls, the chart button, option reading and
// the refusal of a date that does not exist.
#include <QComboBox>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QGroupBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

#include "calendar/ui/purple_star_page.h"
#include "test_util.h"

class PurpleStarPageTest : public QObject {
  Q_OBJECT

  template <class T> static T *child(QWidget &w, const char *name) {
    return w.findChild<T *>(QString::fromUtf8(name));
  }

private slots:
  void controlsAndDefaults() {
    PurpleStarPage page;
    auto *year = child<QComboBox>(page, "组合框紫微斗数排盘1");
    auto *month = child<QComboBox>(page, "组合框紫微斗数排盘2");
    auto *day = child<QComboBox>(page, "组合框紫微斗数排盘3");
    auto *hour = child<QComboBox>(page, "组合框紫微斗数排盘4");
    QVERIFY(year && month && day && hour);
    QCOMPARE(year->count(), 150);
    QCOMPARE(year->itemText(0), QStringLiteral("1901"));
    QCOMPARE(year->itemText(149), QStringLiteral("2050"));
    QCOMPARE(year->currentText(), QStringLiteral("2013"));
    QCOMPARE(month->count(), 12);
    QCOMPARE(day->count(), 31);
    QCOMPARE(hour->count(), 24);
    QCOMPARE(hour->itemText(0), QStringLiteral("0"));
    for (int i = 1; i <= 10; ++i)
      QVERIFY2(child<QRadioButton>(page, ("单选框紫微斗数排盘" + std::to_string(i)).c_str()),
               std::to_string(i).c_str());
    QCOMPARE(child<QRadioButton>(page, "单选框紫微斗数排盘1")->text(), QStringLiteral("男命"));
    QCOMPARE(child<QRadioButton>(page, "单选框紫微斗数排盘6")->text(), QStringLiteral("极简盘(30颗星) "));
    QCOMPARE(child<QRadioButton>(page, "单选框紫微斗数排盘8")->text(), QStringLiteral("增长生十二运"));
    QVERIFY(child<QPlainTextEdit>(page, "编辑框紫微斗数排盘"));
  }

  void chartButtonFillsTheText() {
    PurpleStarPage page;
    page.setMinuteSource([] { return 7; });
    page.resize(1100, 700);
    auto *text = child<QPlainTextEdit>(page, "编辑框紫微斗数排盘");
    // The monospace chart font is loaded when the page first shows.
    QVERIFY(!text->font().fixedPitch());
    page.show();
    QVERIFY(text->font().fixedPitch());
    auto *ok = page.findChild<QPushButton *>(QString::fromUtf8("按钮紫微斗数排盘"));
    QVERIFY(ok);
    QCOMPARE(ok->text(), QStringLiteral("确定"));
    child<QComboBox>(page, "组合框紫微斗数排盘2")->setCurrentText("6");
    child<QComboBox>(page, "组合框紫微斗数排盘4")->setCurrentText("8");
    child<QComboBox>(page, "组合框紫微斗数排盘1")->setCurrentText("2012");
    QTest::mouseClick(ok, Qt::LeftButton);
    const QStringList lines = text->toPlainText().split('\n');
    QCOMPARE(lines.size(), 33);
    QVERIFY(text->toPlainText().contains(QStringLiteral("阳历　2012-06-01 08:07")));
    QVERIFY(text->toPlainText().contains(QStringLiteral("闰四月十二日")));
    // Every line is 90 columns in the chart's font.
    const QFontMetricsF fm(text->font());
    const qreal column = fm.horizontalAdvance(QLatin1Char('M'));
    if (QFontInfo(text->font()).family() == QStringLiteral("Noto Sans Mono CJK SC"))
      for (const QString &l : lines) QCOMPARE(fm.horizontalAdvance(l), 90 * column);
    page.grab().save(QDir::temp().filePath("purple_star_page.png"));
  }

  void optionsAreReadFromTheHighestDown() {
    PurpleStarPage page;
    QCOMPARE(page.chartDetail(), 3);
    QCOMPARE(page.starDetail(), 3);
    child<QRadioButton>(page, "单选框紫微斗数排盘5")->setChecked(true);
    child<QRadioButton>(page, "单选框紫微斗数排盘7")->setChecked(true);
    QCOMPARE(page.chartDetail(), 1);
    QCOMPARE(page.starDetail(), 0);
    // The minimal chart with no cycles: 长生 positions stay blank.
    page.setMinuteSource([] { return 0; });
    QVERIFY(page.buildChart());
    const QString t = child<QPlainTextEdit>(page, "编辑框紫微斗数排盘")->toPlainText();
    QVERIFY(t.contains(QStringLiteral("正空在　　傍空在")));
  }

  void impossibleDateIsRefused() {
    PurpleStarPage page;
    auto *text = child<QPlainTextEdit>(page, "编辑框紫微斗数排盘");
    QVERIFY(page.buildChart());
    const QString before = text->toPlainText();
    child<QComboBox>(page, "组合框紫微斗数排盘2")->setCurrentText("2");
    child<QComboBox>(page, "组合框紫微斗数排盘3")->setCurrentText("30");
    bool shown = true;
    const QStringList boxes = zudora::test::answeringMessageBoxes([&] { shown = page.buildChart(); });
    QVERIFY(!shown);
    QCOMPARE(boxes.size(), 1);
    // The chart shown is marked as the previous one, not taken for the new date.
    const QString marked = QStringLiteral("※ 所选日期不能排盘，下面仍是上一次的命盘（2013年1月1日0时，男命）\n") + before;
    QCOMPARE(text->toPlainText(), marked);
    // 2049 and 2050 are listed but lie beyond the calendar; the mark is not repeated.
    child<QComboBox>(page, "组合框紫微斗数排盘1")->setCurrentText("2050");
    child<QComboBox>(page, "组合框紫微斗数排盘3")->setCurrentText("1");
    QCOMPARE(zudora::test::answeringMessageBoxes([&] { shown = page.buildChart(); }).size(), 1);
    QVERIFY(!shown);
    QCOMPARE(text->toPlainText(), marked);
    // A good date again: the new chart, unmarked.
    child<QComboBox>(page, "组合框紫微斗数排盘1")->setCurrentText("2012");
    QVERIFY(page.buildChart());
    QVERIFY(!text->toPlainText().startsWith(QStringLiteral("※")));
    // Refused before any chart: nothing to mark.
    PurpleStarPage fresh;
    child<QComboBox>(fresh, "组合框紫微斗数排盘1")->setCurrentText("2050");
    QCOMPARE(zudora::test::answeringMessageBoxes([&] { shown = fresh.buildChart(); }).size(), 1);
    QVERIFY(child<QPlainTextEdit>(fresh, "编辑框紫微斗数排盘")->toPlainText().isEmpty());
  }
};

QTEST_MAIN(PurpleStarPageTest)
#include "purple_star_page_test.moc"
