/*
 * Tests the calendar services: lunar and date-time text, the calendar card, solar terms,
 * clock-hand geometry, timed tasks, almanac days, festivals and zodiac years. The library returns
 * GBK text, so the helpers convert it to UTF-8 before comparing with the literals. Moments are
 * compared and shifted through WallSeconds. The timed-task tests call start once with the
 * settings, then feed tick one later moment at a time and collect the events each tick returns.
 */
#include "calendar/almanac.h"
#include "calendar/lunar_clock.h"

#include "base/gbk.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace zudora;
using namespace zudora::cal;

namespace {

// Converts the library's GBK output to UTF-8 so it can be compared directly with the UTF-8
// literals in this file.
std::string u8(const std::string &g) { return gbk::toUtf8(g); }
// Keeps only the date and drops the time fields, so two moments on the same day give equal
// strings; {2024, 2, 10, 8, 0, 0} gives "2024-02-10".
std::string iso(const DateTime &t) {
    char b[16];
    std::snprintf(b, sizeof b, "%04d-%02d-%02d", t.year, t.month, t.day);
    return b;
}
// Shifts a moment by s seconds through wall seconds, so day and month rollover comes from
// FromWallSeconds; for example, 09:00:00 plus 3000 gives 09:50:00.
DateTime plus(const DateTime &t, std::int64_t s) { return FromWallSeconds(WallSeconds(t) + s); }

TEST(LunarText, DayAndMonthNumerals) {
    // The table picks the boundaries of the day names: 10 is still 初十 while 11 starts the 十
    // series, and 20 is 二十 while 21 starts 廿. The out-of-range days 0 and 31 give empty text.
    const std::pair<int, const char *> days[] = {{1, "初一"},  {9, "初九"},  {10, "初十"}, {11, "十一"}, {19, "十九"},
                                                 {20, "二十"}, {21, "廿一"}, {29, "廿九"}, {30, "三十"}, {0, ""},
                                                 {31, ""}};
    for (auto [d, text] : days) EXPECT_EQ(u8(LunarDayName(d)), text) << d;
    // Months 1 and 12 have their own names, and month 13 is out of range and gives empty text.
    const std::pair<int, const char *> months[] = {{1, "正"}, {2, "二"},   {9, "九"}, {10, "十"},
                                                   {11, "十一"}, {12, "腊"}, {13, ""}};
    for (auto [m, text] : months) EXPECT_EQ(u8(LunarMonthText(m)), text) << m;
}

TEST(LunarText, CardLineOfARealDay) {
    LunarDate l;
    // SolarToLunar fills l and returns true for a date it covers; here 2013-10-11 is the seventh
    // day of the ninth lunar month.
    ASSERT_TRUE(SolarToLunar({2013, 10, 11, 9, 0, 0}, l));
    EXPECT_EQ(u8(LunarDateLine(l)), "农历:二零一三年九月初七");
    // A leap month reads like its plain month (2023 has a leap second month).
    EXPECT_EQ(u8(LunarDateLine({2023, 2, 1, true})), "农历:二零二三年二月初一");
}

TEST(DateTimeText, FormsAndRoundTrip) {
    // Zero fields are dropped only from the end: a zero second drops 秒, a zero minute and second
    // drop both, and midnight drops the whole time. At 0:00:09 the zeros stay because a later
    // field is non-zero, and no field is zero-padded.
    const std::pair<DateTime, const char *> cases[] = {
        {{2013, 10, 11, 8, 5, 9}, "2013年10月11日8时5分9秒"},
        {{2013, 10, 11, 0, 0, 9}, "2013年10月11日0时0分9秒"},
        {{2013, 10, 11, 8, 5, 0}, "2013年10月11日8时5分"},
        {{2013, 10, 11, 8, 0, 0}, "2013年10月11日8时"},
        {{2013, 1, 2, 0, 0, 0}, "2013年1月2日"},
    };
    for (auto [t, text] : cases) {
        EXPECT_EQ(u8(DateTimeText(t)), text);
        DateTime back;
        // The expected text goes back to GBK and is parsed again. Comparing by WallSeconds shows
        // that the omitted trailing fields read back as zero.
        ASSERT_TRUE(ParseDateTimeText(gbk::G(text), back)) << text;
        EXPECT_EQ(WallSeconds(back), WallSeconds(t)) << text;
    }
}

TEST(DateTimeText, UnreadableTextIsTheEarliestMoment) {
    // The bad inputs cover empty text, a non-date word, 30 February, hour 25, dash-separated ISO
    // form and trailing junk after a valid text.
    for (const char *bad : {"", "明天", "2013年2月30日", "2013年10月11日25时", "2013-10-11", "2013年10月11日8时5分9秒x"}) {
        // t starts with non-zero fields, so the test proves a failed parse overwrites it with
        // kEarliestDateTime instead of leaving it unchanged.
        DateTime t{2000, 1, 1, 1, 1, 1};
        EXPECT_FALSE(ParseDateTimeText(gbk::G(bad), t)) << bad;
        EXPECT_EQ(WallSeconds(t), WallSeconds(kEarliestDateTime)) << bad;
    }
}

TEST(CalendarCard, WeekendInRedAndLabels) {
    const CalendarCard sat = MakeCalendarCard({2013, 10, 12, 8, 5, 9});
    EXPECT_TRUE(sat.weekend);
    EXPECT_EQ(u8(sat.weekday), "星期六");
    EXPECT_EQ(u8(sat.yearMonth), "2013年10月");
    EXPECT_EQ(sat.day, "12");
    EXPECT_EQ(u8(sat.lunar), "农历:二零一三年九月初八");
    // rfind with position 0 equal to 0 is a prefix test, so only the year and month pillars are
    // checked here.
    EXPECT_EQ(u8(sat.pillars).rfind("四柱:癸巳 壬戌 ", 0), 0u) << u8(sat.pillars);
    EXPECT_TRUE(MakeCalendarCard({2013, 10, 13, 0, 0, 0}).weekend);     // Sunday
    EXPECT_FALSE(MakeCalendarCard({2013, 10, 11, 0, 0, 0}).weekend);    // Friday
    // Indexes 0 and 8 lie outside the accepted range and give empty text.
    EXPECT_EQ(u8(WeekdayName(0)), "");
    EXPECT_EQ(u8(WeekdayName(8)), "");
    // Each field is zero-padded to two digits.
    EXPECT_EQ(TimeLabel(8, 5, 9), "08:05:09");
}

TEST(SolarTermList, Year2013) {
    // The list holds 24 lines starting at 立春. Index 21 is 冬至 in December, and index 22, 小寒, is
    // dated January of the same year yet still sits near the end of the list.
    const auto lines = SolarTermLines(2013);
    ASSERT_EQ(lines.size(), 24u);
    EXPECT_EQ(u8(lines[0]).rfind("立春:2013年2月4日", 0), 0u) << u8(lines[0]);
    EXPECT_EQ(u8(lines[21]).rfind("冬至:2013年12月22日", 0), 0u) << u8(lines[21]);
    EXPECT_EQ(u8(lines[22]).rfind("小寒:2013年1月", 0), 0u) << u8(lines[22]);
}

TEST(AnalogClock, HandsFollowTheGeometry) {
    // 160 × 160: centre (80, 80); hour hand 29 long, minute 41, second 47
    // with a tail of 13 on the far side.
    struct Case { int h, m, s; int hour[2], minute[2], second[2], tail[2]; };
    // Worked example for 3:00:00: the hour hand points right, 80 + 29 = 109; the minute hand
    // points up, 80 − 41 = 39; the second hand points up, 80 − 47 = 33; its tail points down, 80 +
    // 13 = 93. 15:00 gives the same lines, so hours wrap at 12. At 6:30:45 the hour hand is at
    // 195°, so x = 80 − 29·sin15° ≈ 72 and y ≈ 108.
    const Case cases[] = {
        {3, 0, 0, {109, 80}, {80, 39}, {80, 33}, {80, 93}},
        {15, 0, 0, {109, 80}, {80, 39}, {80, 33}, {80, 93}},
        {6, 30, 45, {72, 108}, {80, 121}, {33, 80}, {93, 80}},
        {0, 0, 0, {80, 51}, {80, 39}, {80, 33}, {80, 93}},
    };
    for (const auto &c : cases) {
        // The four lines come in the order hour, minute, second, tail, and every one starts at the
        // centre.
        const auto l = ClockHands(160, 160, c.h, c.m, c.s);
        ASSERT_EQ(l.size(), 4u);
        const int *want[] = {c.hour, c.minute, c.second, c.tail};
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(l[i].x1, 80);
            EXPECT_EQ(l[i].y1, 80);
            EXPECT_EQ(l[i].x2, want[i][0]) << c.h << ":" << c.m << ":" << c.s << " line " << i;
            EXPECT_EQ(l[i].y2, want[i][1]) << c.h << ":" << c.m << ":" << c.s << " line " << i;
        }
        EXPECT_EQ(l[0].penWidth, 3);
        EXPECT_EQ(l[1].penWidth, 2);
        EXPECT_EQ(l[2].rgb, 0xFF8000u);
    }
}

// ---- timed tasks ------------------------------------------------------------

TEST(TimedTasks, RestReminderEveryPeriod) {
    const DateTime t0{2013, 10, 11, 9, 0, 0};
    TimedTasks tasks;
    TimedTasks::Settings s;
    s.rest = true;
    s.restStart = t0;
    s.restMinutes = 50;
    // start arms the reminder relative to t0. The rest maximum is the period in seconds, 50 × 60 =
    // 3000.
    tasks.start(s, t0);
    EXPECT_EQ(tasks.restMaximum(), 3000);
    std::vector<int> firedAt;
    // Ticks every second for two whole periods.
    for (int e = 1; e <= 6000; ++e) {
        for (const auto &ev : tasks.tick(plus(t0, e))) {
            ASSERT_EQ(ev.kind, TaskEvent::RestReminder);
            EXPECT_EQ(u8(ev.text), "你已经在电脑前面连续工作50分钟了，为了保护眼睛\r\n和你的身体，请注意休息！");
            firedAt.push_back(e);
        }
        // Progress counts seconds since the last reminder and drops to 0 on the tick that fires:
        // 2999, then 0, then 1.
        if (e == 2999) EXPECT_EQ(tasks.restProgress(), 2999);
        if (e == 3000) EXPECT_EQ(tasks.restProgress(), 0);
        if (e == 3001) EXPECT_EQ(tasks.restProgress(), 1);
    }
    // Reminders land exactly on each multiple of the period counted from restStart.
    EXPECT_EQ(firedAt, (std::vector<int>{3000, 6000}));
    EXPECT_EQ(tasks.remindersGiven(), 2);
}

TEST(TimedTasks, LateTickStillReminds) {
    // A tick that skips the exact second (a busy or suspended machine) must
    // not lose this reminder and all later ones.
    const DateTime t0{2013, 10, 11, 9, 0, 0};
    TimedTasks tasks;
    TimedTasks::Settings s;
    s.rest = true;
    s.restStart = t0;
    s.restMinutes = 1;
    tasks.start(s, t0);
    // The period is 60 s, so nothing is due at second 59.
    EXPECT_TRUE(tasks.tick(plus(t0, 59)).empty());
    // Second 60 is skipped, yet the tick at 62 still gives one reminder.
    EXPECT_EQ(tasks.tick(plus(t0, 62)).size(), 1u);
    // The late reminder is not given twice.
    EXPECT_TRUE(tasks.tick(plus(t0, 63)).empty());
    // The next reminder is due at 120 on the original 60-second grid, not 60 s after the late
    // tick, which would be 122.
    EXPECT_EQ(tasks.tick(plus(t0, 120)).size(), 1u);
}

TEST(TimedTasks, OneTimeTasksFireOnceAndCancelDisarms) {
    const DateTime t0{2013, 10, 11, 9, 0, 0};
    TimedTasks::Settings s;
    s.reminder = s.shutdown = true;
    s.reminderAt = plus(t0, 10);
    s.reminderText = gbk::G("开会");
    s.shutdownAt = plus(t0, 20);
    TimedTasks tasks;
    tasks.start(s, t0);
    // Each maximum is the seconds from start to its moment: 10 for the reminder and 20 for the
    // shutdown.
    EXPECT_EQ(tasks.reminderMaximum(), 10);
    EXPECT_EQ(tasks.shutdownMaximum(), 20);
    std::vector<std::pair<int, TaskEvent::Kind>> seen;
    for (int e = 1; e <= 30; ++e)
        for (const auto &ev : tasks.tick(plus(t0, e))) seen.push_back({e, ev.kind});
    // Each one-time task fires once at its exact second and never again in the following ticks.
    EXPECT_EQ(seen, (std::vector<std::pair<int, TaskEvent::Kind>>{{10, TaskEvent::OneTimeReminder},
                                                                   {20, TaskEvent::Shutdown}}));
    // Once both one-time tasks have fired, nothing remains armed.
    EXPECT_FALSE(tasks.anyArmed());

    // Cancelling disarms at once.
    tasks.start(s, t0);
    s.freeze = true;
    s.freezeAt = t0;
    // Calling start again re-arms with the new settings; a freeze due at t0 is already past, so it
    // fires on the first tick.
    tasks.start(s, t0);
    EXPECT_EQ(tasks.tick(plus(t0, 1)).size(), 1u);   // the frozen clock
    tasks.cancelAll();
    // After cancelAll, no tick gives an event, even past the reminder and shutdown moments.
    for (int e = 2; e <= 30; ++e) EXPECT_TRUE(tasks.tick(plus(t0, e)).empty());

    // A moment that could not be read (the earliest date-time) never fires.
    s = {};
    s.shutdown = s.reminder = true;
    // kEarliestDateTime is what a failed parse leaves, and start arms nothing for it.
    s.shutdownAt = s.reminderAt = kEarliestDateTime;
    tasks.start(s, t0);
    EXPECT_FALSE(tasks.anyArmed());
    EXPECT_TRUE(tasks.tick(plus(t0, 1)).empty());
}

// ---- almanac, festivals, zodiac years -----------------------------------------------------

TEST(Almanac, OfficersAndSpiritsFollowTheMonth) {
    // 立春 2024 falls on 2024-02-04: the officer repeats across it; in the
    // 寅 month the 寅 day is 建 and the 子 day is 青龙.
    EXPECT_EQ(DayOfficer({2024, 2, 4}), DayOfficer({2024, 2, 3}));
    // The officer repeats across 立春 on 2024-02-04 and advances again the next day.
    EXPECT_NE(DayOfficer({2024, 2, 5}), DayOfficer({2024, 2, 4}));
    for (int d = 5; d <= 16; ++d) {
        const DateTime t{2024, 2, d};
        const auto p = FourPillarIndexes({2024, 2, d, 12, 0, 0});
        // The day-pillar index, taken as counting from 1, gives the earthly branch after
        // subtracting one and reducing modulo 12, with 0 for 子 and 2 for 寅.
        const int branch = (p[2] - 1) % 12;
        if (branch == 2) EXPECT_EQ(u8(DayOfficerName(DayOfficer(t))), "建") << d;
        if (branch == 0) EXPECT_EQ(u8(DaySpiritName(DaySpirit(t))), "青龙") << d;
    }
    // A date outside the covered range gives officer 0.
    EXPECT_EQ(DayOfficer({1800, 1, 1}), 0);
}

TEST(Almanac, WeddingDaysMeetBothRules) {
    // The size bounds are loose sanity limits; the loop checks that every listed day meets both
    // rules.
    const auto days = WeddingDays(2024);
    EXPECT_GT(days.size(), 30u);
    EXPECT_LT(days.size(), 120u);
    for (const auto &d : days) {
        EXPECT_TRUE(IsYellowRoad(d.spirit));
        const std::string o = u8(DayOfficerName(d.officer));
        EXPECT_TRUE(o == "定" || o == "成" || o == "开") << iso(d.date);
        EXPECT_EQ(d.date.year, 2024);
    }
    // A year outside the covered range gives no days.
    EXPECT_TRUE(WeddingDays(1800).empty());
}

TEST(Festivals, Year2024) {
    const auto list = Festivals(2024);
    // Returns the date of the first festival with that name, or "missing", so an absent festival
    // fails with a readable value.
    auto on = [&](const char *name) {
        for (const auto &f : list)
            if (u8(f.name) == name) return iso(f.date);
        return std::string("missing");
    };
    const std::pair<const char *, const char *> known[] = {
        {"春节", "2024-02-10"},   {"除夕", "2024-02-09"},   {"元宵节", "2024-02-24"}, {"清明节", "2024-04-04"},
        {"端午节", "2024-06-10"}, {"七夕节", "2024-08-10"}, {"中秋节", "2024-09-17"}, {"重阳节", "2024-10-11"},
        {"冬至", "2024-12-21"},   {"母亲节", "2024-05-12"}, {"父亲节", "2024-06-16"}, {"国庆节", "2024-10-01"},
        {"腊八节", "2024-01-18"},
    };
    for (auto [name, date] : known) EXPECT_EQ(on(name), date) << name;
    EXPECT_TRUE(std::is_sorted(list.begin(), list.end(), [](const Festival &a, const Festival &b) {
        return WallSeconds(a.date) < WallSeconds(b.date);
    }));
    // 腊八 of the lunar year 2024 falls in January 2025, not in this list twice.
    EXPECT_EQ(std::count_if(list.begin(), list.end(), [](const Festival &f) { return u8(f.name) == "腊八节"; }), 1);
    EXPECT_EQ(FestivalsOnDay({2024, 9, 17}).size(), 1u);
}

TEST(ZodiacYears, KnownYearsAndWholeTable) {
    const auto rows = ZodiacYears();
    // Years 1900 to 2100 inclusive make 201 rows, so rows[124] is 2024.
    ASSERT_EQ(rows.size(), 201u);
    EXPECT_EQ(rows.front().year, 1900);
    EXPECT_EQ(rows.back().year, 2100);
    const ZodiacYear &y2024 = rows[124];
    EXPECT_EQ(u8(y2024.name), "甲辰");
    EXPECT_EQ(u8(y2024.animal), "龙");
    EXPECT_EQ(iso(y2024.start), "2024-02-10");
    EXPECT_EQ(iso(y2024.end), "2025-01-28");
    EXPECT_EQ(u8(rows[0].name), "庚子");
    EXPECT_EQ(u8(rows[0].animal), "鼠");
    EXPECT_EQ(iso(rows[0].start), "1900-01-31");
    EXPECT_EQ(iso(rows[0].end), "1901-02-18");
    for (std::size_t i = 1; i < rows.size(); ++i) {
        // Years follow each other without gap, 353 to 385 days long.
        EXPECT_EQ(WallSeconds(rows[i].start), WallSeconds(rows[i - 1].end) + 86400) << rows[i].year;
        // end is the last day of the year, so the length in days is inclusive (+1). 353 to 355
        // days is a common year and 383 to 385 a year with a leap month.
        const auto len = (WallSeconds(rows[i].end) - WallSeconds(rows[i].start)) / 86400 + 1;
        EXPECT_TRUE((len >= 353 && len <= 355) || (len >= 383 && len <= 385)) << rows[i].year << " " << len;
    }
}

TEST(ZodiacYears, NewYearsBeyondTheLunarDates) {
    // The new years of the zodiac table come from year tables built wider than
    // the lunar dates the service answers (1901-02-19..2048-12-31).
    const std::pair<int, const char *> known[] = {
        {1900, "1900-01-31"}, {1901, "1901-02-19"}, {1902, "1902-02-08"}, {2048, "2048-02-14"},
        {2049, "2049-02-02"}, {2050, "2050-01-23"}, {2099, "2099-01-21"}, {2100, "2100-02-09"},
        {2101, "2101-01-29"},
    };
    for (auto [year, date] : known) {
        DateTime d;
        ASSERT_TRUE(LunarNewYear(year, d)) << year;
        EXPECT_EQ(iso(d), date) << year;
    }
    // A year outside 1900..2101 fails and leaves the output unchanged.
    for (int year : {1899, 2102, 0, -1}) {
        DateTime d{1, 2, 3, 4, 5, 6};
        EXPECT_FALSE(LunarNewYear(year, d)) << year;
        EXPECT_EQ(iso(d), "0001-02-03") << year;
    }
    // Inside the service's range it is day 1 of month 1 of the lunar dates.
    for (int y = 1901; y <= 2048; ++y) {
        DateTime a, s;
        ASSERT_TRUE(LunarNewYear(y, a));
        ASSERT_TRUE(LunarToSolar({y, 1, 1, false}, s));
        EXPECT_EQ(iso(a), iso(s)) << y;
    }
    // The wider tables leave the service's own range as it is.
    LunarDate l;
    // 1901-02-18 is one day before the range the lunar dates cover, so it fails.
    EXPECT_FALSE(SolarToLunar({1901, 2, 18, 0, 0, 0}, l));
    EXPECT_FALSE(SolarToLunar({2049, 1, 1, 0, 0, 0}, l));
    DateTime out;
    EXPECT_FALSE(LunarToSolar({2049, 1, 1, false}, out));
    // Outside the covered range, a month has 0 days and a year has leap month 0.
    EXPECT_EQ(LunarMonthDays(2050, 1, false), 0);
    EXPECT_EQ(LeapMonthOf(1899), 0);
}

} // namespace
