// The tween scheduler under load: one frame of 32,000 running value tweens, creating 64,000
// tweens, and scheduling delayed calls once the pools are warm. Heap allocations are counted by
// replacing the global operator new and reported as counters.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <new>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/tween/tweens.h"

namespace {
uint64_t g_allocations = 0;
}  // namespace

// GCC pairs the replaced operators below with malloc/free and then flags its own inlining of them.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size) {
  ++g_allocations;
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {

using engine::GameObject;
using engine::Handle;
using engine::Tweens;
using engine::World;

constexpr float kLong = 1e6f;  // seconds: nothing finishes while it is measured

// One frame with `n` float tweens running, each writing its value into an array.
void BM_UpdateFloatTweens(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  World world;
  Tweens& tweens = world.AddService<Tweens>(world);
  std::vector<float> values(n);
  for (int i = 0; i < n; ++i) {
    float* out = &values[i];
    tweens.Float(nullptr, 0, 1, kLong, [out](float v) { *out = v; });
  }
  world.Step(1.0 / 60);  // every tween started
  for (auto _ : state) {
    world.Step(1.0 / 60);
    benchmark::DoNotOptimize(values.data());
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_UpdateFloatTweens)->Arg(32000)->Unit(benchmark::kMicrosecond);

// The same with every tween owned by one of 1,000 objects (the liveness check on each update).
void BM_UpdateOwnedFloatTweens(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  World world;
  Tweens& tweens = world.AddService<Tweens>(world);
  std::vector<engine::GameObject*> owners;
  for (int i = 0; i < 1000; ++i) owners.push_back(world.CreateGameObject("owner"));
  std::vector<float> values(n);
  for (int i = 0; i < n; ++i) {
    float* out = &values[i];
    tweens.Float(owners[i % owners.size()], 0, 1, kLong, [out](float v) { *out = v; });
  }
  world.Step(1.0 / 60);
  for (auto _ : state) {
    world.Step(1.0 / 60);
    benchmark::DoNotOptimize(values.data());
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_UpdateOwnedFloatTweens)->Arg(32000)->Unit(benchmark::kMicrosecond);

// Creating `n` tweens, with their storage already grown by an earlier round.
void BM_CreateFloatTweens(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  World world;
  Tweens& tweens = world.AddService<Tweens>(world);
  float sink = 0;
  auto make = [&] {
    for (int i = 0; i < n; ++i) tweens.Float(nullptr, 0, 1, kLong, [&sink](float v) { sink = v; });
  };
  make();
  tweens.KillAll();
  uint64_t allocations = 0;
  for (auto _ : state) {
    uint64_t before = g_allocations;
    make();
    allocations += g_allocations - before;
    state.PauseTiming();
    tweens.KillAll();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * n);
  state.counters["allocs/tween"] =
      benchmark::Counter(static_cast<double>(allocations) / (static_cast<double>(state.iterations()) * n));
}
BENCHMARK(BM_CreateFloatTweens)->Arg(64000)->Unit(benchmark::kMillisecond);

// Scheduling one delayed call once warmed up, owned and capturing a handle and a pointer as the
// game's do; every so often a frame fires the due calls and their slots go back to the pool.
void BM_DelayedCallWarm(benchmark::State& state) {
  World world;
  Tweens& tweens = world.AddService<Tweens>(world);
  Handle<GameObject> self = world.CreateGameObject("Owner");
  int fired = 0;
  int* counter = &fired;
  auto call = [self, counter] {
    if (self) ++*counter;
  };
  constexpr int kBatch = 1024;
  for (int i = 0; i < 4 * kBatch; ++i) tweens.DelayedCall(self, 0, call);
  world.Step(1.0 / 60);
  uint64_t allocations = 0, calls = 0;
  int pending = 0;
  for (auto _ : state) {
    uint64_t before = g_allocations;
    tweens.DelayedCall(self, 0, call);
    allocations += g_allocations - before;
    ++calls;
    if (++pending == kBatch) {
      state.PauseTiming();
      world.Step(1.0 / 60);
      pending = 0;
      state.ResumeTiming();
    }
  }
  benchmark::DoNotOptimize(fired);
  state.counters["allocs/call"] = benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(calls));
}
BENCHMARK(BM_DelayedCallWarm);

}  // namespace

BENCHMARK_MAIN();
