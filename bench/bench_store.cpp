// One committed preferences write and one read, on a real file in a temporary folder.
// Target: the median SetInt stays at or under 0.2 ms.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>

#include "engine/core/log.h"
#include "engine/store/preferences.h"

namespace {

class TempStore {
 public:
  TempStore() : dir_(std::filesystem::temp_directory_path() / ("lr_bench_store_" + std::to_string(::getpid()))) {
    engine::log::SetEcho(false);
    std::filesystem::remove_all(dir_);
    if (!prefs_.Open(dir_)) engine::log::Error("bench: the store fell back to memory");
  }
  ~TempStore() { std::filesystem::remove_all(dir_); }
  engine::Preferences& prefs() { return prefs_; }

 private:
  std::filesystem::path dir_;
  engine::Preferences prefs_;
};

void BM_SetInt(benchmark::State& state) {
  TempStore store;
  int value = 0;
  for (auto _ : state) {
    bool ok = store.prefs().SetInt("CoinKey", ++value);
    benchmark::DoNotOptimize(ok);
  }
}
BENCHMARK(BM_SetInt)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);

void BM_GetInt(benchmark::State& state) {
  TempStore store;
  store.prefs().SetInt("CoinKey", 120);
  for (auto _ : state) benchmark::DoNotOptimize(store.prefs().GetInt("CoinKey", 0));
}
BENCHMARK(BM_GetInt)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
