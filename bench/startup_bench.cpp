// Start-up to a ready main window, offscreen: the first start (writing the
// main database into a fresh workspace) and later starts.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>

#include "base/paths.h"
#include "app/ui/workbench.h"

using namespace zudora;

namespace {

WorkspaceOptions optionsIn(const QString &dir) {
    WorkspaceOptions o;
    o.primaryBase = (dir + "/primary").toStdString();
    o.fallbackBase = (dir + "/fallback").toStdString();
    o.programDir = dir.toStdString();
    o.carriedDir = programDataDir();
    return o;
}

void startOnce(const WorkspaceOptions &o, benchmark::State &st) {
    AppState state;
    auto w = ui::createWorkbench(state, o);
    auto r = w->prepareWorkspace();
    if (!r.workOpen) st.SkipWithError(r.message.c_str());
    state.originThread.join();
    benchmark::DoNotOptimize(w.get());
}

void FirstStart(benchmark::State &st) {
    for (auto _ : st) {
        st.PauseTiming();
        QTemporaryDir dir;
        st.ResumeTiming();
        startOnce(optionsIn(dir.path()), st);
    }
}
BENCHMARK(FirstStart)->Unit(benchmark::kMillisecond)->Iterations(5);

void LaterStart(benchmark::State &st) {
    QTemporaryDir dir;
    auto o = optionsIn(dir.path());
    startOnce(o, st);   // the first start writes the workspace
    for (auto _ : st) startOnce(o, st);
}
BENCHMARK(LaterStart)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace

int main(int argc, char **argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
