/*
 * Turns calendar values into the GBK texts of the lunar clock tool, computes the analog clock's
 * hand end points and runs its timed tasks. The text functions are thin layers over calendar.h
 * (SolarToLunar, FourPillarNames, SolarTermTime, LunarDayName), and the card is assembled from
 * them in one call. TimedTasks keeps a copy of its settings plus progress counters. start() must
 * come first, to arm the tasks and set each bar's maximum. After that, tick() once a second
 * updates the counters and returns the events due, disarming each one-shot task as it fires.
 */
#include "calendar/lunar_clock.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "base/gbk.h"
#include "calendar/civil_days.h"

namespace zudora::cal {
namespace {

const char *const kNumerals[] = {"零", "一", "二", "三", "四", "五", "六", "七", "八", "九"};

std::string num(int n) { return std::to_string(n); }

// Reads a run of ASCII digits (at most 9) at p.
bool digits(const std::string &s, std::size_t &p, int &out) {
    // At most nine digits are taken, so std::stoi cannot overflow an int. With no digit at p it
    // fails and leaves p where it was; e.g. "2013年" read from 0 gives 2013 and leaves p at 4.
    std::size_t e = p;
    while (e < s.size() && e - p < 9 && s[e] >= '0' && s[e] <= '9') ++e;
    if (e == p) return false;
    out = std::stoi(s.substr(p, e - p));
    p = e;
    return true;
}
bool word(const std::string &s, std::size_t &p, const std::string &w) {
    if (s.compare(p, w.size(), w) != 0) return false;
    p += w.size();
    return true;
}

} // namespace

// ---- date-time texts --------------------------------------------------------

std::string DateTimeText(const DateTime &t) {
    // A time field is shown only when it or a later field is non-zero, so 8:00:09 gives "…日8时0分9秒"
    // while 8:05:00 gives "…日8时5分".
    std::string s = num(t.year) + gbk::G("年") + num(t.month) + gbk::G("月") + num(t.day) + gbk::G("日");
    if (t.second != 0)
        s += num(t.hour) + gbk::G("时") + num(t.minute) + gbk::G("分") + num(t.second) + gbk::G("秒");
    else if (t.minute != 0)
        s += num(t.hour) + gbk::G("时") + num(t.minute) + gbk::G("分");
    else if (t.hour != 0)
        s += num(t.hour) + gbk::G("时");
    return s;
}

bool ParseDateTimeText(const std::string &s, DateTime &t) {
    static const std::string Y = gbk::G("年"), M = gbk::G("月"), D = gbk::G("日"), H = gbk::G("时"),
                             MI = gbk::G("分"), S = gbk::G("秒");
    DateTime r;
    std::size_t p = 0;
    bool ok = digits(s, p, r.year) && word(s, p, Y) && digits(s, p, r.month) && word(s, p, M) &&
              digits(s, p, r.day) && word(s, p, D);
    // Each later field is read only while text remains, and once 秒 is read the text must end, so
    // any trailing text fails the parse.
    if (ok && p < s.size()) {
        ok = digits(s, p, r.hour) && word(s, p, H);
        if (ok && p < s.size()) {
            ok = digits(s, p, r.minute) && word(s, p, MI);
            if (ok && p < s.size()) ok = digits(s, p, r.second) && word(s, p, S) && p == s.size();
        }
    }
    // Every failure leaves t holding kEarliestDateTime, so callers always get a usable value.
    // Years outside 100..9999 are refused here, before the calendar's own check.
    if (!ok || r.year < 100 || r.year > 9999 || !IsValidDateTime(r)) {
        t = kEarliestDateTime;
        return false;
    }
    t = r;
    return true;
}

int WeekdayNumber(const DateTime &t) {
    // 1970-01-01 was a Thursday (5).
    const std::int64_t d = daysFromCivil(t.year, static_cast<unsigned>(t.month), static_cast<unsigned>(t.day));
    // Day 0 gives (0+4)%7+1 = 5, Thursday. The second +7 and modulo keep days before 1970 in
    // range, e.g. day -1 gives 4, Wednesday.
    return static_cast<int>(((d + 4) % 7 + 7) % 7) + 1;
}

std::string WeekdayName(int n) {
    static const char *const names[] = {"星期日", "星期一", "星期二", "星期三", "星期四", "星期五", "星期六"};
    return n >= 1 && n <= 7 ? gbk::G(names[n - 1]) : std::string();
}

// ---- lunar date texts -------------------------------------------------------

std::string LunarYearText(int year) {
    std::string s;
    for (char c : std::to_string(year))
        if (c >= '0' && c <= '9') s += gbk::G(kNumerals[c - '0']);
    return s;
}

std::string LunarMonthText(int month) {
    if (month < 1 || month > 12) return {};
    // Ten and eleven need texts that kNumerals, holding only single digits, cannot give.
    if (month == 1) return gbk::G("正");
    if (month == 12) return gbk::G("腊");
    if (month == 10) return gbk::G("十");
    if (month == 11) return gbk::G("十一");
    return gbk::G(kNumerals[month]);
}

std::string LunarDateLine(const LunarDate &l) {
    return gbk::G("农历:") + LunarYearText(l.year) + gbk::G("年") + LunarMonthText(l.month) + gbk::G("月") +
           LunarDayName(l.day);
}

// ---- calendar card ------------------------------------------------------------

std::string PillarsText(const DateTime &t) {
    const auto p = FourPillarNames(t);
    if (p[0].empty()) return {};
    return p[0] + " " + p[1] + " " + p[2] + " " + p[3];
}

CalendarCard MakeCalendarCard(const DateTime &now) {
    CalendarCard c;
    c.yearMonth = num(now.year) + gbk::G("年") + num(now.month) + gbk::G("月");
    c.day = num(now.day);
    LunarDate l;
    // When the conversion fails the lunar line stays empty; the pillars line still gets its prefix
    // even if PillarsText is empty.
    if (SolarToLunar(now, l)) c.lunar = LunarDateLine(l);
    const int wd = WeekdayNumber(now);
    c.weekday = WeekdayName(wd);
    c.weekend = wd == 1 || wd == 7;
    c.pillars = gbk::G("四柱:") + PillarsText(now);
    return c;
}

std::string TimeLabel(int hour, int minute, int second) {
    char b[16];
    std::snprintf(b, sizeof b, "%02d:%02d:%02d", hour, minute, second);
    return b;
}

std::vector<std::string> SolarTermLines(int year) {
    std::vector<std::string> lines;
    for (int n = 1; n <= 24; ++n) lines.push_back(SolarTermName(n) + ":" + DateTimeText(SolarTermTime(year, n)));
    return lines;
}

// ---- analog clock -------------------------------------------------------------

std::vector<ClockLine> ClockHands(int width, int height, int hour, int minute, int second) {
    // Angles run clockwise from three o'clock because screen y grows downward; the -15 minute and
    // -30 unit offsets put 0 at twelve.
    const int cx = width / 2, cy = height / 2;
    constexpr double kDeg = 3.14159265358979323846 / 180.0;
    auto end = [&](double angleDeg, int fx, int fy, int pen, std::uint32_t rgb) {
        const double a = angleDeg * kDeg;
        // Whole pixels, rounded: a hand on an axis stays on it (cos 90° is not
        // exactly 0 in floating point).
        return ClockLine{cx, cy, static_cast<int>(std::lround(cx + fx * std::cos(a))),
                         static_cast<int>(std::lround(cy + fy * std::sin(a))),
                         pen, rgb};
    };
    // The hour hand moves in 3° units: 10 per hour, plus one every 6 minutes, less 30 for the
    // quarter turn. At 3:30, u = 30 + 5 - 30 = 5, i.e. 15° below the three o'clock line.
    const int u = (hour <= 12 ? hour : hour - 12) * 10 + minute / 6 - 30;
    std::vector<ClockLine> lines;
    // Hand lengths are the half-width and half-height less a fixed margin, so on a non-square
    // canvas the hands trace an ellipse.
    lines.push_back(end(3.0 * u, cx - 51, cy - 51, 3, 0x000000));
    lines.push_back(end(6.0 * (minute - 15), cx - 39, cy - 39, 2, 0x000000));
    lines.push_back(end(6.0 * (second - 15), cx - 33, cy - 33, 1, 0xFF8000));
    lines.push_back(end(6.0 * (second - 15), cx - 93, cy - 93, 1, 0xFF8000));
    return lines;
}

// ---- timed tasks --------------------------------------------------------------

void TimedTasks::start(const Settings &s, const DateTime &now) {
    // The maxima are in seconds: the rest period, and for the reminder and the shutdown the time
    // left from now to their moment. Their progress later counts up from now.
    s_ = s;
    given_ = 0;
    const std::int64_t n = WallSeconds(now);
    restValue_ = reminderValue_ = shutdownValue_ = 0;
    restMax_ = static_cast<std::int64_t>(s.restMinutes) * 60;
    reminderMax_ = WallSeconds(s.reminderAt) - n;
    shutdownMax_ = WallSeconds(s.shutdownAt) - n;
    // A task whose moment is already past when it is armed never fires (a
    // box that could not be read holds the earliest date-time).
    if (reminderMax_ <= 0) s_.reminder = false;
    if (shutdownMax_ <= 0) s_.shutdown = false;
    // A non-positive rest period disarms rest, which also keeps restMax_ positive for the division
    // below. E.g. start 10:00, now 10:55, 50 minutes: 3300 / 3000 counts one reminder as given, so
    // the next is due at 11:40.
    if (s_.restMinutes <= 0) s_.rest = false;
    // A start time already some periods back counts the reminders of those
    // periods as given, so the next one comes on the start time's cadence.
    if (s_.rest) given_ = static_cast<int>(std::max<std::int64_t>(0, n - WallSeconds(s.restStart)) / restMax_);
    reminderStart_ = shutdownStart_ = n;
}

void TimedTasks::cancelAll() {
    // Clears the progress values too; the reminder count and the maxima stay until the next
    // start().
    s_.rest = s_.reminder = s_.shutdown = s_.freeze = false;
    restValue_ = reminderValue_ = shutdownValue_ = 0;
}

// Events come in a fixed order: rest, one-time reminder, shutdown, then frozen time. Frozen time
// is reported on every tick while it stays armed.
std::vector<TaskEvent> TimedTasks::tick(const DateTime &now) {
    std::vector<TaskEvent> events;
    const std::int64_t n = WallSeconds(now);
    if (s_.rest) {
        const std::int64_t period = static_cast<std::int64_t>(s_.restMinutes) * 60;
        const std::int64_t e = n - WallSeconds(s_.restStart);
        // The seconds elapsed in the current period: 3400 seconds after the start, with one
        // reminder given and a 3000-second period, gives 400.
        restValue_ = std::max<std::int64_t>(0, e - given_ * period);
        // Reached or passed: a tick that came late (a busy or suspended
        // machine) must not lose this and every later reminder.
        if (e >= (given_ + 1) * period) {
            // Jumping given_ to the whole periods elapsed yields a single reminder for a late
            // tick. With a 3000-second period, given_ 1 and e 9100, given_ becomes 3 and the next
            // reminder is due at 12000.
            given_ = static_cast<int>(e / period);
            restValue_ = 0;
            events.push_back({TaskEvent::RestReminder, RestReminderText(s_.restMinutes), {}});
        }
    }
    if (s_.reminder) {
        // Capped at the maximum so a late tick cannot overrun the bar.
        reminderValue_ = std::min(reminderMax_, n - reminderStart_);
        if (n >= WallSeconds(s_.reminderAt)) {
            reminderValue_ = 0;
            s_.reminder = false;
            events.push_back({TaskEvent::OneTimeReminder, s_.reminderText, {}});
        }
    }
    if (s_.shutdown) {
        shutdownValue_ = std::min(shutdownMax_, n - shutdownStart_);
        if (n >= WallSeconds(s_.shutdownAt)) {
            s_.shutdown = false;
            events.push_back({TaskEvent::Shutdown, {}, {}});
        }
    }
    if (s_.freeze) events.push_back({TaskEvent::FreezeClock, {}, s_.freezeAt});
    return events;
}

std::string RestReminderTitle() { return gbk::G("休息一会吧！"); }
std::string RestReminderText(int minutes) {
    return gbk::G("你已经在电脑前面连续工作") + num(minutes) +
           gbk::G("分钟了，为了保护眼睛\r\n和你的身体，请注意休息！");
}
std::string OneTimeReminderTitle() { return gbk::G("别忘了！"); }

} // namespace zudora::cal
