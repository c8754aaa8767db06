// Costs of the engine's per-frame machinery: frame calls, named messages, sequence resumes.
#include <benchmark/benchmark.h>

#include "platform/core/Engine.h"

using namespace apex;

namespace {

class Ticker : public Component {
    APEX_COMPONENT(Ticker)
  public:
    int frames = 0, laps = 0;
    void Messages(MessageTable& m) override { m("Getlaps", &Ticker::Getlaps); }
    void Getlaps(int lap) { laps = lap; }
    Sequence Loop() {
        for (;;) co_await NextFrame();
    }

  protected:
    void OnFrame() override { ++frames; }
};

// One frame of 1,000 objects with one component each; reported per component call.
void BM_FrameCalls1000(benchmark::State& state) {
    Engine e;
    for (int i = 0; i < 1000; ++i) e.CreateObject("o" + std::to_string(i)).AddComponent<Ticker>();
    e.Frame(1.0 / 60);
    for (auto _ : state) e.Frame(1.0 / 60);
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_FrameCalls1000)->Repetitions(5)->ReportAggregatesOnly(true);

// Send "Getlaps" to an object with four components, one of which answers.
void BM_MessageDispatch(benchmark::State& state) {
    Engine e;
    auto& o = e.CreateObject("MotoPlayer");
    for (int i = 0; i < 3; ++i) o.AddComponent<Ticker>().SetEnabled(i == 0);
    int lap = 0;
    for (auto _ : state) benchmark::DoNotOptimize(e.Send(o, "Getlaps", ++lap));
}
BENCHMARK(BM_MessageDispatch)->Repetitions(5)->ReportAggregatesOnly(true);

// 1,000 sequences that wait a frame at a time; reported per resume.
void BM_SequenceResume1000(benchmark::State& state) {
    Engine e;
    auto& t = e.CreateObject("Clock").AddComponent<Ticker>();
    for (int i = 0; i < 1000; ++i) t.StartSequence(t.Loop());
    for (auto _ : state) e.Frame(1.0 / 60);
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_SequenceResume1000)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
