// Purple-star chart: building a chart from a moment, building it from lunar
// values (no calendar work), and rendering its text.
#include "calendar/purple_star.h"
#include "calendar/purple_star_text.h"

#include <benchmark/benchmark.h>

using namespace zudora::cal;

static void BM_BuildChart(benchmark::State &state) {
  const int detail = static_cast<int>(state.range(0));
  int day = 0;
  for (auto _ : state) {
    day = day % 28 + 1;
    auto c = BuildPurpleStarChart({2013, 5, day, 10, 30, day % 2 == 0, detail, detail});
    benchmark::DoNotOptimize(c);
  }
}
BENCHMARK(BM_BuildChart)->Arg(0)->Arg(3);

static void BM_BuildChartLunar(benchmark::State &state) {
  const int detail = static_cast<int>(state.range(0));
  int day = 0;
  for (auto _ : state) {
    day = day % 30 + 1;
    auto c = BuildPurpleStarChartLunar(2012, 11, day, day % 12 + 1, day % 2 == 0, detail, detail);
    benchmark::DoNotOptimize(c);
  }
}
BENCHMARK(BM_BuildChartLunar)->Arg(0)->Arg(3);

static void BM_RenderText(benchmark::State &state) {
  const auto chart = BuildPurpleStarChart({2013, 1, 1, 0, 0, false, 3, 3});
  for (auto _ : state) {
    auto text = RenderPurpleStarText(chart);
    benchmark::DoNotOptimize(text);
  }
}
BENCHMARK(BM_RenderText);

BENCHMARK_MAIN();
