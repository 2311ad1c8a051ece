// The sound check of a whole run of names (400), the lexicon loaded once, and
// the cost of loading the lexicon itself.
#include <benchmark/benchmark.h>

#include <random>

#include "base/gbk.h"
#include "base/paths.h"
#include "generation/composition.h"
#include "naming/sound.h"

using namespace zudora;

namespace {

// Three-character names over the boys' pool with three surnames, as a run makes them.
std::vector<std::pair<std::string, std::string>> sampleNames(std::size_t n) {
    const auto &pools = generation::CharacterPools::standard();
    std::mt19937 rng(1);
    const std::string surnames[] = {gbk::G("张"), gbk::G("曾"), gbk::G("欧阳")};
    std::vector<std::pair<std::string, std::string>> names;
    for (std::size_t i = 0; i < n; ++i) {
        const std::string &s = surnames[i % 3];
        names.emplace_back(s + generation::DrawPoolChar(pools.malePool, rng) + generation::DrawPoolChar(pools.malePool, rng), s);
    }
    return names;
}

void BM_SoundOfRun400(benchmark::State &st) {
    const auto names = sampleNames(400);
    naming::Lexicon::standard();
    naming::CharTables::standard();
    for (auto _ : st)
        for (const auto &[name, surname] : names) benchmark::DoNotOptimize(naming::AnalyseSound(name, surname));
    st.SetItemsProcessed(static_cast<int64_t>(st.iterations()) * 400);
}
BENCHMARK(BM_SoundOfRun400)->Unit(benchmark::kMillisecond);

void BM_ScreenRun400(benchmark::State &st) {
    const auto names = sampleNames(400);
    naming::Lexicon::standard();
    naming::CharTables::standard();
    for (auto _ : st)
        for (const auto &[name, surname] : names) benchmark::DoNotOptimize(naming::HasUnfortunateHomophone(name, surname));
    st.SetItemsProcessed(static_cast<int64_t>(st.iterations()) * 400);
}
BENCHMARK(BM_ScreenRun400)->Unit(benchmark::kMillisecond);

// The full analysis behind the screening's test, for comparison with the short way above.
void BM_ScreenRun400ByFullAnalysis(benchmark::State &st) {
    const auto names = sampleNames(400);
    naming::Lexicon::standard();
    naming::CharTables::standard();
    for (auto _ : st)
        for (const auto &[name, surname] : names)
            benchmark::DoNotOptimize(naming::AnalyseSound(name, surname).hasUnfortunate());
    st.SetItemsProcessed(static_cast<int64_t>(st.iterations()) * 400);
}
BENCHMARK(BM_ScreenRun400ByFullAnalysis)->Unit(benchmark::kMillisecond);

void BM_LoadLexicon(benchmark::State &st) {
    for (auto _ : st) benchmark::DoNotOptimize(naming::Lexicon::loadFromDir(programDataDir()));
}
BENCHMARK(BM_LoadLexicon)->Unit(benchmark::kMillisecond);

// Opening the mapped index and looking up one name's runs, as `zudora sound` does.
void BM_OpenIndexAndFind(benchmark::State &st) {
    const auto file = programDataDir() / "lexicon.bin";
    if (!naming::Lexicon::openIndex(file)) st.SkipWithError("no lexicon.bin: build the data first");
    for (auto _ : st) {
        auto lex = naming::Lexicon::openIndex(file);
        benchmark::DoNotOptimize(lex->find("du zi teng"));
        benchmark::DoNotOptimize(lex->find("du zi"));
        benchmark::DoNotOptimize(lex->find("zi teng"));
    }
}
BENCHMARK(BM_OpenIndexAndFind)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
