// Play as the runner plays it, level 3 headless:
// - steady frames: the character hangs and a hand is held and dragged in a slow circle. Global
//   operator new is counted over those frames; a steady frame must allocate nothing, and the
//   program says so (and fails) when one does. LR_ALLOC_STACKS=1 prints where they come from.
// - the first level load: the frame in which play builds level 3 after the start-up loading bar
//   (the bar has already parsed the character's skeletons).
#include <benchmark/benchmark.h>
#include <execinfo.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <new>

#include "app/game_host.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "game/character/hand_controller.h"
#include "game/play/game_controller.h"
#include "game/play/game_handler.h"
#include "game/play/level.h"

// --- counting allocator ---

namespace {
std::atomic<bool> counting{false};
std::atomic<long long> allocations{0};
bool printStacks = false;

void Counted() {
  if (!counting.load(std::memory_order_relaxed)) return;
  allocations.fetch_add(1, std::memory_order_relaxed);
  if (printStacks) {
    counting = false;  // backtrace may allocate
    void* frames[24];
    int n = backtrace(frames, 24);
    std::fputs("--- allocation in a steady frame:\n", stderr);
    backtrace_symbols_fd(frames, n, 2);
    counting = true;
  }
}

void* Allocate(std::size_t size) {
  Counted();
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}

void* AllocateAligned(std::size_t size, std::align_val_t align) {
  Counted();
  std::size_t a = static_cast<std::size_t>(align);
  if (void* p = std::aligned_alloc(a, (size + a - 1) / a * a)) return p;
  throw std::bad_alloc();
}
}  // namespace

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void* operator new(std::size_t size, std::align_val_t a) { return AllocateAligned(size, a); }
void* operator new[](std::size_t size, std::align_val_t a) { return AllocateAligned(size, a); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }

namespace {

constexpr double kFrame = 1.0 / 60;
constexpr int kLevel = 3;
constexpr int kMaxStartFrames = 60 * 20;  // the loading bar and the level's start take a few seconds

std::unique_ptr<app::GameHost> StartLevel(int level) {
  engine::log::SetEcho(false);
  app::Options o;
  o.headless = true;
  o.level = level;
  o.dataDir = (std::filesystem::temp_directory_path() / ("lr_bench_play_" + std::to_string(::getpid()))).string();
  std::filesystem::remove_all(o.dataDir);
  auto host = std::make_unique<app::GameHost>(o);
  std::string error;
  if (!host->Start(true, error)) {
    std::fprintf(stderr, "bench_play: %s\n", error.c_str());
    return nullptr;
  }
  return host;
}

bool LevelOnScreen() {
  GameController* gc = GameController::Get();
  return gc && gc->level.get();
}

// Steps until play has built the level; the time of the frame that built it when `loadTime`.
bool StepUntilLevel(engine::World& world, double* loadTime = nullptr) {
  for (int f = 0; f < kMaxStartFrames; ++f) {
    auto begin = std::chrono::steady_clock::now();
    world.Step(kFrame);
    if (LevelOnScreen()) {
      if (loadTime) *loadTime = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
      return true;
    }
  }
  return false;
}

// Level 3 on screen, the body settled, the left hand held: the pointer circles around it.
class HeldHand {
 public:
  bool Start() {
    host_ = StartLevel(kLevel);
    if (!host_ || !StepUntilLevel(host_->world())) return false;
    engine::World& w = host_->world();
    for (int f = 0; f < 90; ++f) w.Step(kFrame);  // the body hangs still
    engine::GameObject* hand = w.FindBySuffix("character/leftHand");
    engine::Camera* camera = engine::Camera::Main(w);
    input_ = w.Get<engine::Input>();
    if (!hand || !camera || !input_) return false;
    centre_ = camera->WorldToScreenPoint(hand->transform().position()).xy();
    input_->Press(centre_);
    for (int f = 0; f < 120; ++f) Frame();  // pools and caches reach their steady size
    handler_ = w.FindObjectOfType<GameHandler>();
    return Dragging();
  }
  // The board holds a hand and follows the pointer with it.
  bool Dragging() const { return handler_ && handler_->hand.get() && handler_->isMove; }
  void Frame() {
    angle_ += 0.05f;
    input_->Move(centre_ + engine::Vec2{std::cos(angle_), std::sin(angle_)} * 25.0f);
    host_->world().Step(kFrame);
  }

 private:
  std::unique_ptr<app::GameHost> host_;
  engine::Input* input_ = nullptr;
  GameHandler* handler_ = nullptr;
  engine::Vec2 centre_;
  float angle_ = 0;
};

long long steadyFrames = 0;
long long steadyAllocations = -1;  // -1: not measured

void BM_SteadyPlayFrame(benchmark::State& state) {
  HeldHand play;
  if (!play.Start()) {
    state.SkipWithError("level 3 did not come on screen with a hand held (run from the repository root)");
    return;
  }
  long long frames = 0;
  allocations = 0;
  counting = true;
  for (auto _ : state) {
    play.Frame();
    ++frames;
  }
  counting = false;
  if (!play.Dragging()) state.SkipWithError("the hand was let go during the run");
  steadyFrames += frames;
  steadyAllocations = (steadyAllocations < 0 ? 0 : steadyAllocations) + allocations.load();
  state.counters["allocs/frame"] = frames ? static_cast<double>(allocations.load()) / static_cast<double>(frames) : 0;
}
BENCHMARK(BM_SteadyPlayFrame)->Unit(benchmark::kMicrosecond);

void BM_FirstLevelLoad(benchmark::State& state) {
  for (auto _ : state) {
    auto host = StartLevel(kLevel);
    double seconds = 0;
    if (!host || !StepUntilLevel(host->world(), &seconds)) {
      state.SkipWithError("level 3 did not come on screen (run from the repository root)");
      return;
    }
    state.SetIterationTime(seconds);
    host.reset();
  }
}
BENCHMARK(BM_FirstLevelLoad)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  printStacks = std::getenv("LR_ALLOC_STACKS") != nullptr;
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (steadyAllocations < 0) return 0;  // filtered out
  std::printf("steady play frame (level %d, a hand dragged): %lld heap allocations in %lld frames = %.2f a frame "
              "(target 0)\n",
              kLevel, steadyAllocations, steadyFrames,
              steadyFrames ? static_cast<double>(steadyAllocations) / static_cast<double>(steadyFrames) : 0.0);
  if (steadyAllocations != 0) {
    std::fprintf(stderr, "bench_play: FAIL: a steady play frame allocates (LR_ALLOC_STACKS=1 shows where)\n");
    return 1;
  }
  return 0;
}
