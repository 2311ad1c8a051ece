// Calendar throughput: converting every day of the lunar range (after the
// year tables are built) and solving the solar terms from scratch.
#include <benchmark/benchmark.h>

#include <cmath>

#include "calendar/astro.h"
#include "calendar/calendar.h"

using namespace zudora::cal;

namespace {

void everyDay(bool names) {
    for (int y = 1901; y <= 2048; ++y)
        for (int m = 1; m <= 12; ++m)
            for (int d = 1, n = DaysInMonth(y, m); d <= n; ++d) {
                const DateTime t{y, m, d, 12};
                LunarDate l;
                if (!SolarToLunar(t, l)) continue;
                benchmark::DoNotOptimize(l);
                if (names) {
                    auto p = FourPillarNames(t);
                    benchmark::DoNotOptimize(p);
                } else {
                    auto p = FourPillarIndexes(t);
                    benchmark::DoNotOptimize(p);
                }
            }
}

// Every day 1901-02-19..2048-12-31 to its lunar date and four pillars.
void BM_EveryDayLunarAndPillarIndexes(benchmark::State &state) {
    everyDay(false); // first use builds the year tables
    for (auto _ : state) everyDay(false);
    state.SetItemsProcessed(state.iterations() * 54008);
}
BENCHMARK(BM_EveryDayLunarAndPillarIndexes)->Unit(benchmark::kMillisecond);

void BM_EveryDayLunarAndPillarNames(benchmark::State &state) {
    everyDay(true);
    for (auto _ : state) everyDay(true);
    state.SetItemsProcessed(state.iterations() * 54008);
}
BENCHMARK(BM_EveryDayLunarAndPillarNames)->Unit(benchmark::kMillisecond);

// All 4,800 solar terms 1880..2079 solved anew (bypassing the cache).
void BM_SolveAllSolarTerms(benchmark::State &state) {
    for (auto _ : state) {
        for (int y = 1880; y <= 2079; ++y) {
            const double jan1 = 2451544.5 + (y - 2000) * 365.2425; // about 1 January
            for (int n = 1; n <= 24; ++n) {
                const double lon = n == 23 ? 285.0 : n == 24 ? 300.0 : std::fmod(315.0 + 15.0 * (n - 1), 360.0);
                const double doy = n == 23 ? 4.5 : n == 24 ? 19.5 : 34.0 + 15.22 * (n - 1);
                benchmark::DoNotOptimize(astro::SolveSunLongitude(lon, jan1 + doy));
            }
        }
    }
    state.SetItemsProcessed(state.iterations() * 4800);
}
BENCHMARK(BM_SolveAllSolarTerms)->Unit(benchmark::kMillisecond);

// One new moon, for scale.
void BM_SolveNewMoon(benchmark::State &state) {
    double g = 2451550.1;
    for (auto _ : state) {
        benchmark::DoNotOptimize(astro::SolveNewMoon(g));
        g += 29.530589;
    }
}
BENCHMARK(BM_SolveNewMoon)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
