// The lunar clock window with a fake clock and a fake system: its pages, the
// clock following, setting the time, the timed tasks, and the calendar pages
// of the fun-tools page. The real system clock and power are never touched.
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextEdit>
#include <QTimeZone>
#include <QtTest>

#include "app/ui/workbench.h"
#include "base/gbk.h"
#include "calendar/ui/lunar_clock_window.h"
#include "test_util.h"

using namespace zudora;
using ui::LunarClockWindow;

namespace {

struct FakeSystem : cal::SystemControl {
    std::vector<cal::DateTime> setTimes;
    int powerOffs = 0;
    bool refuse = false;
    bool setLocalTime(const cal::DateTime &t, std::string &error) override {
        setTimes.push_back(t);
        if (refuse) error = gbk::G("没有权限");
        return !refuse;
    }
    bool powerOff(std::string &error) override {
        ++powerOffs;
        if (refuse) error = gbk::G("没有权限");
        return !refuse;
    }
};

struct Note { QString title, text; bool problem; };

// A window over a fake clock that the test moves, a fake system, scripted
// confirmations and recorded messages.
struct Rig {
    std::shared_ptr<FakeSystem> system = std::make_shared<FakeSystem>();
    QDateTime now;
    bool answer = true;
    QStringList questions;
    std::vector<Note> notes;
    std::unique_ptr<LunarClockWindow> w;

    explicit Rig(QDateTime start) : now(std::move(start)) {
        w = std::make_unique<LunarClockWindow>(system, [this] { return now; });
        w->setConfirm([this](const QString &q) {
            questions << q;
            return answer;
        });
        w->setNotify([this](const QString &t, const QString &x, bool p) { notes.push_back({t, x, p}); });
    }
    template <class T> T *find(const char *name) { return test::child<T>(w.get(), name); }
    void advance(int seconds) {
        now = now.addSecs(seconds);
        w->tick();
    }
};

QDateTime at(int y, int mo, int d, int h, int mi, int s) { return QDateTime(QDate(y, mo, d), QTime(h, mi, s)); }

bool hasRedPixels(QWidget *w) {
    const QImage img = w->grab().toImage();
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QColor c = img.pixelColor(x, y);
            if (c.red() > 200 && c.green() < 60 && c.blue() < 60) return true;
        }
    return false;
}

void shot(QWidget *w, const QString &name) {
    if (qEnvironmentVariableIsSet("ZUDORA_SHOTS")) w->grab().save(qEnvironmentVariable("ZUDORA_SHOTS") + "/" + name);
}

} // namespace

class LunarClockWindowTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        // Anything opened through the main window gets the fake too.
        ui::setSystemControlFactory([] { return std::make_shared<FakeSystem>(); });
    }

    void pagesCardAndTexts() {
        Rig r(at(2013, 10, 12, 8, 5, 9));   // a Saturday
        auto *tabs = r.find<QTabWidget>("万年历选择夹");
        QCOMPARE(r.w->windowTitle(), QString("农历时钟工具"));
        QStringList names;
        for (int i = 0; i < tabs->count(); ++i) names << tabs->tabText(i);
        QCOMPARE(names, (QStringList{"农历", "公历", "日历牌", "时间", "事务"}));
        r.w->show();
        tabs->setCurrentIndex(2);
        QCOMPARE(r.find<QLabel>("透明标签4")->text(), QString("08:05:09"));
        QCOMPARE(r.find<QLabel>("透明标签1")->text(), QString("2013年10月"));
        QCOMPARE(r.find<QLabel>("透明标签2")->text(), QString("12"));
        QCOMPARE(r.find<QLabel>("透明标签3")->text(), QString("星期六"));
        QCOMPARE(r.find<QLabel>("透明标签5")->text(), QString("农历:二零一三年九月初八"));
        QVERIFY(r.find<QLabel>("透明标签6")->text().startsWith("四柱:癸巳 壬戌 "));
        QVERIFY(hasRedPixels(r.find<QLabel>("透明标签2")));
        QVERIFY(hasRedPixels(r.find<QLabel>("透明标签3")));
        shot(r.w.get(), "clock_card.png");
        // A Friday: neither the day nor the weekday red.
        r.now = at(2013, 10, 11, 8, 5, 9);
        r.w->refreshCard();
        QVERIFY(!hasRedPixels(r.find<QLabel>("透明标签2")));
        QVERIFY(!hasRedPixels(r.find<QLabel>("透明标签3")));

        // The explanation toggles with the calendar, in the calendar's place.
        tabs->setCurrentIndex(0);
        auto *text = r.find<QTextEdit>("编辑框农历");
        auto *cal = r.find<QCalendarWidget>("农历月历1");
        QVERIFY(text->toPlainText().startsWith("    中国是世界上最古老的文明国家之一"));
        QCOMPARE(text->toPlainText().count(QRegularExpression("^    \\S", QRegularExpression::MultilineOption)), 10);
        shot(r.w.get(), "clock_lunar.png");
        r.find<QPushButton>("按钮农历说明")->click();
        QVERIFY(text->isVisible() && !cal->isVisible());
        QCOMPARE(text->geometry(), cal->geometry());
        shot(r.w.get(), "clock_lunar_text.png");
        r.find<QPushButton>("按钮农历说明")->click();
        QVERIFY(!text->isVisible() && cal->isVisible());
        tabs->setCurrentIndex(1);
        QCOMPARE(r.find<QTextEdit>("编辑框公历")
                     ->toPlainText()
                     .count(QRegularExpression("^    \\S", QRegularExpression::MultilineOption)),
                 6);
        shot(r.w.get(), "clock_gregorian.png");
        tabs->setCurrentIndex(3);
        shot(r.w.get(), "clock_time.png");
        tabs->setCurrentIndex(4);
        shot(r.w.get(), "clock_tasks.png");
    }

    void lunarCellTexts() {
        // Festival first, then the solar term, then the lunar day (day 1 names the month).
        QCOMPARE(ui::LunarMonthCalendar::cellText(QDate(2024, 2, 10)), QString("春节"));
        QCOMPARE(ui::LunarMonthCalendar::cellText(QDate(2024, 2, 4)), QString("立春"));
        QCOMPARE(ui::LunarMonthCalendar::cellText(QDate(2024, 3, 10)), QString("二月"));
        QCOMPARE(ui::LunarMonthCalendar::cellText(QDate(2024, 3, 11)), QString("龙抬头"));
        QCOMPARE(ui::LunarMonthCalendar::cellText(QDate(2024, 3, 13)), QString("初四"));
    }

    void solarTermsAndConverters() {
        Rig r(at(2013, 10, 11, 8, 5, 9));
        r.w->show();
        r.find<QTabWidget>("万年历选择夹")->setCurrentIndex(2);
        r.find<QPushButton>("按钮节气")->click();
        auto *list = r.find<QListWidget>("选择列表框1");
        QVERIFY(list->isVisible());
        QCOMPARE(list->count(), 24);
        QVERIFY(list->item(0)->text().startsWith("立春:"));
        QVERIFY(list->item(21)->text().startsWith("冬至:"));
        shot(r.w.get(), "clock_terms.png");
        r.find<QPushButton>("按钮四柱")->click();
        QVERIFY(!list->isVisible());
        QVERIFY(r.find<QWidget>("图片框5")->isVisible());
        QCOMPARE(r.find<QLabel>("透明标签11")->text(), QString("农历日期:2013年9月7日"));
        shot(r.w.get(), "clock_converters.png");
        auto *pillars = r.find<QLineEdit>("公历柱编辑框");
        r.find<QDateEdit>("公历日期框")->setDate(QDate(2012, 5, 1));
        r.find<QLineEdit>("公历时编辑框")->setText("8");
        QCOMPARE(pillars->text(), QString("壬辰 甲辰 壬戌 甲辰"));
        r.find<QLineEdit>("公历时编辑框")->setText("");   // no number counts as 0
        QCOMPARE(pillars->text(), QString("壬辰 甲辰 壬戌 庚子"));
        // The lunar converter, fed from the lunar date box, reads the same moment.
        r.find<ui::LunarDateBox>("农历日期框1")->setDate(QDate(2012, 5, 1));
        r.find<QLineEdit>("公历时1")->setText("8");
        QCOMPARE(r.find<QLineEdit>("立春编辑框3")->text(), QString("壬辰 甲辰 壬戌 甲辰"));
        // A leap month can be chosen: 2023-03-22 is 闰二月初一.
        auto *box = r.find<ui::LunarDateBox>("农历日期框1");
        box->setDate(QDate(2023, 3, 22));
        QCOMPARE(box->date(), QDate(2023, 3, 22));
        QCOMPARE(box->findChildren<QComboBox *>().first()->currentText(), QString("闰二月"));
        // … and picked in the lists as a user does.
        box->setDate(QDate(2023, 2, 1));   // 正月十一 of the lunar year 2023
        auto lists = box->findChildren<QComboBox *>();
        lists[0]->setCurrentIndex(lists[0]->findText("闰二月"));
        lists[1]->setCurrentIndex(0);
        QCOMPARE(box->date(), QDate(2023, 3, 22));
    }

    void worldClocksFollowDaylightSaving() {
        const QTimeZone china("Asia/Shanghai");
        struct Case { QDateTime t; QStringList lines; };
        const Case cases[] = {
            {QDateTime(QDate(2024, 1, 15), QTime(12, 0), china),
             {"2024年1月15日12时 星期一", "2024年1月15日4时 星期一", "2024年1月14日20时 星期日", "2024年1月14日23时 星期日"}},
            {QDateTime(QDate(2024, 7, 1), QTime(12, 0), china),
             {"2024年7月1日12时 星期一", "2024年7月1日5时 星期一", "2024年6月30日21时 星期日", "2024年7月1日 星期一"}},
        };
        for (const auto &c : cases) QCOMPARE(LunarClockWindow::worldClockLines(c.t), c.lines);
    }

    void editingTimeStopsFollowingUntilConfirmedOrCancelled() {
        Rig r(at(2013, 10, 11, 8, 5, 9));
        r.find<QTabWidget>("万年历选择夹")->setCurrentIndex(3);
        auto *h = r.find<QLineEdit>("公历时编辑框1");
        auto *m = r.find<QLineEdit>("公历分编辑框1");
        auto *s = r.find<QLineEdit>("公历秒编辑框1");
        auto *edit = r.find<QPushButton>("按钮修改时间");
        auto *confirm = r.find<QPushButton>("按钮确认时间修改");
        auto *cancel = r.find<QPushButton>("按钮取消时间修改");
        QVERIFY(edit->isEnabled() && !confirm->isEnabled() && !cancel->isEnabled() && h->isReadOnly());
        r.advance(1);
        QCOMPARE(s->text(), QString("10"));
        edit->click();
        QVERIFY(!r.w->followingClock() && !edit->isEnabled() && confirm->isEnabled() && !h->isReadOnly());
        for (int i = 0; i < 3; ++i) r.advance(1);
        QCOMPARE(s->text(), QString("10"));   // ticks leave the boxes alone
        cancel->click();
        QVERIFY(r.w->followingClock() && edit->isEnabled() && !confirm->isEnabled());
        r.advance(1);
        QCOMPARE(s->text(), QString("14"));
        QVERIFY(r.system->setTimes.empty());

        // Confirmed: the user is asked, then the system; declined: nothing.
        for (bool answer : {false, true}) {
            r.answer = answer;
            edit->click();
            r.find<QDateEdit>("公历日期框1")->setDate(QDate(2014, 1, 2));
            QTest::keyClicks(h, "\b\b10");
            QTest::keyClicks(m, "\b\b20");
            QTest::keyClicks(s, "\b\b30");
            QCOMPARE(r.find<ui::AnalogClock>("画板1")->hour(), 10);
            r.advance(1);
            QCOMPARE(h->text(), QString("10"));
            confirm->click();
            QVERIFY(r.w->followingClock());
        }
        QCOMPARE(r.questions.size(), 2);
        QCOMPARE(r.system->setTimes.size(), 1u);
        QCOMPARE(cal::WallSeconds(r.system->setTimes[0]), cal::WallSeconds({2014, 1, 2, 10, 20, 30}));
        QVERIFY(r.notes.empty());

        // Refused by the system: said plainly.
        r.system->refuse = true;
        edit->click();
        confirm->click();
        QCOMPARE(r.notes.size(), 1u);
        QVERIFY(r.notes[0].problem && r.notes[0].text.contains("没有权限"));

        // Not a real time: said, and neither the user nor the system is asked.
        r.system->refuse = false;
        const auto asked = r.system->setTimes.size();
        const auto questions = r.questions.size();
        for (const char *bad : {"24", "-1"}) {
            r.notes.clear();
            if (!edit->isEnabled()) cancel->click();
            edit->click();
            h->setText(QString::fromLatin1(bad));
            confirm->click();
            QCOMPARE(r.notes.size(), 1u);
            QVERIFY2(r.notes[0].problem && r.notes[0].text.contains(QString::fromLatin1(bad) + "时"),
                     qPrintable(r.notes[0].text));
            QCOMPARE(r.system->setTimes.size(), asked);
            QCOMPARE(r.questions.size(), questions);
        }
    }

    void restReminderAfterExactPeriods() {
        Rig r(at(2013, 10, 11, 9, 0, 0));
        r.find<QCheckBox>("选择框1")->setChecked(true);
        r.find<QPushButton>("按钮开始执行设定事务")->click();
        auto *bar = r.find<QProgressBar>("进度条1");
        QCOMPARE(bar->maximum(), 3000);
        r.advance(2999);
        QCOMPARE(bar->value(), 2999);
        QVERIFY(r.notes.empty());
        r.advance(1);
        QCOMPARE(r.notes.size(), 1u);
        QCOMPARE(r.notes[0].title, QString("休息一会吧！"));
        QCOMPARE(r.notes[0].text, QString("你已经在电脑前面连续工作50分钟了，为了保护眼睛\r\n和你的身体，请注意休息！"));
        QCOMPARE(bar->value(), 0);
        r.advance(2999);
        QCOMPARE(r.notes.size(), 1u);
        r.advance(1);
        QCOMPARE(r.notes.size(), 2u);
        QVERIFY(r.questions.isEmpty());   // reminders need no confirmation
    }

    void systemTasksAskFirstAndEndWithTheWindow() {
        Rig r(at(2013, 10, 11, 9, 0, 0));
        r.find<QCheckBox>("选择框3")->setChecked(true);
        r.find<QCheckBox>("选择框4")->setChecked(true);
        auto *start = r.find<QPushButton>("按钮开始执行设定事务");

        // Declined: nothing armed, nothing done.
        r.answer = false;
        start->click();
        QCOMPARE(r.questions.size(), 2);
        QVERIFY(!r.w->tasks().anyArmed());
        r.advance(700);
        QVERIFY(r.system->setTimes.empty() && r.system->powerOffs == 0);

        // Accepted: the frozen time is set on each tick and shown plainly.
        r.now = at(2013, 10, 11, 9, 0, 0);
        r.answer = true;
        start->click();
        QVERIFY(r.w->tasks().shutdownArmed() && r.w->tasks().freezeArmed());
        r.w->show();
        r.advance(1);
        QCOMPARE(r.system->setTimes.size(), 1u);
        QVERIFY(r.find<QLabel>("冻结提示")->isVisible());
        QVERIFY(r.w->windowTitle().contains("时间已固定"));

        // "取消所有执行事务" disarms at once.
        r.find<QPushButton>("按钮取消所有执行事务")->click();
        QVERIFY(!r.w->tasks().anyArmed());
        QVERIFY(!r.find<QLabel>("冻结提示")->isVisible());
        r.advance(700);
        QCOMPARE(r.system->setTimes.size(), 1u);
        QCOMPARE(r.system->powerOffs, 0);

        // Armed again, then the window closes: nothing outlives it.
        r.now = at(2013, 10, 11, 9, 0, 0);
        r.find<QCheckBox>("选择框3")->setChecked(true);
        r.find<QCheckBox>("选择框4")->setChecked(true);
        start->click();
        QVERIFY(r.w->tasks().anyArmed());
        r.w->close();
        QVERIFY(!r.w->tasks().anyArmed());
        QVERIFY(!r.w->findChild<QTimer *>("时钟1")->isActive());
        r.now = r.now.addSecs(3600);
        r.w->tick();
        QCOMPARE(r.system->setTimes.size(), 1u);
        QCOMPARE(r.system->powerOffs, 0);
    }

    void shutdownWhenDueAndRefusalReported() {
        Rig r(at(2013, 10, 11, 9, 0, 0));
        r.find<QCheckBox>("选择框3")->setChecked(true);   // default: now + 10 minutes
        r.find<QPushButton>("按钮开始执行设定事务")->click();
        QCOMPARE(r.find<QProgressBar>("进度条3")->maximum(), 600);
        r.advance(599);
        QCOMPARE(r.system->powerOffs, 0);
        r.system->refuse = true;
        r.advance(1);
        QCOMPARE(r.system->powerOffs, 1);
        QCOMPARE(r.notes.size(), 1u);
        QVERIFY(r.notes[0].problem);
        r.advance(1);
        QCOMPARE(r.system->powerOffs, 1);   // once
    }

    void funToolPagesAndOpeners() {
        QTemporaryDir dir;
        AppState state;
        auto w = ui::createWorkbench(state, test::isolatedWorkspace(dir));
        auto *inner = test::child<QTabWidget>(w.get(), "高级选择夹2");
        // The pages are built when first opened.
        QVERIFY(!w->findChild<QSpinBox *>("节日年份"));
        QVERIFY(!w->findChild<QTableWidget *>("生肖纪年列表"));
        test::openToolPage(*w, 1);
        test::child<QSpinBox>(w.get(), "节日年份")->setValue(2024);
        auto *fest = test::child<QTableWidget>(w.get(), "节日列表");
        bool found = false;
        for (int i = 0; i < fest->rowCount(); ++i)
            if (fest->item(i, 2)->text() == "春节") found = fest->item(i, 0)->text() == "2024-02-10";
        QVERIFY(found);
        test::openToolPage(*w, 0);
        test::child<QSpinBox>(w.get(), "黄道吉日年份")->setValue(2024);
        QCOMPARE(test::child<QLabel>(w.get(), "黄道吉日标题")->text(), QString("2024年结婚黄道吉日一览表"));
        auto *wed = test::child<QTableWidget>(w.get(), "黄道吉日列表");
        QVERIFY(wed->rowCount() > 30);
        QVERIFY(wed->item(0, 0)->text().startsWith("2024-"));

        test::openToolPage(*w, 5);
        auto *zodiac = test::child<QTableWidget>(w.get(), "生肖纪年列表");
        // Shown and laid out at once, without waiting for the event loop.
        QVERIFY(zodiac->isVisible());
        QVERIFY(zodiac->width() > 300);
        QCOMPARE(zodiac->rowCount(), 201);
        QCOMPARE((QStringList{zodiac->item(124, 0)->text(), zodiac->item(124, 1)->text(), zodiac->item(124, 2)->text(),
                              zodiac->item(124, 3)->text(), zodiac->item(124, 4)->text()}),
                 (QStringList{"2024", "甲辰", "龙", "2024-02-10", "2025-01-28"}));

        // Page 15 opens the clock beside the main window, once.
        inner->setCurrentIndex(15);
        QCOMPARE(w->findChildren<LunarClockWindow *>().size(), 1);
        QVERIFY(!w->findChildren<LunarClockWindow *>().first()->isModal());
        test::child<QPushButton>(w.get(), "按钮打开万年历")->click();
        QCOMPARE(w->findChildren<LunarClockWindow *>().size(), 1);
        // The toolbar opens it modal: the window is gone again once the call
        // returns, so the timer records that it was there.
        bool sawModal = false;
        QTimer::singleShot(300, w.get(), [&sawModal] {
            if (auto *d = qobject_cast<LunarClockWindow *>(QApplication::activeModalWidget())) {
                sawModal = d->isModal();
                d->done(0);
            }
        });
        w->toolbarEvent(14);
        QVERIFY(sawModal);
        QCOMPARE(w->findChildren<LunarClockWindow *>().size(), 1);
    }
};

QTEST_MAIN(LunarClockWindowTest)
#include "lunar_clock_window_test.moc"
