// Chinese calendar service: Gregorian to lunar dates, the four pillars of a
// moment, sexagenary names and the moments of the 24 solar terms.
//
// Everything is computed in China Standard Time (UTC+8). New moons and solar
// terms come from the positions of the Sun and the Moon (see astro.h); lunar
// months and leap months follow the rules of the national standard for the
// Chinese calendar (GB/T 33661-2017). Year tables are built on first use and
// cached; all functions are thread-safe. Texts are GBK byte strings.
#pragma once
#include <array>
#include <cstdint>
#include <string>

namespace zudora::cal {

struct DateTime { int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0; };
struct LunarDate { int year = 0, month = 0, day = 0; bool leap = false; };

// Gregorian date (time ignored) -> lunar date. Valid 1901-02-19..2048-12-31;
// outside (or for an impossible date), returns false and leaves `out` unchanged.
bool SolarToLunar(const DateTime &t, LunarDate &out);

// Year, month, day and hour pillars of a moment. GBK names; empty texts
// outside the range of SolarToLunar or for an impossible date-time.
std::array<std::string, 4> FourPillarNames(const DateTime &t);
// The same pillars as sexagenary indexes 1..60; 0 outside the range.
std::array<int, 4> FourPillarIndexes(const DateTime &t);

// Name of sexagenary index 1..60 (1 = 甲子), stem then branch; empty outside.
std::string SexagenaryName(int index);

// Years whose solar terms SolarTermTime and SolarTermOnDay answer.
inline constexpr int kSolarTermFirstYear = 1880, kSolarTermLastYear = 2079;

// Moment (UTC+8, to the second) of solar term n of a Gregorian year:
// n 1=立春 … 22=冬至 (February to December), 23=小寒, 24=大寒 (January of
// the same year). Years kSolarTermFirstYear..kSolarTermLastYear, else
// {100,1,1,0,0,0}.
DateTime SolarTermTime(int year, int n);
// GBK name of term n (1..24, numbered as above); empty outside.
std::string SolarTermName(int n);

// ---- helpers beyond the basic service ------------------------------------

// True when the fields form a real Gregorian date-time (hour 0..23,
// minute and second 0..59).
bool IsValidDateTime(const DateTime &t);
// True when the date lies in 1901-02-19..2048-12-31 (and is a real date).
bool InLunarRange(const DateTime &t);
// Days in a Gregorian month (0 for a month outside 1..12).
int DaysInMonth(int year, int month);
// Seconds since 1970-01-01 00:00:00 of the same wall clock (no zone), and
// back; exact for every date-time the fields hold.
std::int64_t WallSeconds(const DateTime &t);
DateTime FromWallSeconds(std::int64_t s);

// Lunar to Gregorian: the date of the given lunar day; false when there is
// no such lunar day in the range (e.g. a leap flag on a month that is not leap,
// day 30 of a short month).
bool LunarToSolar(const LunarDate &l, DateTime &out);
// Lunar years whose new year LunarNewYear gives: wider than the lunar dates
// above, for the table of zodiac years.
inline constexpr int kLunarNewYearFirstYear = 1900, kLunarNewYearLastYear = 2101;
// Gregorian date of day 1 of month 1 of a lunar year (in the Gregorian year
// of the same number); false outside kLunarNewYearFirstYear..kLunarNewYearLastYear.
bool LunarNewYear(int lunarYear, DateTime &out);
// Number of days (29 or 30) of a lunar month; 0 when there is no such month.
int LunarMonthDays(int lunarYear, int month, bool leap);
// The leap month (1..12) of a lunar year, 0 when it has none or lies outside.
int LeapMonthOf(int lunarYear);

// Chinese texts for display (GBK): month "正月", "二月" … "冬月", "腊月"
// (with "闰" before a leap month), day "初一" … "三十".
std::string LunarMonthName(int month, bool leap);
std::string LunarDayName(int day);
// Zodiac animal of a branch 1..12 (1 = 子 鼠); empty outside.
std::string ZodiacAnimal(int branch);

// Index (1..24, numbered as SolarTermTime) of the solar term that falls on
// this Gregorian day (UTC+8), 0 when none does (or outside 1880..2079).
int SolarTermOnDay(int year, int month, int day);

} // namespace zudora::cal
