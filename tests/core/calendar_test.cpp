/*
 * Tests the lunar calendar, solar terms, the four pillars, the wall-second clock and the display
 * names, mostly through tables of known answers. The helpers are simple: u8 turns the library's
 * text into UTF-8 so it can be compared with this file's literals, pillars joins the four pillar
 * names, and shifted moves a moment by whole seconds across day, month and year ends.
 * WholeRangeIsConsistent uses shifted to step one day at a time from the first served day until
 * SolarToLunar refuses. It checks the month, year, leap and day-pillar invariants against the
 * other queries as it goes.
 */
#include "calendar/calendar.h"

#include "base/gbk.h"

#include <gtest/gtest.h>

#include <cstdint>

using namespace zudora;
using namespace zudora::cal;

namespace {

// Passes the GBK text through gbk::toUtf8 so that a result can be compared with the UTF-8 literals
// written in this file.
std::string u8(const std::string &g) { return gbk::toUtf8(g); }

// The names come in year, month, day and hour order, as the test tables show, and are joined with
// single spaces before the conversion to UTF-8.
std::string pillars(const DateTime &t) {
    const auto p = FourPillarNames(t);
    return u8(p[0] + " " + p[1] + " " + p[2] + " " + p[3]);
}

// Moves a date-time by a number of seconds (within a few days).
DateTime shifted(DateTime t, int seconds) {
    // s is the time of day in seconds plus the shift, and can fall below zero or reach a day or
    // more. For example, 00:00:00 shifted by -1 gives s = -1.
    int s = t.hour * 3600 + t.minute * 60 + t.second + seconds;
    // Each lap borrows one day. With the example s = -1, one lap gives 86399 and the previous day,
    // or the last day of the previous month, or 31 December of the previous year when the month
    // falls to 0.
    while (s < 0) {
        s += 86400;
        if (--t.day == 0) {
            if (--t.month == 0) t.month = 12, --t.year;
            t.day = DaysInMonth(t.year, t.month);
        }
    }
    // Each lap carries one day forward. For example, 2024-12-31 23:00 plus 86400 gives s = 169200,
    // then one lap leaves 82800 and rolls the date to 2025-01-01.
    while (s >= 86400) {
        s -= 86400;
        if (++t.day > DaysInMonth(t.year, t.month)) {
            t.day = 1;
            if (++t.month == 13) t.month = 1, ++t.year;
        }
    }
    // By now 0 <= s < 86400. For example, 86399 gives 23:59:59.
    t.hour = s / 3600;
    t.minute = s / 60 % 60;
    t.second = s % 60;
    return t;
}

} // namespace

// Each case pairs a solar date with its expected lunar date. A default LunarDate, with year 0,
// marks a date that must be refused: either the day before the first served day, the day after the
// last served day, or an impossible date.
TEST(LunarDateTest, KnownDates) {
    struct Case {
        DateTime solar;
        LunarDate lunar;
    } cases[] = {
        {{1901, 2, 19}, {1901, 1, 1, false}},   // first day served
        {{1901, 2, 18}, {}},                     // one before: refused
        {{2048, 12, 31}, {2048, 11, 27, false}}, // last day served
        {{2049, 1, 1}, {}},
        {{1949, 1, 29}, {1949, 1, 1, false}},
        {{2000, 2, 5}, {2000, 1, 1, false}},
        {{2024, 2, 10}, {2024, 1, 1, false}},
        {{2024, 2, 9}, {2023, 12, 30, false}},
        {{2012, 5, 1}, {2012, 4, 11, false}},
        // Leap months: the month without a 中气 repeats the number before it.
        {{1987, 7, 26}, {1987, 6, 1, true}},
        // 处暑 (00:10) and the new moon share 1987-08-24: 七月 holds 处暑 and the
        // month before, without a 中气, is 闰六月.
        {{1987, 8, 23}, {1987, 6, 29, true}},
        {{1987, 8, 24}, {1987, 7, 1, false}},
        {{2020, 5, 22}, {2020, 4, 30, false}},
        {{2020, 5, 23}, {2020, 4, 1, true}},
        {{2020, 6, 21}, {2020, 5, 1, false}},
        {{2023, 3, 22}, {2023, 2, 1, true}},
        {{2023, 4, 20}, {2023, 3, 1, false}},
        {{2014, 10, 24}, {2014, 9, 1, true}},
        {{2014, 11, 22}, {2014, 10, 1, false}},
        // 2033: the month after 冬月 has no 中气, so the leap month is 闰十一月.
        {{2033, 12, 21}, {2033, 11, 30, false}},
        {{2033, 12, 22}, {2033, 11, 1, true}},
        {{2034, 1, 20}, {2033, 12, 1, false}},
        {{2034, 2, 19}, {2034, 1, 1, false}},
        // Impossible dates.
        {{2023, 2, 29}, {}},
        {{2023, 13, 1}, {}},
        {{2023, 4, 0}, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.solar.year << "-" << c.solar.month << "-" << c.solar.day);
        // Pre-filled with values no conversion gives, so a refusal can be shown to leave the
        // output untouched.
        LunarDate got{-1, -1, -1, true};
        const bool ok = SolarToLunar(c.solar, got);
        // A year of 0 in the table is the marker for a case that must be refused.
        if (c.lunar.year == 0) {
            EXPECT_FALSE(ok);
            EXPECT_EQ(got.year, -1); // left unchanged
            EXPECT_EQ(got.day, -1);
            EXPECT_TRUE(got.leap);
            continue;
        }
        ASSERT_TRUE(ok);
        EXPECT_EQ(got.year, c.lunar.year);
        EXPECT_EQ(got.month, c.lunar.month);
        EXPECT_EQ(got.day, c.lunar.day);
        EXPECT_EQ(got.leap, c.lunar.leap);
    }
}

// LeapMonthOf gives the number of the repeated month, or 0 when the year has none. 1900 + 1 is the
// first year of the served range.
TEST(LunarDateTest, LeapMonthsOfYears) {
    const std::pair<int, int> cases[] = {{1987, 6}, {2020, 4}, {2023, 2}, {2014, 9}, {2033, 11},
                                         {2024, 0}, {2025, 6}, {1900 + 1, 0}};
    for (auto [year, leap] : cases) EXPECT_EQ(LeapMonthOf(year), leap) << year;
}

// Walks every day of the range: lunar days count up by one inside a month and
// restart at 1; months have 29 or 30 days; a lunar year has 12 or 13 months
// (at most one leap); the lunar date maps back to the same day; the day pillar
// steps by one every day.
TEST(LunarDateTest, WholeRangeIsConsistent) {
    // The walk starts on lunar new year 1901, the first day served, so the first lunar year is
    // counted whole.
    DateTime t{1901, 2, 19};
    LunarDate prev;
    ASSERT_TRUE(SolarToLunar(t, prev));
    int prevDayPillar = FourPillarIndexes(t)[2];
    // The first day is already counted, so both the month length and the month count start at 1.
    // leapsInYear starts at 0, because prev.leap is false on that day.
    int monthLength = 1, monthsInYear = 1, leapsInYear = prev.leap;
    int days = 1;
    for (;;) {
        t = shifted(t, 86400);
        LunarDate l;
        if (!SolarToLunar(t, l)) break;
        ++days;
        // The day continues the same month, so the month number and the leap flag must not change.
        if (l.day == prev.day + 1) {
            EXPECT_EQ(l.month, prev.month);
            EXPECT_EQ(l.leap, prev.leap);
            ++monthLength;
        } else {
            // Any break in the count of days must be the first day of a new month.
            ASSERT_EQ(l.day, 1) << t.year << "-" << t.month << "-" << t.day;
            EXPECT_TRUE(monthLength == 29 || monthLength == 30) << t.year << "-" << t.month;
            // The length counted day by day must match what LunarMonthDays reports for the month
            // just ended.
            EXPECT_EQ(LunarMonthDays(prev.year, prev.month, prev.leap), monthLength);
            monthLength = 1;
            if (l.leap) {
                EXPECT_EQ(l.month, prev.month);
                ++leapsInYear;
            } else {
                // The % 12 + 1 wraps the number, so 12 is followed by 1.
                EXPECT_EQ(l.month, prev.month % 12 + 1);
            }
            // A non-leap first month opens a new lunar year. The checks here apply to the year
            // just ended: it has 12 months plus its leaps, and at most one leap. LeapMonthOf must
            // agree that the year had a leap month.
            if (l.month == 1 && !l.leap) {
                EXPECT_EQ(l.year, prev.year + 1);
                EXPECT_EQ(monthsInYear, 12 + leapsInYear) << prev.year;
                EXPECT_LE(leapsInYear, 1) << prev.year;
                EXPECT_EQ(LeapMonthOf(prev.year) != 0, leapsInYear == 1) << prev.year;
                // Reset to 0 because the increment below counts the new month at once.
                monthsInYear = 0;
                leapsInYear = 0;
            }
            ++monthsInYear;
        }
        DateTime back;
        ASSERT_TRUE(LunarToSolar(l, back));
        // Only the date is compared, because the walk keeps the start's time of 00:00:00.
        EXPECT_TRUE(back.year == t.year && back.month == t.month && back.day == t.day);
        const int dayPillar = FourPillarIndexes(t)[2];
        // The day pillar runs from 1 to 60, so 60 must be followed by 1.
        EXPECT_EQ(dayPillar, prevDayPillar % 60 + 1);
        prevDayPillar = dayPillar;
        prev = l;
    }
    // The loop ends at the first refused day, 2049-01-01, the day after the last served day.
    EXPECT_EQ(t.year, 2049);
    EXPECT_EQ(days, 54008); // 1901-02-19 .. 2048-12-31
}

// out is pre-filled with 7s to show that the three refusals leave it unchanged.
TEST(LunarDateTest, LunarToSolarRefusesMissingDays) {
    DateTime out{7, 7, 7};
    EXPECT_FALSE(LunarToSolar({2024, 4, 1, true}, out)); // 2024 has no leap month
    EXPECT_FALSE(LunarToSolar({2020, 4, 30, true}, out)); // 闰四月 2020 has 29 days
    EXPECT_FALSE(LunarToSolar({1900, 12, 1, false}, out)); // before the range
    EXPECT_EQ(out.year, 7);
    // 闰四月 of 2020 begins on 2020-05-23, so its day 29 lies 28 days later, on 2020-06-20.
    ASSERT_TRUE(LunarToSolar({2020, 4, 29, true}, out));
    EXPECT_EQ(out.year, 2020);
    EXPECT_EQ(out.month, 6);
    EXPECT_EQ(out.day, 20);
}

// Terms are numbered 1 (立春) to 24. Terms 23 and 24 fall in January, before 立春.
TEST(SolarTermTest, KnownMoments) {
    const DateTime x = SolarTermTime(2026, 23); // 小寒
    EXPECT_EQ(u8(SolarTermName(23)), "小寒");
    EXPECT_EQ(x.year, 2026);
    EXPECT_EQ(x.month, 1);
    EXPECT_EQ(x.day, 5);
    EXPECT_EQ(x.hour, 16);
    EXPECT_EQ(x.minute, 23);

    // A minute of -1 means only the hour is checked, as the test of c.minute below shows.
    struct Case { int year, n, month, day, hour, minute; } cases[] = {
        {2026, 1, 2, 4, 4, 2},    // 立春
        {2026, 22, 12, 22, 4, 50}, // 冬至
        {2000, 4, 3, 20, 15, 35}, // 春分
        {1880, 24, 1, 20, 23, 1}, // the ends of the term range
        {2079, 21, 12, 7, 7, -1},
    };
    for (const auto &c : cases) {
        const DateTime t = SolarTermTime(c.year, c.n);
        SCOPED_TRACE(testing::Message() << c.year << " term " << c.n);
        EXPECT_EQ(t.year, c.year);
        EXPECT_EQ(t.month, c.month);
        EXPECT_EQ(t.day, c.day);
        EXPECT_EQ(t.hour, c.hour);
        if (c.minute >= 0) {
            EXPECT_EQ(t.minute, c.minute);
        }
    }
}

// An out-of-range year or term number gives 100-01-01 00:00:00 as its marker. Term numbers outside
// 1 to 24 also get an empty name and count as no term on any day.
TEST(SolarTermTest, OutsideRangeGivesYear100) {
    // Terms up to 2101 are kept internally for the lunar new years; still outside.
    for (auto [year, n] : {std::pair{1879, 1}, {2080, 1}, {2000, 0}, {2000, 25}, {2101, 1}}) {
        const DateTime t = SolarTermTime(year, n);
        EXPECT_EQ(t.year, 100);
        EXPECT_EQ(t.month, 1);
        EXPECT_EQ(t.day, 1);
        EXPECT_EQ(t.hour + t.minute + t.second, 0);
    }
    EXPECT_EQ(SolarTermName(0), "");
    EXPECT_EQ(SolarTermName(25), "");
    EXPECT_EQ(SolarTermOnDay(kSolarTermLastYear + 1, 2, 4), 0);
    EXPECT_EQ(SolarTermOnDay(2101, 2, 4), 0);
}

// WallSeconds counts seconds from 1970-01-01 00:00:00 with no time zone, and goes negative before
// that moment. For example, 1969-12-31 00:00:00 is -86400. FromWallSeconds must invert it exactly.
TEST(WallSecondsTest, RoundTripsAroundDayAndEpochEdges) {
    const std::pair<DateTime, std::int64_t> cases[] = {
        {{1970, 1, 1, 0, 0, 0}, 0},
        {{1969, 12, 31, 23, 59, 59}, -1},
        {{1969, 12, 31, 0, 0, 0}, -86400},
        {{1970, 1, 2, 0, 0, 0}, 86400},
        {{1900, 3, 1, 12, 0, 1}, -2203848000 + 1},
        {{2000, 2, 29, 23, 59, 59}, 951868799},
    };
    for (const auto &[t, s] : cases) {
        EXPECT_EQ(WallSeconds(t), s) << s;
        const DateTime back = FromWallSeconds(s);
        EXPECT_EQ((std::array{back.year, back.month, back.day, back.hour, back.minute, back.second}),
                  (std::array{t.year, t.month, t.day, t.hour, t.minute, t.second}))
            << s;
    }
}

// Checks the first year, a middle year and the last year of the term range.
TEST(SolarTermTest, TermsOfAYearAreOrderedAndSpaced) {
    for (int year : {1880, 1950, 2079}) {
        // 23, 24, 1 … 22 run through the year in order, 14–16 days apart.
        int order[24] = {23, 24};
        // Fills order[2..23] with 1 to 22, after 23 and 24.
        for (int n = 1; n <= 22; ++n) order[n + 1] = n;
        for (int i = 1; i < 24; ++i) {
            const DateTime a = SolarTermTime(year, order[i - 1]), b = SolarTermTime(year, order[i]);
            // Gives a fractional day of the year that ignores seconds, so the gap between
            // consecutive terms can be measured in days.
            const auto doy = [](const DateTime &t) {
                int d = t.day;
                for (int m = 1; m < t.month; ++m) d += DaysInMonth(t.year, m);
                return d + (t.hour * 60 + t.minute) / 1440.0;
            };
            const double gap = doy(b) - doy(a);
            EXPECT_GT(gap, 14.0) << year << " " << order[i];
            EXPECT_LT(gap, 16.1) << year << " " << order[i];
        }
    }
}

// Pillar names are given in year, month, day, hour order for each moment.
TEST(PillarTest, WorkedMoments) {
    struct Case { DateTime t; const char *pillars; } cases[] = {
        {{2012, 5, 1, 8}, "壬辰 甲辰 壬戌 甲辰"},
        {{2013, 2, 3, 12}, "壬辰 癸丑 庚子 壬午"},
        {{2012, 5, 12, 12}, "壬辰 乙巳 癸酉 戊午"},
        {{1901, 2, 19, 0}, "辛丑 庚寅 戊辰 壬子"},
        // The day turns at 23:00; 00:59 is still 子, 01:00 丑.
        {{2012, 5, 1, 22, 59, 59}, "壬辰 甲辰 壬戌 辛亥"},
        {{2012, 5, 1, 23, 0, 0}, "壬辰 甲辰 癸亥 壬子"},
        {{2012, 5, 2, 0, 59, 59}, "壬辰 甲辰 癸亥 壬子"},
        {{2012, 5, 2, 1, 0, 0}, "壬辰 甲辰 癸亥 癸丑"},
        // New Year's Eve and Day share the year pillar (it turns at 立春);
        // January before 小寒 is still the 子 month.
        {{2025, 12, 31, 12}, "乙巳 戊子 甲戌 庚午"},
        {{2026, 1, 1, 12}, "乙巳 戊子 乙亥 壬午"},
    };
    for (const auto &c : cases) EXPECT_EQ(pillars(c.t), c.pillars) << c.t.month << "-" << c.t.day;
}

// Compares the year and month pillars one second before a term's moment with those at the moment
// itself. Only 立春 (term 1) changes the year pillar, while every listed term changes the month
// pillar.
TEST(PillarTest, YearAndMonthTurnAtTheTermSecond) {
    struct Case { int year, n; const char *before, *after; } cases[] = {
        {2026, 1, "乙巳 己丑", "丙午 庚寅"},  // 立春: year and month
        {2026, 3, "丙午 庚寅", "丙午 辛卯"},  // 惊蛰
        {2026, 23, "乙巳 戊子", "乙巳 己丑"}, // 小寒: month only
        {2026, 21, "丙午 己亥", "丙午 庚子"}, // 大雪
        {2024, 1, "癸卯 乙丑", "甲辰 丙寅"},
    };
    for (const auto &c : cases) {
        const DateTime at = SolarTermTime(c.year, c.n);
        const DateTime before = shifted(at, -1);
        const auto a = FourPillarNames(before), b = FourPillarNames(at);
        EXPECT_EQ(u8(a[0] + " " + a[1]), c.before) << c.year << " term " << c.n;
        EXPECT_EQ(u8(b[0] + " " + b[1]), c.after) << c.year << " term " << c.n;
    }
}

// Covers moments outside the served range and moments that are impossible: 30 February, hour 24,
// minute 60 and hour -1. All of them must give zero indexes and empty names.
TEST(PillarTest, OutsideRangeOrInvalidIsEmpty) {
    const DateTime bad[] = {{1901, 2, 18, 12}, {2049, 1, 1, 0}, {2012, 2, 30, 8},
                            {2012, 5, 1, 24}, {2012, 5, 1, 8, 60}, {2012, 5, 1, -1}};
    for (const auto &t : bad) {
        EXPECT_EQ(FourPillarIndexes(t), (std::array<int, 4>{0, 0, 0, 0}));
        for (const auto &s : FourPillarNames(t)) EXPECT_EQ(s, "");
    }
}

// Indexes 1 to 60 name the cycle, starting at 甲子. Every index outside that range gives an empty
// name.
TEST(SexagenaryTest, Names) {
    const std::pair<int, const char *> cases[] = {
        {1, "甲子"}, {2, "乙丑"}, {11, "甲戌"}, {38, "辛丑"}, {60, "癸亥"}, {0, ""}, {61, ""}, {-5, ""}};
    for (auto [i, name] : cases) EXPECT_EQ(u8(SexagenaryName(i)), name) << i;
}

// Month 11 is named 冬月 and month 12 腊月. SolarTermOnDay gives the number of the term falling on a
// date, or 0 when no term falls on it.
TEST(DisplayNamesTest, LunarMonthsAndDays) {
    EXPECT_EQ(u8(LunarMonthName(1, false)), "正月");
    EXPECT_EQ(u8(LunarMonthName(11, true)), "闰冬月");
    EXPECT_EQ(u8(LunarMonthName(12, false)), "腊月");
    EXPECT_EQ(LunarMonthName(13, false), "");
    const std::pair<int, const char *> days[] = {{1, "初一"}, {10, "初十"}, {11, "十一"},
                                                 {20, "二十"}, {21, "廿一"}, {30, "三十"}, {31, ""}};
    for (auto [d, name] : days) EXPECT_EQ(u8(LunarDayName(d)), name) << d;
    EXPECT_EQ(SolarTermOnDay(2026, 1, 5), 23);
    EXPECT_EQ(SolarTermOnDay(2026, 2, 4), 1);
    EXPECT_EQ(SolarTermOnDay(2026, 12, 22), 22);
    EXPECT_EQ(SolarTermOnDay(2026, 12, 23), 0);
    EXPECT_EQ(SolarTermOnDay(1987, 8, 24), 14); // 处暑, minutes after midnight
}
