// Page cutting and cleaning on answer-sized pages (the services' pages run to
// a few hundred kilobytes).
#include <benchmark/benchmark.h>

#include "base/gbk.h"
#include "lookups/fortune_queries.h"
#include "lookups/web_client.h"

using namespace zudora;
using namespace zudora::lookups;

namespace {

// About 200 KB: rows of GBK text in table cells, with scripts and images.
std::string bigPage() {
    std::string row = gbk::G("<tr><td valign=\"middle\">子丑六合，寅亥六合<br>卯戌六合</td><td onclick=\"x()\">") +
                      "<img src=\"http://e/a.png\"><script>var a = 1;</script></td></tr>\r\n";
    std::string page = "<html><body><table>";
    while (page.size() < 200000) page += row;
    return page + "</table></body></html>";
}

void BM_CutBetweenAllPieces(benchmark::State &state) {
    const std::string page = bigPage();
    std::vector<std::string> pieces;
    for (auto _ : state) {
        CutBetween(page, "td valign=\"middle\">", "</td>", CutMode::AllPieces, &pieces);
        benchmark::DoNotOptimize(pieces.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * page.size()));
    state.counters["pieces"] = static_cast<double>(pieces.size());
}
BENCHMARK(BM_CutBetweenAllPieces);

void BM_ReplacePairs(benchmark::State &state) {
    const std::string page = bigPage();
    for (auto _ : state)
        benchmark::DoNotOptimize(ReplacePairs(page, {{"<br>", "\r\n"}, {"</td>", ""}, {"&nbsp;", "  "}}));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * page.size()));
}
BENCHMARK(BM_ReplacePairs);

void BM_SanitizePage(benchmark::State &state) {
    const std::string page = bigPage();
    for (auto _ : state) benchmark::DoNotOptimize(SanitizePage(page));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * page.size()));
}
BENCHMARK(BM_SanitizePage);

} // namespace

BENCHMARK_MAIN();
