// How the carried table of solar terms and new moons stores its moments:
// each is a 32-bit offset in milliseconds from an integer base moment that
// both the table and its generator compute the same way.
#pragma once
#include <cstdint>

#include "calendar/civil_days.h"

namespace zudora::cal::astro::layout {

inline constexpr std::int64_t kDayMs = 86400000;

// Base of term n (numbered as the calendar numbers them) of a year: 1 January
// 00:00 UTC+8 plus the term's typical day of the year, in UT ms.
constexpr std::int64_t termBaseMs(int year, int n) {
    const std::int64_t jan1 = daysFromCivil(year, 1, 1) * kDayMs - 8 * 3600 * 1000;
    const std::int64_t doy = n == 23 ? kDayMs * 9 / 2
                           : n == 24 ? kDayMs * 39 / 2
                                     : 34 * kDayMs + 1315008000LL * (n - 1); // 15.22 days
    return jan1 + doy;
}

// Base of new moon i of the table: a mean new moon, one mean synodic month
// (29.530588853 days) after the one before.
inline constexpr std::int64_t kSynodicMs = 2551442877;
constexpr std::int64_t newMoonBaseMs(std::int64_t firstBaseMs, int i) { return firstBaseMs + i * kSynodicMs; }

} // namespace zudora::cal::astro::layout
