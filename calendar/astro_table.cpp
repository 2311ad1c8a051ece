// Table lookups, and the solvers of astro.h on top of them.
#include "calendar/astro_table.h"

#include <cmath>
#include <cstdlib>
#include <iterator>

#include "calendar/astro.h"
#include "calendar/astro_table_layout.h"

namespace zudora::cal::astro {
namespace {

#include "calendar/astro_table_data.inc"

constexpr int kMoons = static_cast<int>(std::size(kNewMoonOffsetMs));
static_assert(std::size(kTermOffsetMs) == (kTableLastYear - kTableFirstYear + 1) * 24);

std::int64_t moonAt(int i) { return layout::newMoonBaseMs(kNewMoonFirstBaseMs, i) + kNewMoonOffsetMs[i]; }

// Gregorian year of a UT moment.
int yearOf(std::int64_t ms) {
    int y, m, d;
    civilFromDays(floorDiv(ms, layout::kDayMs), y, m, d);
    return y;
}

} // namespace

bool TabulatedTerm(int year, int n, std::int64_t &utMs) {
    if (year < kTableFirstYear || year > kTableLastYear || n < 1 || n > 24) return false;
    utMs = layout::termBaseMs(year, n) + kTermOffsetMs[(year - kTableFirstYear) * 24 + n - 1];
    return true;
}

int TabulatedNewMoonCount() { return kMoons; }
std::int64_t TabulatedNewMoonAt(int i) { return moonAt(i); }

bool TabulatedNewMoon(std::int64_t nearUtMs, std::int64_t &utMs) {
    if (nearUtMs < moonAt(0) || nearUtMs > moonAt(kMoons - 1)) return false;
    // The mean new moon nearest to the moment, then its neighbours: a true
    // new moon lies within a day of its mean one.
    const std::int64_t k = floorDiv(nearUtMs - kNewMoonFirstBaseMs + layout::kSynodicMs / 2, layout::kSynodicMs);
    std::int64_t best = 0, bestGap = -1;
    for (std::int64_t i = k - 1; i <= k + 1; ++i) {
        if (i < 0 || i >= kMoons) continue;
        const std::int64_t m = moonAt(static_cast<int>(i)), gap = std::llabs(m - nearUtMs);
        if (bestGap < 0 || gap < bestGap) best = m, bestGap = gap;
    }
    utMs = best;
    return true;
}

double SolveSunLongitude(double longitudeDeg, double jdGuessUT) {
    // Multiples of 15° are solar terms: take the tabulated one nearest to the
    // guess. Moments of one longitude lie a year apart, so a term within half
    // a year of the guess is the one the series would converge to.
    double lon = std::fmod(longitudeDeg, 360.0);
    if (lon < 0) lon += 360.0;
    if (std::isfinite(jdGuessUT) && std::fabs(jdGuessUT) < 1e8 && std::fmod(lon, 15.0) == 0.0) {
        const int n = (static_cast<int>(lon / 15.0) + 3) % 24 + 1; // 315° -> 1, 285° -> 23
        const std::int64_t guess = JdToUnixMs(jdGuessUT);
        const int y = yearOf(guess);
        std::int64_t best = 0, bestGap = -1;
        for (int yy = y - 1; yy <= y + 1; ++yy) {
            std::int64_t m;
            if (!TabulatedTerm(yy, n, m)) continue;
            if (bestGap < 0 || std::llabs(m - guess) < bestGap) best = m, bestGap = std::llabs(m - guess);
        }
        if (bestGap >= 0 && bestGap < 180 * layout::kDayMs) return UnixMsToJd(best);
    }
    return SolveSunLongitudeSeries(longitudeDeg, jdGuessUT);
}

double SolveNewMoon(double jdGuessUT) {
    if (std::isfinite(jdGuessUT) && std::fabs(jdGuessUT) < 1e8) {
        std::int64_t m;
        if (TabulatedNewMoon(JdToUnixMs(jdGuessUT), m)) return UnixMsToJd(m);
    }
    return SolveNewMoonSeries(jdGuessUT);
}

} // namespace zudora::cal::astro
