// Calendar entry points with any integers, including the ends of int.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "calendar/calendar.h"

using namespace zudora;

namespace {
// Integers near the ranges the tables cover are much more useful than
// uniform ones; the top bits choose between the two.
int pick(const std::uint8_t *&p, const std::uint8_t *end) {
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v = (v << 8) | (p < end ? *p++ : 0);
    switch (v >> 30) {
    case 0: return static_cast<int>(v & 0xFFFF) - 0x8000;                              // small, around 0
    case 1: return 1850 + static_cast<int>(v % 260);                                 // the table years
    case 2: return static_cast<int>(v % 64) - 2;                                     // months, days, hours
    default: { int r; std::memcpy(&r, &v, sizeof r); return r; }                     // anything
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const std::uint8_t *p = data, *end = data + size;
    cal::DateTime t{pick(p, end), pick(p, end), pick(p, end), pick(p, end), pick(p, end), pick(p, end)};
    cal::LunarDate l;
    if (cal::SolarToLunar(t, l)) {
        cal::DateTime back;
        if (!cal::LunarToSolar(l, back) || back.year != t.year || back.month != t.month || back.day != t.day)
            std::abort();
    }
    (void)cal::FourPillarNames(t);
    (void)cal::IsValidDateTime(t);
    (void)cal::InLunarRange(t);
    const int y = pick(p, end), m = pick(p, end), d = pick(p, end);
    (void)cal::DaysInMonth(y, m);
    (void)cal::SolarTermTime(y, m);
    (void)cal::SolarTermName(m);
    (void)cal::SolarTermOnDay(y, m, d);
    (void)cal::SexagenaryName(y);
    (void)cal::LeapMonthOf(y);
    (void)cal::LunarMonthDays(y, m, d & 1);
    cal::DateTime out;
    (void)cal::LunarToSolar(cal::LunarDate{y, m, d, (d & 2) != 0}, out);
    (void)cal::LunarMonthName(m, d & 1);
    (void)cal::LunarDayName(d);
    (void)cal::ZodiacAnimal(m);
    return 0;
}
