// Reading a settings file: a profile of a few hundred bytes, and junk of
// 100,000 keys (parsing must stay linear; reading stops at the size cap).
#include <benchmark/benchmark.h>

#include <string>

#include "base/ini.h"

using namespace zudora;

namespace {
std::string junk(int keys) {
    std::string t = "[s]\n";
    for (int i = 0; i < keys; ++i) t += "k" + std::to_string(i) + "=v\n";
    return t;
}
} // namespace

static void BM_ParseProfile(benchmark::State &state) {
    const std::string text = "[个人信息]\r\n姓氏=张\r\n几个字=三字\r\n性别=男\r\n年=2012\r\n月=05\r\n日=12\r\n"
                             "时=12\r\n分=12\r\n是否自定义=否\r\n限定第几个字=2\r\n限定字=\r\n";
    for (auto _ : state) benchmark::DoNotOptimize(IniFile::parse(text));
}
BENCHMARK(BM_ParseProfile);

// Keys within the 64 KB cap: time grows with the number of keys, not its square.
static void BM_ParseKeys(benchmark::State &state) {
    const std::string text = junk(static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(IniFile::parse(text));
}
BENCHMARK(BM_ParseKeys)->Arg(1000)->Arg(5000)->Unit(benchmark::kMicrosecond);

// A junk file of 100,000 keys: only its first 64 KB are read.
static void BM_ParseJunk100k(benchmark::State &state) {
    const std::string text = junk(100000);
    for (auto _ : state) benchmark::DoNotOptimize(IniFile::parse(text));
}
BENCHMARK(BM_ParseJunk100k)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
