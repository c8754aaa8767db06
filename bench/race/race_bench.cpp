// A whole four-lap race, headless, ridden by the bot: simulated seconds per wall second.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>

#include "PlayerBot.h"
#include "game/Register.h"
#include "game/race/myPosition.h"
#include "platform/app/App.h"

using namespace apex;

namespace {

void BM_WholeRace(benchmark::State& state, const char* scene) {
    const std::string store =
        (std::filesystem::temp_directory_path() / "apex_race_bench.db").string();
    double sim = 0, wall = 0;
    for (auto _ : state) {
        std::filesystem::remove(store);
        AppOptions o;
        o.headless = true;
        o.scene = scene;
        o.content = APEX_CONTENT_DIR;
        o.store = store;
        App app(o);
        RegisterGameComponents(app.components());
        PlayerBot bot(app.input());
        app.engine().AddSubsystem(&bot);
        app.Open();
        const auto start = std::chrono::steady_clock::now();
        auto* pos = app.engine().FindObjectOfType<myPosition>();
        while (!pos->FinishDone && app.engine().time().time() < 400) app.Frame(App::kHeadlessFrame);
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        sim += app.engine().time().time();
        app.engine().RemoveSubsystem(&bot);
    }
    std::filesystem::remove(store);
    state.counters["sim_s_per_wall_s"] = sim / wall;
    state.counters["race_sim_s"] = sim / double(state.iterations());
}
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
