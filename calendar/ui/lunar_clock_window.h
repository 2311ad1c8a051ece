// 农历时钟工具: lunar and Gregorian month calendars with their explanations, a
// calendar card, converters to the four pillars, the solar terms of a year,
// an analog clock with world clocks, setting the system clock, and four timed
// tasks. Calendar work is the core's (calendar/lunar_clock.h); the system
// clock and the power are reached only through cal::SystemControl, and every
// use of them is confirmed by the user first.
#pragma once
#include <QCalendarWidget>
#include <QDateTime>
#include <QDialog>
#include <QPointer>
#include <functional>
#include <memory>

#include "calendar/lunar_clock.h"
#include "calendar/system_control.h"

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QCheckBox;
class QSpinBox;
class QTabWidget;
class QTextEdit;
class QTimer;

namespace zudora::ui {

class MainWindow;

// A month calendar that paints the lunar day (or the solar term, or the
// festival) under every Gregorian day; in the lunar view the lunar text leads.
class LunarMonthCalendar : public QCalendarWidget {
    Q_OBJECT
public:
    explicit LunarMonthCalendar(QWidget *parent = nullptr);
    void setLunarView(bool lunar);
    bool lunarView() const { return lunar_; }
    // The small text under a day: festival, else solar term, else the lunar
    // day ("初一" gives the month's name). UTF-16. `special`, when given, is
    // set to whether the text is a festival or a term (drawn in green).
    static QString cellText(QDate date, bool *special = nullptr);

protected:
    void paintCell(QPainter *painter, const QRect &rect, QDate date) const override;

private:
    bool lunar_ = false;
};

// A date chosen by lunar year, month (leap months included) and day, read as
// its Gregorian date.
class LunarDateBox : public QWidget {
    Q_OBJECT
public:
    explicit LunarDateBox(QWidget *parent = nullptr);
    QDate date() const { return date_; }
    void setDate(QDate gregorian);
signals:
    void dateChanged(QDate gregorian);

private:
    void fillMonths();
    void fillDays();
    void pick();
    QSpinBox *year_ = nullptr;
    QComboBox *month_ = nullptr, *day_ = nullptr;
    QDate date_;
    bool filling_ = false;
};

// The analog clock on a canvas: three numbers drawn by cal::ClockHands.
class AnalogClock : public QWidget {
    Q_OBJECT
public:
    explicit AnalogClock(QWidget *parent = nullptr);
    void setTime(int hour, int minute, int second);
    void setHour(int h) { setTime(h, minute_, second_); }
    void setMinute(int m) { setTime(hour_, m, second_); }
    void setSecond(int s) { setTime(hour_, minute_, s); }
    int hour() const { return hour_; }
    int minute() const { return minute_; }
    int second() const { return second_; }

protected:
    void paintEvent(QPaintEvent *) override;

private:
    int hour_ = 0, minute_ = 0, second_ = 0;
};

class LunarClockWindow : public QDialog {
    Q_OBJECT
public:
    using Clock = std::function<QDateTime()>;
    // Asks the user a yes/no question (UTF-16 text); true for yes.
    using Confirm = std::function<bool(const QString &)>;
    // Shows a message (title, text; warning when `problem`).
    using Notify = std::function<void(const QString &title, const QString &text, bool problem)>;

    // `system` is the only way to the system clock and the power; `now` gives
    // the local time (default: the system's).
    explicit LunarClockWindow(std::shared_ptr<cal::SystemControl> system, Clock now = {}, QWidget *parent = nullptr);
    ~LunarClockWindow() override;

    void setConfirm(Confirm c) { confirm_ = std::move(c); }
    void setNotify(Notify n) { notify_ = std::move(n); }

    // One tick of 时钟1 (clock, world clocks, timed tasks); one of 时钟2.
    void tick();
    void refreshCard();

    bool followingClock() const { return following_; }
    const cal::TimedTasks &tasks() const { return tasks_; }

    // The four world-clock lines of an instant: Beijing, London, Seattle,
    // New York, each "date-time text + blank + weekday" of that city's zone.
    static QStringList worldClockLines(const QDateTime &instant);

protected:
    void closeEvent(QCloseEvent *e) override;

private:
    QWidget *buildLunarPage();
    QWidget *buildGregorianPage();
    QWidget *buildCardPage();
    QWidget *buildTimePage();
    QWidget *buildTasksPage();
    void onPageChanged(int index);
    void fitPage(int index);
    void setTimePageIdle();
    void beginTimeEdit();
    void confirmTimeEdit();
    void startTasks();
    void cancelTasks();
    void stopAll();
    void updateConverters();
    void showFrozen();
    void toggleTermList();
    void toggleConverters();
    cal::DateTime now() const;

    std::shared_ptr<cal::SystemControl> system_;
    Clock clock_;
    Confirm confirm_;
    Notify notify_;
    cal::TimedTasks tasks_;
    bool following_ = true;
    bool frozenReported_ = false;

    QTabWidget *tabs_ = nullptr;
    QTimer *clockTimer_ = nullptr, *cardTimer_ = nullptr;
    // 农历 / 公历
    LunarMonthCalendar *lunarCalendar_ = nullptr;
    QTextEdit *lunarText_ = nullptr;
    QCalendarWidget *gregorianCalendar_ = nullptr;
    QTextEdit *gregorianText_ = nullptr;
    QSpinBox *yearBox_ = nullptr;
    QComboBox *monthList_ = nullptr;
    // 日历牌
    QWidget *card_ = nullptr, *converters_ = nullptr;
    QListWidget *termList_ = nullptr;
    QLabel *cardTime_ = nullptr, *cardYearMonth_ = nullptr, *cardDay_ = nullptr, *cardWeekday_ = nullptr,
           *cardLunar_ = nullptr, *cardPillars_ = nullptr, *lunarDateLabel_ = nullptr;
    QDateEdit *convDate_ = nullptr;
    QLineEdit *convH_ = nullptr, *convM_ = nullptr, *convS_ = nullptr, *convPillars_ = nullptr;
    LunarDateBox *convLunar_ = nullptr;
    QLineEdit *convLH_ = nullptr, *convLM_ = nullptr, *convLS_ = nullptr, *convLPillars_ = nullptr;
    // 时间
    AnalogClock *analog_ = nullptr;
    QLabel *world_[4] = {};
    QDateEdit *timeDate_ = nullptr;
    QLineEdit *timeH_ = nullptr, *timeM_ = nullptr, *timeS_ = nullptr;
    QPushButton *editTime_ = nullptr, *cancelTime_ = nullptr, *confirmTime_ = nullptr;
    // 事务
    QCheckBox *tick_[4] = {};
    QLineEdit *restStart_ = nullptr, *restMinutes_ = nullptr, *reminderAt_ = nullptr, *reminderText_ = nullptr,
              *shutdownAt_ = nullptr, *freezeAt_ = nullptr;
    QProgressBar *bar_[3] = {};
    QLabel *frozenLabel_ = nullptr;
};

// The system services the windows use; tests replace the factory with a fake.
using SystemControlFactory = std::function<std::shared_ptr<cal::SystemControl>()>;
void setSystemControlFactory(SystemControlFactory f);
std::shared_ptr<cal::SystemControl> makeSystemControl();

// The hook "lunarClock" (modal), page 15 of 高级选择夹2 (the window beside the
// main window) and the calendar pages 0, 1 and 5 of the fun-tools page.
void installLunarClock(MainWindow &w);

} // namespace zudora::ui
