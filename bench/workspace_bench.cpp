// Start-up work on the file system without the windows: a first start
// (writing data.dll from the carried image into a fresh workspace) and a later
// start (opening and checking the databases), each with the checks of a normal
// start and with a check of every page (--check-database, what every start
// ran before the carried digests). Also the image inflated by the two
// inflaters: piece by piece with libdeflate, and one stream through zlib.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/workspace.h"
#include "base/packed_bytes.h"
#include "base/paths.h"

using namespace zudora;
namespace fs = std::filesystem;

namespace {

struct Scratch {
    fs::path root = fs::temp_directory_path() / ("zudora-ws-bench-" + std::to_string(::getpid()));
    Scratch() { fs::create_directories(root / "program"); }
    ~Scratch() { fs::remove_all(root); }
    WorkspaceOptions options(bool full) const {
        WorkspaceOptions o;
        o.primaryBase = root / "primary";
        o.fallbackBase = root / "fallback";
        o.programDir = root / "program";
        o.carriedDir = programDataDir();
        o.fullDatabaseCheck = full;
        return o;
    }
};

void start(const WorkspaceOptions &o, benchmark::State &st) {
    AppState s;
    prepareWorkspaceFiles(s, o);
    if (!openDatabases(s).workOpen) st.SkipWithError("start failed");
}

void FirstStart(benchmark::State &st) {
    Scratch s;
    for (auto _ : st) {
        st.PauseTiming();
        fs::remove_all(s.root / "primary");
        st.ResumeTiming();
        start(s.options(false), st);
    }
}
BENCHMARK(FirstStart)->Unit(benchmark::kMillisecond)->Iterations(5);

// Range 1: every page checked as well.
void LaterStart(benchmark::State &st) {
    Scratch s;
    start(s.options(false), st);
    for (auto _ : st) start(s.options(st.range(0) != 0), st);
}
BENCHMARK(LaterStart)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(10);

// Range 1: the carried image (a zlib stream per MiB, libdeflate); range 0 the
// same database as one zlib stream (zlib's streaming inflater).
void InflateImage(benchmark::State &st) {
    Scratch s;
    fs::path image = programDataDir() / "data.pak";
    if (!st.range(0)) {
        unpackFile(image, s.root / "raw.dll", nullptr, false);
        std::ifstream in(s.root / "raw.dll", std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        image = s.root / "one-stream.pak";
        std::ofstream(image, std::ios::binary) << packBytes(ss.str(), 6);
    }
    for (auto _ : st)
        if (!unpackFile(image, s.root / "out.dll", nullptr, false)) st.SkipWithError("unpack failed");
}
BENCHMARK(InflateImage)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

BENCHMARK_MAIN();
