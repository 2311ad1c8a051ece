// Almanac rules on top of the calendar service: the twelve day officers
// (建除十二神), the twelve yellow-road/black-road spirits (黄道黑道), the
// wedding days chosen by them, the festivals of a year and the table of zodiac
// years. Texts are GBK.
#pragma once
#include <string>
#include <vector>

#include "calendar/calendar.h"

namespace zudora::cal {

// Years for which the almanac and the festival list can be made: the lunar
// calendar must cover the whole Gregorian year and its neighbours' ends.
constexpr int kAlmanacFirstYear = 1902, kAlmanacLastYear = 2048;

// Day officer 1..12 (建 除 满 平 定 执 破 危 成 收 开 闭) of a date: counted
// from 建 on the day whose branch equals the month's branch (months change on
// the 节 terms, so the officer repeats on the day a 节 falls). 0 outside.
int DayOfficer(const DateTime &date);
std::string DayOfficerName(int officer);

// Spirit 1..12 of a date (青龙 明堂 天刑 朱雀 金匮 天德 白虎 玉堂 天牢 玄武
// 司命 勾陈); 青龙 falls on the 子 day in 寅 and 申 months, 寅 in 卯/酉, 辰 in
// 辰/戌, 午 in 巳/亥, 申 in 子/午, 戌 in 丑/未. 0 outside.
int DaySpirit(const DateTime &date);
std::string DaySpiritName(int spirit);
// 青龙, 明堂, 金匮, 天德, 玉堂 and 司命 are the yellow road.
bool IsYellowRoad(int spirit);

struct AlmanacDay {
    DateTime date;
    LunarDate lunar;
    int officer = 0, spirit = 0;
};
// Wedding days of a Gregorian year: yellow-road days whose officer is 定,
// 成 or 开. Empty outside kAlmanacFirstYear..kAlmanacLastYear.
std::vector<AlmanacDay> WeddingDays(int year);
// The rules above as a paragraph for the page (GBK).
std::string WeddingDayRules();

struct Festival {
    std::string name;   // GBK
    DateTime date;
    bool lunar = false; // fixed by the lunar calendar or a solar term
};
// The festivals falling in a Gregorian year, by date: fixed Gregorian days,
// lunar festivals (of the lunar years that touch the year), 清明 and 冬至 by
// their solar terms, and the Sundays of Mother's and Father's day. Empty
// outside kAlmanacFirstYear..kAlmanacLastYear.
std::vector<Festival> Festivals(int year);
// Names of the festivals on one day (for the month calendar); empty list
// outside the range.
std::vector<std::string> FestivalsOnDay(const DateTime &date);

// Zodiac years 1900..2100 (wider than the lunar dates of the service: their
// new years come from LunarNewYear of calendar.h).
constexpr int kZodiacFirstYear = 1900, kZodiacLastYear = 2100;
struct ZodiacYear {
    int year = 0;
    std::string name;    // sexagenary name, e.g. 甲辰
    std::string animal;  // e.g. 龙
    DateTime start, end; // first and last Gregorian day of the lunar year
};
// One row per year of from..to (clamped to 1900..2100).
std::vector<ZodiacYear> ZodiacYears(int from = kZodiacFirstYear, int to = kZodiacLastYear);

} // namespace zudora::cal
