// Calendar throughput: converting every day of the lunar range (first pass
// and after the year tables are built) and solving the solar terms from
// scratch, from the carried table and from the full series.
#include <benchmark/benchmark.h>

#include <cmath>

#include "calendar/astro.h"
#include "calendar/astro_table.h"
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

// The first pass in a process, which builds every year table on the way.
// Registered first so that nothing has touched the calendar before it; only
// meaningful when run with the others or alone (--benchmark_filter=Cold).
void BM_ColdEveryDayLunarAndPillarIndexes(benchmark::State &state) {
    for (auto _ : state) everyDay(false);
    state.SetItemsProcessed(state.iterations() * 54008);
}
BENCHMARK(BM_ColdEveryDayLunarAndPillarIndexes)->Unit(benchmark::kMillisecond)->Iterations(1);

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

// All 4,800 solar terms 1880..2079 solved anew (bypassing the calendar's
// cache), from the calendar's starting guesses: through the solver the
// calendar uses (the carried table), and on the full series.
template <double (*Solve)(double, double)> void solveAllTerms(benchmark::State &state) {
    for (auto _ : state)
        for (int y = 1880; y <= 2079; ++y)
            for (int n = 1; n <= 24; ++n)
                benchmark::DoNotOptimize(Solve(astro::TermLongitude(n), astro::TermGuessJd(y, n)));
    state.SetItemsProcessed(state.iterations() * 4800);
}
void BM_SolveAllSolarTerms(benchmark::State &state) { solveAllTerms<astro::SolveSunLongitude>(state); }
BENCHMARK(BM_SolveAllSolarTerms)->Unit(benchmark::kMillisecond);
void BM_SolveAllSolarTermsSeries(benchmark::State &state) { solveAllTerms<astro::SolveSunLongitudeSeries>(state); }
BENCHMARK(BM_SolveAllSolarTermsSeries)->Unit(benchmark::kMillisecond);

// One new moon, for scale: the solver the calendar uses and the full series.
template <double (*Solve)(double)> void solveNewMoons(benchmark::State &state) {
    double g = 2451550.1;
    for (auto _ : state) {
        benchmark::DoNotOptimize(Solve(g));
        g += 29.530589;
        if (g > 2488000) g = 2451550.1; // stay in 2000..2100
    }
}
void BM_SolveNewMoon(benchmark::State &state) { solveNewMoons<astro::SolveNewMoon>(state); }
BENCHMARK(BM_SolveNewMoon)->Unit(benchmark::kMicrosecond);
void BM_SolveNewMoonSeries(benchmark::State &state) { solveNewMoons<astro::SolveNewMoonSeries>(state); }
BENCHMARK(BM_SolveNewMoonSeries)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
