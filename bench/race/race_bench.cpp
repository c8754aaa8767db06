// A whole four-lap race, headless, ridden by the bot: simulated seconds per wall second.
#include <benchmark/benchmark.h>

#include <chrono>

#include "bench/BotRace.h"
#include "game/race/myPosition.h"

using namespace apex;

namespace {

void BM_WholeRace(benchmark::State& state, const char* scene) {
    double sim = 0, wall = 0;
    for (auto _ : state) {
        bench::BotRace race(scene, "apex_race_bench.db");
        App& app = race.app();
        // Loading the scene is left out of this clock, though the benchmark's own time includes
        // it.
        const auto start = std::chrono::steady_clock::now();
        auto* pos = app.engine().FindObjectOfType<myPosition>();
        while (!pos->FinishDone && app.engine().time().time() < 400) app.Frame(App::kHeadlessFrame);
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // The engine's clock at the end of the race. A value near 400 means the time limit stopped
        // the loop, not the finish.
        sim += app.engine().time().time();
    }
    // For example, 200 simulated seconds in 4 wall seconds give 50.
    state.counters["sim_s_per_wall_s"] = sim / wall;
    state.counters["race_sim_s"] = sim / double(state.iterations());
}
// One race per repetition, so the aggregates are taken over five whole races.
BENCHMARK_CAPTURE(BM_WholeRace, Track1, "Track1")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(BM_WholeRace, Track2, "Track2")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
