// Loading the character tables: from the data files (inflating the
// dictionary and indexing every text) and from the snapshot the build writes.
#include <benchmark/benchmark.h>

#include "base/paths.h"
#include "naming/char_tables.h"

using namespace zudora;
using namespace zudora::naming;

namespace {

void BM_LoadCharTablesFromDataFiles(benchmark::State &state) {
    for (auto _ : state) benchmark::DoNotOptimize(CharTables::loadFromDir(programDataDir()));
}
BENCHMARK(BM_LoadCharTablesFromDataFiles)->Unit(benchmark::kMillisecond);

void BM_LoadCharTablesSnapshot(benchmark::State &state) {
    const auto file = programDataDir() / "chars.bin";
    if (!CharTables::loadSnapshot(file)) state.SkipWithError("no snapshot: build the data first");
    for (auto _ : state) benchmark::DoNotOptimize(CharTables::loadSnapshot(file));
}
BENCHMARK(BM_LoadCharTablesSnapshot)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
