#include "calendar/calendar.h"

#include "base/gbk.h"
#include "calendar/astro.h"
#include "calendar/astro_table.h"
#include "calendar/civil_days.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <mutex>
#include <vector>

namespace zudora::cal {
namespace {

// ---- day and second counts ----------------------------------------------

constexpr std::int64_t kDaySec = 86400;
constexpr std::int64_t kZoneSec = 8 * 3600; // China Standard Time

std::int64_t dayNumber(const DateTime &t) { return daysFromCivil(t.year, t.month, t.day); }
// UT Julian date -> local (UTC+8) seconds since 1970-01-01, rounded.
std::int64_t jdToLocalSeconds(double jdUT) {
    return std::llround((jdUT - astro::kJdUnixEpoch) * kDaySec) + kZoneSec;
}
double localDayToJdUT(std::int64_t day) {
    return astro::kJdUnixEpoch + static_cast<double>(day) - 8.0 / 24.0;
}

// ---- year spans ------------------------------------------------------------

// The months from the one holding 冬至 of year Y−1 up to (not including) the
// one holding 冬至 of year Y are the "sui" Y. The lunar dates answered are
// those of suis 1901..2049; the tables are built for 1900..2101 so that the
// lunar new year is known for every zodiac year of 1900..2100 and the next.
constexpr int kFirstSui = 1901, kLastSui = 2049;
constexpr int kFirstBuiltSui = kLunarNewYearFirstYear, kLastBuiltSui = kLunarNewYearLastYear;
constexpr int kBuiltSuis = kLastBuiltSui - kFirstBuiltSui + 1;
static_assert(kFirstBuiltSui <= kFirstSui && kLastBuiltSui >= kLastSui);

// Solar terms are answered for kSolarTermFirstYear..kSolarTermLastYear and
// kept for those years and the ones the built suis draw on (冬至 of the year
// before the first).
constexpr int kFirstTermYear = std::min(kSolarTermFirstYear, kFirstBuiltSui - 1);
constexpr int kLastTermYear = std::max(kSolarTermLastYear, kLastBuiltSui);
constexpr int kTermYears = kLastTermYear - kFirstTermYear + 1;

bool termYearAnswered(int year) { return year >= kSolarTermFirstYear && year <= kSolarTermLastYear; }

// ---- solar terms -----------------------------------------------------------

struct TermYear {
    std::int64_t sec[25]{}; // [n], local seconds; index 0 unused
};
TermYear g_terms[kTermYears];
std::once_flag g_termOnce[kTermYears];

const TermYear &terms(int year) {
    const int i = year - kFirstTermYear;
    std::call_once(g_termOnce[i], [&] {
        TermYear &ty = g_terms[i];
        for (int n = 1; n <= 24; ++n)
            ty.sec[n] = jdToLocalSeconds(astro::SolveSunLongitude(astro::TermLongitude(n), astro::TermGuessJd(year, n)));
    });
    return g_terms[i];
}
std::int64_t termSec(int year, int n) { return terms(year).sec[n]; }
std::int64_t termDay(int year, int n) { return floorDiv(termSec(year, n), kDaySec); }

// ---- lunar months ----------------------------------------------------------

struct Month {
    std::int64_t start = 0; // local day number of day 1
    int number = 0;
    bool leap = false;
    int year = 0; // lunar year
};
struct Sui {
    std::vector<Month> months;
    std::int64_t end = 0; // day 1 of the next sui's first month
};
Sui g_sui[kBuiltSuis];
std::once_flag g_suiOnce[kBuiltSuis];

constexpr double kSynodic = astro::kSynodicMonth;
constexpr double kRefNewMoon = astro::kRefNewMoon;

std::int64_t newMoonDay(double jdGuess) {
    return floorDiv(jdToLocalSeconds(astro::SolveNewMoon(jdGuess)), kDaySec);
}

void buildSui(int y, Sui &s) {
    const std::int64_t w0 = termDay(y - 1, 22), w1 = termDay(y, 22);
    // Mean new moon at or before 冬至 of y−1, then the true one holding it.
    double g = kRefNewMoon +
               std::floor((localDayToJdUT(w0) + 1 - kRefNewMoon) / kSynodic) * kSynodic;
    std::int64_t d = newMoonDay(g);
    while (d > w0) d = newMoonDay(g -= kSynodic);
    for (;;) {
        const std::int64_t next = newMoonDay(g + kSynodic);
        if (next > w0) break;
        g += kSynodic;
        d = next;
    }
    std::vector<std::int64_t> starts{d};
    for (;;) {
        const std::int64_t next = newMoonDay(g + kSynodic);
        if (next > w1) break;
        g += kSynodic;
        starts.push_back(next);
    }
    s.end = starts.back();
    starts.pop_back();

    // 中气 days of the span: 冬至 y−1, 大寒 and 雨水 … 冬至 of y.
    std::vector<std::int64_t> zq{w0, termDay(y, 24)};
    for (int n = 2; n <= 22; n += 2) zq.push_back(termDay(y, n));
    auto hasZhongqi = [&](std::size_t i) {
        const std::int64_t a = starts[i], b = i + 1 < starts.size() ? starts[i + 1] : s.end;
        return std::any_of(zq.begin(), zq.end(), [&](std::int64_t z) { return z >= a && z < b; });
    };
    std::size_t leapAt = starts.size();
    if (starts.size() == 13) {
        for (std::size_t i = 1; i < starts.size(); ++i)
            if (!hasZhongqi(i)) { leapAt = i; break; }
    }
    int number = 11, lunarYear = y - 1;
    for (std::size_t i = 0; i < starts.size(); ++i) {
        Month m;
        m.start = starts[i];
        if (i == leapAt) {
            m.leap = true;
        } else if (i > 0) {
            number = number % 12 + 1;
            if (number == 1) lunarYear = y;
        }
        m.number = number;
        m.year = lunarYear;
        s.months.push_back(m);
    }
}

const Sui &sui(int y) {
    const int i = y - kFirstBuiltSui;
    std::call_once(g_suiOnce[i], [&] { buildSui(y, g_sui[i]); });
    return g_sui[i];
}

// The month holding a local day number of a Gregorian year, or nullptr
// outside the built suis.
const Month *monthOfDay(std::int64_t day, int gregorianYear) {
    int y = gregorianYear;
    if (y < kFirstSui || y > kLastSui) return nullptr;
    const Sui *s = &sui(y);
    if (day >= s->end) {
        if (++y > kLastSui) return nullptr;
        s = &sui(y);
    } else if (day < s->months.front().start) {
        if (--y < kFirstSui) return nullptr;
        s = &sui(y);
    }
    auto it = std::upper_bound(s->months.begin(), s->months.end(), day,
                               [](std::int64_t d, const Month &m) { return d < m.start; });
    return it == s->months.begin() ? nullptr : &*(it - 1);
}

const std::int64_t kRangeFirst = daysFromCivil(1901, 2, 19);
const std::int64_t kRangeLast = daysFromCivil(2048, 12, 31);

// ---- names -----------------------------------------------------------------

constexpr const char *kStems[10] = {"甲", "乙", "丙", "丁", "戊", "己", "庚", "辛", "壬", "癸"};
constexpr const char *kBranches[12] = {"子", "丑", "寅", "卯", "辰", "巳",
                                       "午", "未", "申", "酉", "戌", "亥"};
constexpr const char *kAnimals[12] = {"鼠", "牛", "虎", "兔", "龙", "蛇",
                                      "马", "羊", "猴", "鸡", "狗", "猪"};
constexpr const char *kTermNames[24] = {
    "立春", "雨水", "惊蛰", "春分", "清明", "谷雨", "立夏", "小满", "芒种", "夏至", "小暑", "大暑",
    "立秋", "处暑", "白露", "秋分", "寒露", "霜降", "立冬", "小雪", "大雪", "冬至", "小寒", "大寒"};

const std::array<std::string, 61> &sexagenaryNames() {
    static const std::array<std::string, 61> names = [] {
        std::array<std::string, 61> a;
        for (int i = 1; i <= 60; ++i)
            a[i] = gbk::G(std::string(kStems[(i - 1) % 10]) + kBranches[(i - 1) % 12]);
        return a;
    }();
    return names;
}

// 0-based stem and branch -> sexagenary index 1..60.
int pairIndex(int stem, int branch) { return ((6 * stem - 5 * branch) % 60 + 60) % 60 + 1; }

} // namespace

// ---- public functions --------------------------------------------------------

std::int64_t WallSeconds(const DateTime &t) {
    return dayNumber(t) * kDaySec + t.hour * 3600 + t.minute * 60 + t.second;
}

DateTime FromWallSeconds(std::int64_t s) {
    DateTime t;
    const std::int64_t days = floorDiv(s, kDaySec);
    std::int64_t rest = s - days * kDaySec;
    civilFromDays(days, t.year, t.month, t.day);
    t.hour = static_cast<int>(rest / 3600);
    rest %= 3600;
    t.minute = static_cast<int>(rest / 60);
    t.second = static_cast<int>(rest % 60);
    return t;
}

int DaysInMonth(int year, int month) {
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12) return 0;
    if (month == 2) {
        const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
        return leap ? 29 : 28;
    }
    return kDays[month - 1];
}

bool IsValidDateTime(const DateTime &t) {
    return t.day >= 1 && t.day <= DaysInMonth(t.year, t.month) && t.hour >= 0 && t.hour <= 23 &&
           t.minute >= 0 && t.minute <= 59 && t.second >= 0 && t.second <= 59;
}

bool InLunarRange(const DateTime &t) {
    if (t.day < 1 || t.day > DaysInMonth(t.year, t.month)) return false;
    const std::int64_t d = dayNumber(t);
    return d >= kRangeFirst && d <= kRangeLast;
}

bool SolarToLunar(const DateTime &t, LunarDate &out) {
    if (!InLunarRange(t)) return false;
    const std::int64_t d = dayNumber(t);
    const Month *m = monthOfDay(d, t.year);
    if (!m) return false;
    out.year = m->year;
    out.month = m->number;
    out.leap = m->leap;
    out.day = static_cast<int>(d - m->start) + 1;
    return true;
}

std::array<int, 4> FourPillarIndexes(const DateTime &t) {
    if (!IsValidDateTime(t) || !InLunarRange(t)) return {0, 0, 0, 0};
    const std::int64_t sec = WallSeconds(t);
    const TermYear &ty = terms(t.year);

    // Year: turns at the 立春 moment.
    const int pillarYear = sec < ty.sec[1] ? t.year - 1 : t.year;
    const int yearIndex = ((pillarYear - 1901 + 37) % 60 + 60) % 60 + 1;
    const int yearStem = (yearIndex - 1) % 10;

    // Month: counted from 寅 (0) at the 节 moments; 小寒 opens 丑 (11), and
    // January before 小寒 is still 子 (10) of the previous pillar year.
    int m;
    if (sec < ty.sec[23]) {
        m = 10;
    } else if (sec < ty.sec[1]) {
        m = 11;
    } else {
        m = 0;
        for (int n = 3; n <= 21; n += 2)
            if (sec >= ty.sec[n]) m = (n - 1) / 2;
    }
    const int monthStem = ((yearStem % 5) * 2 + 2 + m) % 10;
    const int monthIndex = pairIndex(monthStem, (2 + m) % 12);

    // Day: 1901-01-01 is 己卯 (16); from 23:00 on, the next day.
    std::int64_t days = dayNumber(t) - daysFromCivil(1901, 1, 1);
    if (t.hour >= 23) ++days;
    const int dayIndex = static_cast<int>(((days + 15) % 60 + 60) % 60) + 1;
    const int dayStem = (dayIndex - 1) % 10;

    // Hour: 子 23:00–00:59, then two hours each.
    const int hourBranch = ((t.hour + 1) / 2) % 12;
    const int hourStem = ((dayStem % 5) * 2 + hourBranch) % 10;
    const int hourIndex = pairIndex(hourStem, hourBranch);
    return {yearIndex, monthIndex, dayIndex, hourIndex};
}

std::array<std::string, 4> FourPillarNames(const DateTime &t) {
    const auto idx = FourPillarIndexes(t);
    std::array<std::string, 4> out;
    if (idx[0] == 0) return out;
    const auto &names = sexagenaryNames();
    for (int i = 0; i < 4; ++i) out[i] = names[idx[i]];
    return out;
}

std::string SexagenaryName(int index) {
    if (index < 1 || index > 60) return {};
    return sexagenaryNames()[index];
}

DateTime SolarTermTime(int year, int n) {
    if (!termYearAnswered(year) || n < 1 || n > 24) return DateTime{100, 1, 1, 0, 0, 0};
    return FromWallSeconds(termSec(year, n));
}

std::string SolarTermName(int n) {
    if (n < 1 || n > 24) return {};
    return gbk::G(kTermNames[n - 1]);
}

int SolarTermOnDay(int year, int month, int day) {
    if (!termYearAnswered(year) || day < 1 || day > DaysInMonth(year, month)) return 0;
    const std::int64_t d = daysFromCivil(year, month, day);
    // Terms of a month are numbered 2m−3, 2m−2 (Feb = 1, 2 …); January holds 23, 24.
    const int a = month == 1 ? 23 : 2 * month - 3;
    for (int n : {a, a + 1})
        if (termDay(year, n) == d) return n;
    return 0;
}

// A lunar year whose months can lie in the tables: its own sui or the next.
// Checked before `lunarYear + 1` is formed, so that no int overflows.
static bool lunarYearInTables(int lunarYear) { return lunarYear >= kFirstSui - 1 && lunarYear <= kLastSui; }

bool LunarToSolar(const LunarDate &l, DateTime &out) {
    if (l.day < 1 || l.day > 30 || l.month < 1 || l.month > 12 || !lunarYearInTables(l.year)) return false;
    // The month lies in sui l.year (month 11, 12 and leaps after them in sui
    // l.year + 1).
    for (int y : {l.year, l.year + 1}) {
        if (y < kFirstSui || y > kLastSui) continue;
        const Sui &s = sui(y);
        for (std::size_t i = 0; i < s.months.size(); ++i) {
            const Month &m = s.months[i];
            if (m.year != l.year || m.number != l.month || m.leap != l.leap) continue;
            const std::int64_t end = i + 1 < s.months.size() ? s.months[i + 1].start : s.end;
            const std::int64_t d = m.start + l.day - 1;
            if (d >= end || d < kRangeFirst || d > kRangeLast) return false;
            out = FromWallSeconds(d * kDaySec);
            return true;
        }
    }
    return false;
}

int LunarMonthDays(int lunarYear, int month, bool leap) {
    if (!lunarYearInTables(lunarYear)) return 0;
    for (int y : {lunarYear, lunarYear + 1}) {
        if (y < kFirstSui || y > kLastSui) continue;
        const Sui &s = sui(y);
        for (std::size_t i = 0; i < s.months.size(); ++i) {
            const Month &m = s.months[i];
            if (m.year == lunarYear && m.number == month && m.leap == leap) {
                const std::int64_t end = i + 1 < s.months.size() ? s.months[i + 1].start : s.end;
                return static_cast<int>(end - m.start);
            }
        }
    }
    return 0;
}

int LeapMonthOf(int lunarYear) {
    if (!lunarYearInTables(lunarYear)) return 0;
    for (int y : {lunarYear, lunarYear + 1}) {
        if (y < kFirstSui || y > kLastSui) continue;
        for (const Month &m : sui(y).months)
            if (m.year == lunarYear && m.leap) return m.number;
    }
    return 0;
}

bool LunarNewYear(int year, DateTime &out) {
    if (year < kLunarNewYearFirstYear || year > kLunarNewYearLastYear) return false;
    // Month 1 is the third or fourth month of the sui of its year, never in
    // the next one.
    for (const Month &m : sui(year).months)
        if (m.year == year && m.number == 1 && !m.leap) {
            out = FromWallSeconds(m.start * kDaySec);
            return true;
        }
    return false;
}

std::string LunarMonthName(int month, bool leap) {
    static constexpr const char *kNames[12] = {"正月", "二月", "三月", "四月", "五月", "六月",
                                               "七月", "八月", "九月", "十月", "冬月", "腊月"};
    if (month < 1 || month > 12) return {};
    return gbk::G(std::string(leap ? "闰" : "") + kNames[month - 1]);
}

std::string LunarDayName(int day) {
    static constexpr const char *kDigits[10] = {"", "一", "二", "三", "四",
                                                "五", "六", "七", "八", "九"};
    if (day < 1 || day > 30) return {};
    std::string s;
    if (day <= 10) s = std::string("初") + (day == 10 ? "十" : kDigits[day]);
    else if (day < 20) s = std::string("十") + kDigits[day - 10];
    else if (day == 20) s = "二十";
    else if (day < 30) s = std::string("廿") + kDigits[day - 20];
    else s = "三十";
    return gbk::G(s);
}

std::string ZodiacAnimal(int branch) {
    if (branch < 1 || branch > 12) return {};
    return gbk::G(kAnimals[branch - 1]);
}

} // namespace zudora::cal
