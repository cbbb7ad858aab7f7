// The window backend under SDL's dummy video driver: no display needed.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <vector>

#include "engine/render/window.h"
#include "render_fixture.h"

namespace render_test {
namespace {

using engine::Window;
using Phase = Window::PointerPhase;

// One call of the pointer handler. The tests compare the recorded list with the events they sent,
// so an ignored event shows up as a missing entry.
struct Seen {
  Phase phase;
  Vec2 at;
};

class WindowEvents : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::log::SetEcho(false);
    // SDL picks its video driver when video starts, so the hint has to be set before Create.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    std::string error;
    window_ = Window::Create({}, &error);
    ASSERT_TRUE(window_) << error;
    // The handler keeps `this` and writes to seen_, so the window must not deliver events after
    // the fixture is gone; TearDown drops it while seen_ still exists.
    window_->SetPointerHandler([this](Phase p, Vec2 at) { seen_.push_back({p, at}); });
  }
  void TearDown() override { window_.reset(); }

  // Hands the event straight to the window, past SDL's queue, so each test controls exactly what
  // arrives and in what order.
  void Send(SDL_Event e) { window_->HandleEvent(e); }
  // Builds a mouse event in window pixels, with y counted down from the top as SDL does. Motion
  // and button data are separate members of the SDL_Event union, so the one matching the type has
  // to be filled.
  static SDL_Event Mouse(Uint32 type, int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
      e.motion.x = x, e.motion.y = y, e.motion.which = which;
    } else {
      e.button.x = x, e.button.y = y, e.button.which = which, e.button.button = SDL_BUTTON_LEFT;
    }
    return e;
  }
  // Finger positions are fractions of the window from 0 to 1, with y down, unlike the pixel
  // positions of Mouse.
  static SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
  }

  std::unique_ptr<Window> window_;
  std::vector<Seen> seen_;
};

TEST_F(WindowEvents, OpensPortraitAtTheDefaultSize) {
  EXPECT_EQ(window_->pixelWidth(), 540);
  EXPECT_EQ(window_->pixelHeight(), 960);
}

TEST_F(WindowEvents, MouseBecomesThePointerWithYFlipped) {
  Send(Mouse(SDL_MOUSEBUTTONDOWN, 10, 20));
  Send(Mouse(SDL_MOUSEMOTION, 100, 900));
  Send(Mouse(SDL_MOUSEBUTTONUP, 539, 959));
  ASSERT_EQ(seen_.size(), 3u);
  EXPECT_EQ(seen_[0].phase, Phase::Press);
  // A mouse pixel maps to its centre, then y is flipped: row 20 becomes 960 - 20.5 = 939.5. The
  // last pixel, (539, 959), therefore lands at (539.5, 0.5), still inside the window.
  EXPECT_EQ(seen_[0].at, (Vec2{10.5f, 960 - 20.5f}));
  EXPECT_EQ(seen_[1].phase, Phase::Move);
  EXPECT_EQ(seen_[1].at, (Vec2{100.5f, 960 - 900.5f}));
  EXPECT_EQ(seen_[2].phase, Phase::Release);
  EXPECT_EQ(seen_[2].at, (Vec2{539.5f, 0.5f}));
}

TEST_F(WindowEvents, OnlyTheFirstFingerDrivesThePointer) {
  Send(Finger(SDL_FINGERDOWN, 7, 0.25f, 0.75f));
  Send(Finger(SDL_FINGERDOWN, 8, 0.9f, 0.1f));     // a second finger: ignored
  Send(Finger(SDL_FINGERMOTION, 8, 0.8f, 0.1f));
  Send(Mouse(SDL_MOUSEBUTTONDOWN, 5, 5, SDL_TOUCH_MOUSEID));  // the mouse copy of a touch
  Send(Finger(SDL_FINGERMOTION, 7, 0.5f, 0.5f));
  Send(Finger(SDL_FINGERUP, 8, 0.8f, 0.1f));
  Send(Finger(SDL_FINGERUP, 7, 0.5f, 0.25f));
  // Seven events went in; only the three from finger 7 come out.
  ASSERT_EQ(seen_.size(), 3u);
  EXPECT_EQ(seen_[0].phase, Phase::Press);
  // The fractions scale to the 540x960 window with y flipped and no half-pixel shift: 0.25 * 540 =
  // 135 and (1 - 0.75) * 960 = 240.
  EXPECT_EQ(seen_[0].at, (Vec2{135, 240}));
  EXPECT_EQ(seen_[1].phase, Phase::Move);
  EXPECT_EQ(seen_[1].at, (Vec2{270, 480}));
  EXPECT_EQ(seen_[2].phase, Phase::Release);
  EXPECT_EQ(seen_[2].at, (Vec2{270, 720}));
  // Once it is up, a new first finger takes over.
  Send(Finger(SDL_FINGERDOWN, 8, 0, 1));
  ASSERT_EQ(seen_.size(), 4u);
  EXPECT_EQ(seen_[3].phase, Phase::Press);
}

TEST_F(WindowEvents, QuitEndsThePump) {
  EXPECT_TRUE(window_->PollEvents());
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  // Unlike Send, this goes through SDL's own queue, because PollEvents is what is being tested.
  SDL_PushEvent(&quit);
  EXPECT_FALSE(window_->PollEvents());
}

TEST_F(WindowEvents, ResizeChangesTheDrawableSizeAndTheCameraAspect) {
  engine::World world;
  // Taken before the move below: the render system owns the window from then on and window_ is
  // empty, which makes the reset in TearDown harmless.
  Window* w = window_.get();
  auto& render = world.AddService<engine::RenderSystem>(world, std::move(window_));
  auto* cam = world.CreateGameObject("Camera")->AddComponent<engine::Camera>();
  cam->backgroundColor = Color(0, 1, 0, 1);
  world.Step(1.0 / 60);
  EXPECT_FLOAT_EQ(cam->aspect(), 540.0f / 960.0f);

  w->SetSize(300, 400);
  // The new size is checked only after the events are pumped and the world has stepped once more.
  EXPECT_TRUE(w->PollEvents());
  world.Step(1.0 / 60);
  EXPECT_EQ(cam->pixelWidth(), 300);
  EXPECT_FLOAT_EQ(cam->aspect(), 0.75f);
  engine::Image img;
  ASSERT_TRUE(render.ReadPixels(img));
  EXPECT_EQ(img.width, 300);
  EXPECT_EQ(img.height, 400);
  // Nothing but the camera's green background is in the world, so the middle pixel of the 300x400
  // picture must be green.
  EXPECT_EQ(img.At(150, 200), kGreen);
}

TEST_F(WindowEvents, EscapeAndTheBackKeyPressBackOnceEachRepeatsDoNot) {
  int backs = 0;
  window_->SetBackHandler([&backs] { ++backs; });
  auto key = [](SDL_Scancode code, Uint8 repeat) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.scancode = code;
    e.key.repeat = repeat;
    return e;
  };
  // backsAfter is the running total, not the count for one press, so the order of the rows
  // matters.
  const struct {
    SDL_Scancode code;
    Uint8 repeat;
    int backsAfter;
  } presses[] = {
      {SDL_SCANCODE_ESCAPE, 0, 1},
      {SDL_SCANCODE_ESCAPE, 1, 1},  // held down: the first press only
      {SDL_SCANCODE_AC_BACK, 0, 2},
      {SDL_SCANCODE_SPACE, 0, 2},
  };
  for (const auto& p : presses) {
    Send(key(p.code, p.repeat));
    EXPECT_EQ(backs, p.backsAfter) << SDL_GetScancodeName(p.code) << " repeat " << int(p.repeat);
  }
}

TEST_F(WindowEvents, FocusAndMinimisingDecideWhetherTheWindowIsAway) {
  auto windowEvent = [](SDL_WindowEventID id) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = id;
    return e;
  };
  EXPECT_FALSE(window_->away());  // focused until told otherwise
  // The steps build on each other, since lost focus and being minimised or hidden count
  // separately: regaining focus does not undo minimising, and restoring does not undo lost focus.
  const struct {
    SDL_WindowEventID event;
    bool away;
  } steps[] = {
      {SDL_WINDOWEVENT_FOCUS_LOST, true},  {SDL_WINDOWEVENT_FOCUS_GAINED, false},
      {SDL_WINDOWEVENT_MINIMIZED, true},   {SDL_WINDOWEVENT_FOCUS_GAINED, true},  // still minimised
      {SDL_WINDOWEVENT_RESTORED, false},   {SDL_WINDOWEVENT_HIDDEN, true},
      {SDL_WINDOWEVENT_SHOWN, false},      {SDL_WINDOWEVENT_FOCUS_LOST, true},
      {SDL_WINDOWEVENT_RESTORED, true},  // restored but another window has the focus
  };
  for (size_t i = 0; i < std::size(steps); ++i) {
    Send(windowEvent(steps[i].event));
    EXPECT_EQ(window_->away(), steps[i].away) << "step " << i;
  }
  // Without a window manager the focus may never be handed back: a press or a key in the
  // window brings the game back all the same (and still reaches it); a mere hover does not.
  SDL_Event key{};
  key.type = SDL_KEYDOWN;
  key.key.keysym.scancode = SDL_SCANCODE_A;
  const struct {
    const char* what;
    SDL_Event event;
    bool away;
  } returns[] = {
      {"hover", Mouse(SDL_MOUSEMOTION, 10, 10), true},
      {"click", Mouse(SDL_MOUSEBUTTONDOWN, 10, 10), false},
      {"key", key, false},
      {"touch", Finger(SDL_FINGERDOWN, 3, 0.5f, 0.5f), false},
  };
  for (const auto& r : returns) {
    // Losing focus again before each event makes every row start from an away window, whatever the
    // row before did.
    Send(windowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
    Send(r.event);
    EXPECT_EQ(window_->away(), r.away) << r.what;
  }
  // The input that ends the away state is not swallowed: the pointer handler still got a Press.
  EXPECT_EQ(seen_.back().phase, Phase::Press);
  Send(windowEvent(SDL_WINDOWEVENT_MINIMIZED));
  Send(Mouse(SDL_MOUSEBUTTONDOWN, 10, 10));
  EXPECT_TRUE(window_->away());  // a minimised window is away whatever it hears
}

TEST(WindowOpen, RefusesDriversThatShowNothingWhenADisplayIsRequired) {
  engine::log::SetEcho(false);
  for (const char* driver : {"dummy", "offscreen"}) {
    // The 1 overwrites any value already set, so the second driver replaces the first.
    setenv("SDL_VIDEODRIVER", driver, 1);  // chosen by hand: SDL is asked, and its answer refused
    SDL_SetHint(SDL_HINT_VIDEODRIVER, driver);
    Window::Options options;
    options.requireDisplay = true;
    std::string error;
    EXPECT_EQ(Window::Create(options, &error), nullptr) << driver;
    EXPECT_EQ(error, "no display to open a window on (use --headless to run without one)") << driver;
  }
  // The variable must go before the hint is set: SDL ignores a hint of normal priority while the
  // environment variable of the same name is set.
  unsetenv("SDL_VIDEODRIVER");
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
  std::string error;
  auto w = Window::Create({}, &error);
  EXPECT_NE(w, nullptr) << error;  // a test may still draw on one
}

TEST(WindowOpen, TheGamesIconLoadsAndAMissingOneOnlyCostsAWarning) {
  engine::log::SetEcho(false);
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
  const char* assets = std::getenv("LR_ASSETS");
  const std::string icon = std::string(assets ? assets : "assets") + "/Icon/longreach.svg";
  const struct {
    std::string file;
    int warnings;
  } cases[] = {{icon, 0}, {"/no/such/icon.svg", 1}};
  for (const auto& c : cases) {
    int warnings = 0;
    // The sink counts warnings even with the echo off; the comparison adds 1 for a warning and 0
    // for any other level.
    int sink = engine::log::AddSink([&warnings](engine::log::Level level, std::string_view) {
      warnings += level == engine::log::Level::Warning;
    });
    Window::Options options;
    options.iconFile = c.file;
    std::string error;
    auto w = Window::Create(options, &error);
    // Removed right after Create, so only its warnings count, and before `warnings`, which the
    // sink holds by reference, goes out of scope.
    engine::log::RemoveSink(sink);
    EXPECT_NE(w, nullptr) << c.file << ": " << error;
    EXPECT_EQ(warnings, c.warnings) << c.file;
  }
}

// The empty compose table is only for the video start: a table the user set stays theirs, and
// without one none is left behind for the programs the game opens.
TEST(WindowOpen, TheComposeTableSettingIsAsItWasOnceTheWindowIsOpen) {
  engine::log::SetEcho(false);
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
  // The cast gives both list items the type const char*; a bare nullptr beside a string literal
  // would not compile here.
  for (const char* own : {static_cast<const char*>(nullptr), "/home/someone/.XCompose"}) {
    if (own)
      setenv("XCOMPOSEFILE", own, 1);
    else
      unsetenv("XCOMPOSEFILE");
    std::string error;
    auto w = Window::Create({}, &error);
    EXPECT_NE(w, nullptr) << error;
    // Read while the window is still open, since the setting has to be back as soon as Create
    // returns.
    const char* now = std::getenv("XCOMPOSEFILE");
    if (own)
      EXPECT_STREQ(now, own);
    else
      EXPECT_EQ(now, nullptr) << now;
  }
  unsetenv("XCOMPOSEFILE");
}

}  // namespace
}  // namespace render_test
