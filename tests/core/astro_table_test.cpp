// The carried table of solar terms and new moons against the series solvers
// it is generated from, and the solvers' choice between the two.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "calendar/astro.h"
#include "calendar/astro_table.h"
#include "calendar/astro_table_layout.h"
#include "calendar/civil_days.h"

using namespace zudora::cal::astro;

namespace {

constexpr std::int64_t kDayMs = 86400000;

// The second the calendar derives from a UT moment (rounded, as it rounds).
long long secondOf(double jd) { return std::llround((jd - 2440587.5) * 86400.0); }

TEST(AstroTableTest, TermBasesAreTheGuessesToTheMillisecond) {
    // The stored offsets are relative to these bases: 1 January 00:00 UTC+8
    // plus a whole number of milliseconds, whatever the rounding of the guess.
    for (int y = kTableFirstYear - 1; y <= kTableLastYear + 1; ++y)
        for (int n = 1; n <= 24; ++n) {
            const std::int64_t doy = n == 23 ? kDayMs * 9 / 2 : n == 24 ? kDayMs * 39 / 2
                                                                      : 34 * kDayMs + 1315008000LL * (n - 1);
            const std::int64_t base = zudora::cal::daysFromCivil(y, 1, 1) * kDayMs - 8 * 3600 * 1000 + doy;
            ASSERT_EQ(layout::termBaseMs(y, n), base) << y << " " << n;
            ASSERT_EQ(JdToUnixMs(TermGuessJd(y, n)), base) << y << " " << n;
        }
}

TEST(AstroTableTest, EveryTermMatchesTheSeries) {
    int checked = 0;
    for (int y = kTableFirstYear; y <= kTableLastYear; ++y)
        for (int n = 1; n <= 24; ++n) {
            std::int64_t ms;
            ASSERT_TRUE(TabulatedTerm(y, n, ms)) << y << " " << n;
            const double series = SolveSunLongitudeSeries(TermLongitude(n), TermGuessJd(y, n));
            ASSERT_LE(std::llabs(ms - JdToUnixMs(series)), 1) << y << " term " << n;
            ASSERT_EQ(secondOf(UnixMsToJd(ms)), secondOf(series)) << y << " term " << n;
            ++checked;
        }
    EXPECT_EQ(checked, 401 * 24);
}

TEST(AstroTableTest, EveryNewMoonMatchesTheSeriesAndNoneIsMissing) {
    const int count = TabulatedNewMoonCount();
    ASSERT_GT(count, 4950);
    // The span covers every day of the table's years.
    EXPECT_LT(TabulatedNewMoonAt(0), JdToUnixMs(2378496.5) - 29 * kDayMs);         // 1800-01-01
    EXPECT_GT(TabulatedNewMoonAt(count - 1), JdToUnixMs(2524958.5) + 5 * kDayMs);   // 2201-01-01
    for (int i = 0; i < count; ++i) {
        const std::int64_t ms = TabulatedNewMoonAt(i);
        if (i > 0) {
            const std::int64_t gap = ms - TabulatedNewMoonAt(i - 1);
            ASSERT_TRUE(gap > 29.2 * kDayMs && gap < 29.9 * kDayMs) << "after new moon " << i - 1;
        }
        const double series = SolveNewMoonSeries(UnixMsToJd(ms) + 0.7);
        ASSERT_LE(std::llabs(ms - JdToUnixMs(series)), 2) << "new moon " << i;
        ASSERT_EQ(secondOf(UnixMsToJd(ms)), secondOf(series)) << "new moon " << i;
    }
}

TEST(AstroTableTest, SolversTakeTheNearestTabulatedMoment) {
    std::int64_t ms;
    ASSERT_TRUE(TabulatedTerm(2026, 22, ms)); // 冬至 2026
    // From guesses days away on either side, and with the longitude written
    // outside [0, 360).
    for (double offset : {-6.0, -0.3, 0.0, 2.5, 9.0})
        for (double lon : {270.0, -90.0, 630.0})
            EXPECT_EQ(JdToUnixMs(SolveSunLongitude(lon, UnixMsToJd(ms) + offset)), ms) << offset << " " << lon;
    // 小寒 from a guess on 31 December is that of the next January.
    ASSERT_TRUE(TabulatedTerm(2027, 23, ms));
    EXPECT_EQ(JdToUnixMs(SolveSunLongitude(285.0, TermGuessJd(2027, 23) - 5)), ms);

    // New moons: nearest from either side.
    const std::int64_t nm = TabulatedNewMoonAt(2500);
    for (double offset : {-9.0, -1.0, 0.0, 0.4, 10.0}) {
        EXPECT_EQ(JdToUnixMs(SolveNewMoon(UnixMsToJd(nm) + offset)), nm) << offset;
        ASSERT_TRUE(TabulatedNewMoon(JdToUnixMs(UnixMsToJd(nm) + offset), ms));
        EXPECT_EQ(ms, nm);
    }
}

TEST(AstroTableTest, SolversFallBackToTheSeriesOutsideTheTable) {
    struct Case { double lon, guess; const char *why; } cases[] = {
        {7.5, TermGuessJd(2026, 4) + 7.5, "not a multiple of 15 degrees"},
        {270.0, TermGuessJd(1799, 22), "before the first year"},
        {270.0, TermGuessJd(1800, 23), "December 1799, nearest to a guess in January 1800"},
        {285.0, TermGuessJd(2201, 23), "after the last year"},
    };
    for (const auto &c : cases) {
        const double jd = SolveSunLongitude(c.lon, c.guess);
        EXPECT_EQ(jd, SolveSunLongitudeSeries(c.lon, c.guess)) << c.why;
        EXPECT_NEAR(SunApparentLongitude(UtToTt(jd)), c.lon, 1e-6) << c.why;
    }
    std::int64_t ms;
    EXPECT_FALSE(TabulatedTerm(kTableFirstYear - 1, 1, ms));
    EXPECT_FALSE(TabulatedTerm(kTableLastYear + 1, 1, ms));
    EXPECT_FALSE(TabulatedTerm(2000, 0, ms));
    EXPECT_FALSE(TabulatedTerm(2000, 25, ms));

    const double before = UnixMsToJd(TabulatedNewMoonAt(0)) - 5;
    const double after = UnixMsToJd(TabulatedNewMoonAt(TabulatedNewMoonCount() - 1)) + 5;
    for (double g : {before, after}) {
        EXPECT_FALSE(TabulatedNewMoon(JdToUnixMs(g), ms));
        EXPECT_EQ(SolveNewMoon(g), SolveNewMoonSeries(g));
    }
}

} // namespace
