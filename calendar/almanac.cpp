#include "calendar/almanac.h"

#include <algorithm>
#include <map>
#include <mutex>

#include "base/gbk.h"
#include "calendar/civil_days.h"
#include "calendar/lunar_clock.h"

namespace zudora::cal {
namespace {

int mod(int a, int b) { return ((a % b) + b) % b; }

// Branch 0..11 (子 = 0) of a sexagenary index 1..60.
int branchOf(int index) { return (index - 1) % 12; }

// Day and month pillar of a date: the day pillar at noon, the month pillar at
// the end of the day (a month that begins with a 节 during the day owns it).
bool dayAndMonth(const DateTime &d, int &day, int &month) {
    DateTime noon{d.year, d.month, d.day, 12, 0, 0};
    DateTime late{d.year, d.month, d.day, 22, 59, 59};
    const int dd = FourPillarIndexes(noon)[2], mm = FourPillarIndexes(late)[1];
    if (!dd || !mm) return false;
    day = dd;
    month = mm;
    return true;
}

// The Gregorian date of a day number, and back.
DateTime dayOf(std::int64_t dayNumber) {
    DateTime t;
    civilFromDays(dayNumber, t.year, t.month, t.day);
    return t;
}
std::int64_t dayNumber(const DateTime &t) { return daysFromCivil(t.year, t.month, t.day); }

bool inAlmanacRange(int year) { return year >= kAlmanacFirstYear && year <= kAlmanacLastYear; }

// Officer and spirit from the day and month pillars.
int officerOf(int day, int month) { return mod(branchOf(day) - branchOf(month), 12) + 1; }
int spiritOf(int day, int month) {
    const int qinglong = mod(2 * branchOf(month) - 4, 12);
    return mod(branchOf(day) - qinglong, 12) + 1;
}

} // namespace

// ---- officers and spirits -------------------------------------------------------

int DayOfficer(const DateTime &date) {
    int day = 0, month = 0;
    return dayAndMonth(date, day, month) ? officerOf(day, month) : 0;
}

std::string DayOfficerName(int officer) {
    static const char *const names[] = {"建", "除", "满", "平", "定", "执", "破", "危", "成", "收", "开", "闭"};
    return officer >= 1 && officer <= 12 ? gbk::G(names[officer - 1]) : std::string();
}

int DaySpirit(const DateTime &date) {
    int day = 0, month = 0;
    return dayAndMonth(date, day, month) ? spiritOf(day, month) : 0;
}

std::string DaySpiritName(int spirit) {
    static const char *const names[] = {"青龙", "明堂", "天刑", "朱雀", "金匮", "天德",
                                        "白虎", "玉堂", "天牢", "玄武", "司命", "勾陈"};
    return spirit >= 1 && spirit <= 12 ? gbk::G(names[spirit - 1]) : std::string();
}

bool IsYellowRoad(int spirit) {
    switch (spirit) {
    case 1: case 2: case 5: case 6: case 8: case 11: return true;
    default: return false;
    }
}

std::vector<AlmanacDay> WeddingDays(int year) {
    std::vector<AlmanacDay> days;
    if (!inAlmanacRange(year)) return days;
    for (int m = 1; m <= 12; ++m)
        for (int d = 1; d <= DaysInMonth(year, m); ++d) {
            AlmanacDay a;
            a.date = {year, m, d, 0, 0, 0};
            int day = 0, month = 0;
            if (!dayAndMonth(a.date, day, month)) continue;
            a.officer = officerOf(day, month);
            a.spirit = spiritOf(day, month);
            const bool goodOfficer = a.officer == 5 || a.officer == 9 || a.officer == 11; // 定 成 开
            if (!goodOfficer || !IsYellowRoad(a.spirit) || !SolarToLunar(a.date, a.lunar)) continue;
            days.push_back(a);
        }
    return days;
}

std::string WeddingDayRules() {
    return gbk::G(
        "选日规则：每天按“建除十二神”排一位值日：以月建（按节气交节换月，立春起寅月）为准，"
        "日支与月支相同之日为“建”，以下依次为除、满、平、定、执、破、危、成、收、开、闭，"
        "交节之日重复前一日的值神。又按“黄道黑道”排十二神：寅申月子日、卯酉月寅日、辰戌月辰日、"
        "巳亥月午日、子午月申日、丑未月戌日为青龙，以下依次为明堂、天刑、朱雀、金匮、天德、白虎、"
        "玉堂、天牢、玄武、司命、勾陈，其中青龙、明堂、金匮、天德、玉堂、司命六神为黄道。"
        "本表列出同时满足两条的日子：当日为黄道日，且值日为定、成、开之一。"
        "各家择日还会参考其他神煞和个人生辰，本表不作这些取舍，仅供参考。");
}

// ---- festivals ---------------------------------------------------------------------

std::vector<Festival> Festivals(int year) {
    std::vector<Festival> out;
    if (!inAlmanacRange(year)) return out;
    struct Fixed { int m, d; const char *name; };
    static const Fixed gregorian[] = {
        {1, 1, "元旦"},    {2, 14, "情人节"}, {3, 8, "妇女节"},  {3, 12, "植树节"},  {4, 1, "愚人节"},
        {5, 1, "劳动节"},  {5, 4, "青年节"},  {6, 1, "儿童节"},  {7, 1, "建党节"},   {8, 1, "建军节"},
        {9, 10, "教师节"}, {10, 1, "国庆节"}, {12, 24, "平安夜"}, {12, 25, "圣诞节"},
    };
    for (const auto &f : gregorian) out.push_back({gbk::G(f.name), {year, f.m, f.d, 0, 0, 0}, false});
    // n-th Sunday of a month.
    auto sunday = [&](int month, int nth) {
        DateTime d{year, month, 1, 0, 0, 0};
        d.day += (8 - WeekdayNumber(d)) % 7 + 7 * (nth - 1);
        return d;
    };
    out.push_back({gbk::G("母亲节"), sunday(5, 2), false});
    out.push_back({gbk::G("父亲节"), sunday(6, 3), false});

    static const Fixed lunar[] = {
        {1, 1, "春节"},    {1, 15, "元宵节"}, {2, 2, "龙抬头"},  {5, 5, "端午节"},   {7, 7, "七夕节"},
        {7, 15, "中元节"}, {8, 15, "中秋节"}, {9, 9, "重阳节"},  {10, 1, "寒衣节"}, {12, 8, "腊八节"},
        {12, 23, "小年"},
    };
    for (int ly = year - 1; ly <= year; ++ly) {
        for (const auto &f : lunar) {
            DateTime d;
            if (LunarToSolar({ly, f.m, f.d, false}, d) && d.year == year) out.push_back({gbk::G(f.name), d, true});
        }
        // 除夕: the last day of the twelfth month, the eve of the next year.
        DateTime next;
        if (LunarToSolar({ly + 1, 1, 1, false}, next)) {
            const DateTime eve = dayOf(dayNumber(next) - 1);
            if (eve.year == year) out.push_back({gbk::G("除夕"), eve, true});
        }
    }
    for (int n : {5, 22}) {
        DateTime t = SolarTermTime(year, n);
        out.push_back({SolarTermName(n) + (n == 5 ? gbk::G("节") : std::string()), {t.year, t.month, t.day, 0, 0, 0},
                       true});
    }
    std::stable_sort(out.begin(), out.end(),
                     [](const Festival &a, const Festival &b) { return dayNumber(a.date) < dayNumber(b.date); });
    return out;
}

std::vector<std::string> FestivalsOnDay(const DateTime &date) {
    // Years are cached: the month calendar asks for every cell it paints.
    static std::mutex mu;
    static std::map<int, std::vector<Festival>> cache;
    std::vector<std::string> names;
    std::lock_guard lock(mu);
    auto it = cache.find(date.year);
    if (it == cache.end()) it = cache.emplace(date.year, Festivals(date.year)).first;
    for (const auto &f : it->second)
        if (f.date.month == date.month && f.date.day == date.day) names.push_back(f.name);
    return names;
}

// ---- zodiac years -------------------------------------------------------------------

// The rows need the new year after the last one.
static_assert(kZodiacFirstYear >= kLunarNewYearFirstYear && kZodiacLastYear + 1 <= kLunarNewYearLastYear);

std::vector<ZodiacYear> ZodiacYears(int from, int to) {
    std::vector<ZodiacYear> rows;
    from = std::max(from, kZodiacFirstYear);
    to = std::min(to, kZodiacLastYear);
    DateTime next;
    bool haveNext = from <= to && LunarNewYear(from, next);
    for (int y = from; y <= to && haveNext; ++y) {
        ZodiacYear z;
        z.year = y;
        const int index = mod(y - 4, 60) + 1;
        z.name = SexagenaryName(index);
        z.animal = ZodiacAnimal(branchOf(index) + 1);
        z.start = next;
        haveNext = LunarNewYear(y + 1, next);
        if (!haveNext) break;
        z.end = dayOf(dayNumber(next) - 1);
        rows.push_back(z);
    }
    return rows;
}

} // namespace zudora::cal
