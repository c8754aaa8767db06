#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include <unistd.h>

#include "platform/store/SavedStore.h"

namespace {

namespace fs = std::filesystem;

// The store lives under the system temp dir; on tmpfs the fsync is free and SetInt looks far
// cheaper than it is on a player's disk, so point TMPDIR at a real disk when it matters.
class BenchStore {
  public:
    BenchStore()
        : dir_(fs::temp_directory_path() / ("apex_store_bench_" + std::to_string(::getpid()))),
          store_((dir_ / "store.db").string()) {
        for (int i = 0; i < 200; ++i) store_.SetInt("key" + std::to_string(i), i);
    }
    ~BenchStore() {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    apex::SavedStore& store() { return store_; }

  private:
    fs::path dir_;
    apex::SavedStore store_;
};

void BM_SetIntDurable(benchmark::State& state) {
    BenchStore b;
    int i = 0;
    for (auto _ : state) b.store().SetInt("best_lap", ++i);
}
BENCHMARK(BM_SetIntDurable)->Repetitions(5)->ReportAggregatesOnly(true)->UseRealTime();

void BM_GetInt(benchmark::State& state) {
    BenchStore b;
    for (auto _ : state) benchmark::DoNotOptimize(b.store().GetInt("key100"));
}
BENCHMARK(BM_GetInt)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
