// Exporting a result list: 10,000 rows of the high-score layout to a file.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>
#include <unistd.h>

#include "favorites/table_export.h"

using namespace zudora::favorites;
namespace fs = std::filesystem;

namespace {

// Rows as a generation run fills the high-score list: mostly distinct names,
// pinyin and grids, few distinct element, stroke and score texts.
SheetTable highScoreRows(std::size_t n) {
    const char *chars[] = {"子", "涵", "明", "轩", "宇", "浩", "然", "博", "文", "思", "雨", "泽", "俊", "杰", "诗", "怡"};
    const char *readings[] = {"zǐ", "hán", "míng", "xuān", "yǔ", "hào", "rán", "bó", "wén", "sī", "yǔ", "zé", "jùn", "jié", "shī", "yí"};
    const char *elements[] = {"金", "木", "水", "火", "土"};
    std::mt19937 rng(7);
    SheetTable t;
    t.titles = {"序号", "名字", "汉字拼音", "汉字五行", "汉字笔画", "康熙笔画", "五格_天人地外总", "评分"};
    for (std::size_t i = 0; i < n; ++i) {
        const int a = rng() % 16, b = rng() % 16;
        t.rows.push_back({std::to_string(i + 1), std::string("张") + chars[a] + chars[b],
                          std::string("zhāng ") + readings[a] + " " + readings[b] + " ",
                          std::string(elements[rng() % 5]) + "-" + elements[rng() % 5] + "-" + elements[rng() % 5],
                          "7-" + std::to_string(rng() % 20 + 1) + "-" + std::to_string(rng() % 20 + 1),
                          "11-" + std::to_string(rng() % 24 + 1) + "-" + std::to_string(rng() % 24 + 1),
                          std::to_string(rng() % 30) + "," + std::to_string(rng() % 50) + "," +
                              std::to_string(rng() % 50) + "," + std::to_string(rng() % 30) + "," +
                              std::to_string(rng() % 60),
                          std::to_string(54 + rng() % 47)});
    }
    return t;
}

void BM_Export10000RowsToXls(benchmark::State &state) {
    const SheetTable t = highScoreRows(10000);
    const fs::path file = fs::temp_directory_path() / ("zudora-bench-" + std::to_string(::getpid()) + ".xls");
    for (auto _ : state) {
        if (!WriteTable(t, file)) state.SkipWithError("write failed");
    }
    state.counters["bytes"] = static_cast<double>(fs::file_size(file));
    fs::remove(file);
}
BENCHMARK(BM_Export10000RowsToXls)->Unit(benchmark::kMillisecond);

void BM_Build10000RowXlsInMemory(benchmark::State &state) {
    const SheetTable t = highScoreRows(10000);
    for (auto _ : state) benchmark::DoNotOptimize(BuildXlsWorkbook(t));
}
BENCHMARK(BM_Build10000RowXlsInMemory)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
