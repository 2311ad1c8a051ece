// How the carried table of solar terms and new moons stores its moments:
// each is a 32-bit offset in milliseconds from an integer base moment that
// both the table and its generator compute the same way.
#pragma once
#include <cstdint>

#include "calendar/astro.h"
#include "calendar/civil_days.h"

namespace zudora::cal::astro::layout {

inline constexpr std::int64_t kDayMs = 86400000;

// The guess (UT Julian date) from which term n (numbered as the calendar
// numbers them) of a year is solved: 1 January 00:00 UTC+8 plus the term's
// typical day of the year — 小寒 ~5 Jan, 大寒 ~20 Jan, 立春 ~4 Feb and one
// term every 15.22 days after it.
constexpr double termGuessJd(int year, int n) {
    const double jan1 = kJdUnixEpoch + static_cast<double>(daysFromCivil(year, 1, 1)) - 8.0 / 24.0;
    const double doy = n == 23 ? 4.5 : n == 24 ? 19.5 : 34.0 + 15.22 * (n - 1);
    return jan1 + doy;
}

// Base of term n of a year: its guess to the millisecond, in UT ms. Every
// guess lies a whole number of milliseconds after the epoch, so the rounding
// only removes the floating-point error of the guess.
constexpr std::int64_t termBaseMs(int year, int n) {
    const double ms = (termGuessJd(year, n) - kJdUnixEpoch) * static_cast<double>(kDayMs);
    return ms >= 0 ? static_cast<std::int64_t>(ms + 0.5) : -static_cast<std::int64_t>(-ms + 0.5);
}
// The bases the table was generated with: 1 January 00:00 UTC+8 plus a whole
// number of milliseconds.
static_assert(termBaseMs(1800, 23) == daysFromCivil(1800, 1, 1) * kDayMs - 8 * 3600 * 1000 + kDayMs * 9 / 2);
static_assert(termBaseMs(2200, 22) ==
              daysFromCivil(2200, 1, 1) * kDayMs - 8 * 3600 * 1000 + 34 * kDayMs + 1315008000LL * 21);

// Base of new moon i of the table: a mean new moon, one mean synodic month
// (29.530588853 days) after the one before.
inline constexpr std::int64_t kSynodicMs = 2551442877;
constexpr std::int64_t newMoonBaseMs(std::int64_t firstBaseMs, int i) { return firstBaseMs + i * kSynodicMs; }

} // namespace zudora::cal::astro::layout
