// The arithmetic of the lunar clock tool, free of any window: date-time texts,
// the lunar date line of the calendar card, the card itself, the geometry of
// the analog clock, the solar-term list and the four timed tasks. Texts are
// GBK byte strings; all calendar work goes through calendar.h.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "calendar/calendar.h"

namespace zudora::cal {

// ---- date-time texts --------------------------------------------------------

// 年月日, then 时分秒 / 时分 / 时 as far as the trailing fields are not zero,
// no leading zeros: "2013年10月11日8时5分9秒", "2013年10月11日" at midnight.
std::string DateTimeText(const DateTime &t);
// Reads the same form (also "…日8时5分" with any trailing fields left out).
// A text of another form, or not a real date-time, gives false and sets `t`
// to the earliest date-time, 100-01-01 00:00:00.
bool ParseDateTimeText(const std::string &gbk, DateTime &t);
constexpr DateTime kEarliestDateTime{100, 1, 1, 0, 0, 0};

// Weekday number of a date, 1 = Sunday … 7 = Saturday.
int WeekdayNumber(const DateTime &t);
// "星期日" … "星期六" for 1..7; empty for any other number.
std::string WeekdayName(int n);

// ---- lunar date texts -------------------------------------------------------

// Digits of a lunar year as numerals: 2013 -> "二零一三".
std::string LunarYearText(int year);
// 1 "正", 2..9 the numeral, 10 "十", 11 "十一", 12 "腊"; empty outside 1..12.
std::string LunarMonthText(int month);
// "农历:" + year + "年" + month + "月" + LunarDayName(day), e.g. "农历:二零一三年九月初七"
// (the leap flag is not shown).
std::string LunarDateLine(const LunarDate &l);

// ---- calendar card ------------------------------------------------------------

struct CalendarCard {
    std::string yearMonth;   // "2013年10月"
    std::string day;         // "11"
    std::string lunar;       // LunarDateLine of the day; empty outside the calendar's range
    std::string weekday;     // "星期五"
    std::string pillars;     // "四柱:癸巳 壬戌 丙申 壬辰"
    bool weekend = false;    // Saturday or Sunday: day and weekday drawn red
};
CalendarCard MakeCalendarCard(const DateTime &now);

// Year, month, day and hour pillar of a moment separated by single blanks
// (empty outside the calendar's range).
std::string PillarsText(const DateTime &t);
// "08:05:09".
std::string TimeLabel(int hour, int minute, int second);

// The 24 lines of a year's solar terms: name + ":" + DateTimeText(moment), in
// the order of SolarTermTime (立春 first, 冬至 22nd, 小寒 and 大寒 last).
std::vector<std::string> SolarTermLines(int year);

// ---- world clocks -------------------------------------------------------------

// The four cities of the world clocks, in the order shown: an ASCII name,
// the caption (UTF-8) and the time-zone database name.
struct WorldClockCity {
    const char *name, *caption, *zone;
};
inline constexpr WorldClockCity kWorldClockCities[] = {
    {"Beijing", "中国北京标准时间", "Asia/Shanghai"},
    {"London", "英国伦敦标准时间", "Europe/London"},
    {"Seattle", "西雅图标准时间", "America/Los_Angeles"},
    {"New York", "美国纽约标准时间", "America/New_York"},
};

// ---- analog clock -------------------------------------------------------------

struct ClockLine {
    int x1, y1, x2, y2;
    int penWidth;
    std::uint32_t rgb;  // 0xRRGGBB
};
// The hands of the analog clock on a canvas of width × height: hour (black,
// 3), minute (black, 2), the second hand as two lines (orange, 1), each from
// the centre. The centre dot is a circle of radius 3 around (width/2, height/2).
std::vector<ClockLine> ClockHands(int width, int height, int hour, int minute, int second);

// ---- timed tasks --------------------------------------------------------------

// What a tick asks the window to do.
struct TaskEvent {
    enum Kind { RestReminder, OneTimeReminder, Shutdown, FreezeClock } kind;
    std::string text;   // reminder text (GBK)
    DateTime when{};    // FreezeClock: the time to hold
};

// The four timed tasks: rest reminder, one-time reminder, timed shutdown and
// frozen time. Times are wall-clock date-times of the window's clock; the
// owner calls tick() once a second with "now".
class TimedTasks {
public:
    struct Settings {
        bool rest = false, reminder = false, shutdown = false, freeze = false;
        DateTime restStart{};  int restMinutes = 50;
        DateTime reminderAt{}; std::string reminderText;
        DateTime shutdownAt{};
        DateTime freezeAt{};
    };

    // "开始执行设定事务": arms the ticked tasks (and disarms the others),
    // resets the reminder count and sets the progress maxima.
    void start(const Settings &s, const DateTime &now);
    // Disarms every task at once.
    void cancelAll();
    // Disarms only the frozen time (the system refused to set the clock).
    void disarmFreeze() { s_.freeze = false; }
    // One clock tick.
    std::vector<TaskEvent> tick(const DateTime &now);

    bool restArmed() const { return s_.rest; }
    bool reminderArmed() const { return s_.reminder; }
    bool shutdownArmed() const { return s_.shutdown; }
    bool freezeArmed() const { return s_.freeze; }
    bool anyArmed() const { return s_.rest || s_.reminder || s_.shutdown || s_.freeze; }
    const Settings &settings() const { return s_; }
    int remindersGiven() const { return given_; }

    // Progress bars 1..3 (value, maximum).
    std::int64_t restProgress() const { return restValue_; }
    std::int64_t restMaximum() const { return restMax_; }
    std::int64_t reminderProgress() const { return reminderValue_; }
    std::int64_t reminderMaximum() const { return reminderMax_; }
    std::int64_t shutdownProgress() const { return shutdownValue_; }
    std::int64_t shutdownMaximum() const { return shutdownMax_; }

private:
    Settings s_;
    int given_ = 0;
    std::int64_t restValue_ = 0, restMax_ = 0;
    std::int64_t reminderValue_ = 0, reminderMax_ = 0;
    std::int64_t shutdownValue_ = 0, shutdownMax_ = 0;
    std::int64_t reminderStart_ = 0, shutdownStart_ = 0;
};

// The rest reminder's message: title and text.
std::string RestReminderTitle();
std::string RestReminderText(int minutes);
std::string OneTimeReminderTitle();

// ---- explanation texts ----------------------------------------------------------

// The explanation of the lunar calendar (10 paragraphs) and of the Gregorian
// calendar (6 paragraphs), GBK, paragraphs "    …\r\n" separated by empty lines.
const std::string &LunarCalendarExplanation();
const std::string &GregorianCalendarExplanation();

} // namespace zudora::cal
