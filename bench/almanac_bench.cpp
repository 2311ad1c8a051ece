// The calendar pages: a year's wedding days and festivals, the zodiac table
// and the calendar card.
#include <benchmark/benchmark.h>

#include "calendar/almanac.h"
#include "calendar/lunar_clock.h"

using namespace zudora::cal;

static void WeddingDaysOfAYear(benchmark::State &state) {
    WeddingDays(2024);   // year tables built once
    for (auto _ : state) benchmark::DoNotOptimize(WeddingDays(2024));
}
BENCHMARK(WeddingDaysOfAYear)->Unit(benchmark::kMillisecond);

static void FestivalsOfAYear(benchmark::State &state) {
    for (auto _ : state) benchmark::DoNotOptimize(Festivals(2024));
}
BENCHMARK(FestivalsOfAYear)->Unit(benchmark::kMicrosecond);

// Warm: the service's year tables are built by the first call (the cold
// first call is what `zudora zodiac-years` pays).
static void ZodiacTable1900To2100(benchmark::State &state) {
    ZodiacYears();
    for (auto _ : state) benchmark::DoNotOptimize(ZodiacYears());
}
BENCHMARK(ZodiacTable1900To2100)->Unit(benchmark::kMillisecond);

static void CardOfAMoment(benchmark::State &state) {
    for (auto _ : state) benchmark::DoNotOptimize(MakeCalendarCard({2013, 10, 11, 8, 5, 9}));
}
BENCHMARK(CardOfAMoment)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
