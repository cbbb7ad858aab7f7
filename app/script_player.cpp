/*
 * Flattens a parsed script into single timed events, feeds the due ones to the input on each call,
 * and writes screenshots once their time is reached. The constructor fills `pending_`, and Apply
 * walks it with `next_`, which only moves forward, so an event is handled once. Drags also keep a
 * line in `drags_` from which the moves in between are computed. Failures return false with the
 * reason in `error`.
 */
#include "app/script_player.h"

#include <algorithm>

#include "app/game_host.h"
#include "app/screen_mapping.h"
#include "engine/core/world.h"
#include "engine/input/input.h"

namespace app {

namespace {
constexpr double kTapHold = 0.05;  // a click is a press, then a release 0.05 s later
}

ScriptPlayer::ScriptPlayer(engine::World& world, const Script* script) : world_(world) {
  if (!script) return;
  for (const auto& a : script->actions) {
    using K = ScriptAction::Kind;
    switch (a.kind) {
      case K::Down: pending_.push_back({a.at, Pending::Kind::Press, a.pos, a.screenSpace, {}, a.index}); break;
      case K::Move: pending_.push_back({a.at, Pending::Kind::Move, a.pos, a.screenSpace, {}, a.index}); break;
      case K::Up: pending_.push_back({a.at, Pending::Kind::Release, a.pos, a.screenSpace, {}, a.index}); break;
      // A drag at 2 s lasting 0.5 s becomes a press at 2.0, a release at 2.5 and a line for the
      // moves between.
      case K::Drag:
        pending_.push_back({a.at, Pending::Kind::Press, a.from, a.screenSpace, {}, a.index});
        drags_.push_back({a.at, a.at + a.duration, a.from, a.to, a.screenSpace});
        pending_.push_back({a.at + a.duration, Pending::Kind::Release, a.to, a.screenSpace, {}, a.index});
        break;
      case K::Click: pending_.push_back({a.at, Pending::Kind::ClickPress, {}, true, a.target, a.index}); break;
      case K::Back: pending_.push_back({a.at, Pending::Kind::Back, {}, true, {}, a.index}); break;
      case K::Quit: pending_.push_back({a.at, Pending::Kind::Quit, {}, true, {}, a.index}); break;
    }
  }
  // The stable sort keeps a press ahead of its release when a drag has zero duration.
  std::stable_sort(pending_.begin(), pending_.end(), [](const Pending& x, const Pending& y) { return x.at < y.at; });
}

bool ScriptPlayer::Screen(engine::Vec2 p, bool screen, engine::Vec2& out, std::string& error) {
  if (screen) {
    out = p;
    return true;
  }
  auto s = WorldToScreen(world_, p, error);
  if (!s) return false;
  out = *s;
  return true;
}

bool ScriptPlayer::Apply(double now, std::string& error) {
  auto* input = world_.Get<engine::Input>();
  const double eps = 1e-9;
  // Drags in progress move the pointer along their line every frame.
  for (const auto& d : drags_) {
    // A frame that lands past the end skips the drag here; the pending release still carries the
    // end point.
    if (now + eps < d.start || now > d.end + eps) continue;
    // From 2.0 to 2.5 s, `now` 2.1 gives t = 0.2. A zero duration takes 1.0 instead of dividing by
    // zero.
    double t = d.end > d.start ? (now - d.start) / (d.end - d.start) : 1.0;
    engine::Vec2 p = engine::Vec2::Lerp(d.from, d.to, static_cast<float>(std::clamp(t, 0.0, 1.0)));
    engine::Vec2 s;
    if (!Screen(p, d.screen, s, error)) return false;
    if (input) input->Move(s);
  }
  while (next_ < pending_.size() && pending_[next_].at <= now + eps) {
    // Copied, because the insert for a click may reallocate `pending_`. The index advances first,
    // so a failing action is not tried again.
    Pending p = pending_[next_++];
    engine::Vec2 s;
    switch (p.kind) {
      case Pending::Kind::Quit: quit_ = true; break;
      case Pending::Kind::Back:
        if (input) input->PressBack();
        break;
      case Pending::Kind::ClickPress: {
        int count = 0;
        engine::GameObject* go = world_.FindBySuffix(p.target, &count);
        if (count != 1) {
          error = "script action " + std::to_string(p.index) + ": click target '" + p.target + "' matches " +
                  (count == 0 ? "no active object" : std::to_string(count) + " objects");
          return false;
        }
        auto c = ScreenCentreOf(world_, go, error);
        if (!c) return false;
        if (input) input->Press(*c);
        // The release reuses the pressed screen point, even if the object moves meanwhile. A click
        // at 1.0 s is released at 1.05, within this same loop if `now` is already past that.
        Pending release{p.at + kTapHold, Pending::Kind::Release, *c, true, {}, p.index};
        // Searching from `next_` keeps the unhandled part sorted and puts the release after events
        // of equal time.
        auto it = std::upper_bound(pending_.begin() + static_cast<long>(next_), pending_.end(), release,
                                   [](const Pending& x, const Pending& y) { return x.at < y.at; });
        pending_.insert(it, release);
        break;
      }
      case Pending::Kind::Press:
      case Pending::Kind::Move:
      case Pending::Kind::Release:
        if (!Screen(p.pos, p.screen, s, error)) return false;
        if (input) {
          if (p.kind == Pending::Kind::Press) input->Press(s);
          else if (p.kind == Pending::Kind::Move) input->Move(s);
          else input->Release(s);
        }
        break;
    }
  }
  return true;
}

// `done_` is sized from the member `shots_`, so `shots_` has to stay declared before it.
Screenshots::Screenshots(GameHost& host, std::vector<Screenshot> shots)
    : host_(host), shots_(std::move(shots)), done_(shots_.size(), false) {}

bool Screenshots::Take(double now, std::string& error) {
  for (size_t i = 0; i < shots_.size(); ++i)
    if (!done_[i] && now + 1e-9 >= shots_[i].seconds) {
      // Marked before writing, so a failed shot is not retried; later due ones wait for the next
      // call.
      done_[i] = true;
      if (!Write(shots_[i], error)) return false;
    }
  return true;
}

bool Screenshots::TakeRemaining(std::string& error) {
  for (size_t i = 0; i < shots_.size(); ++i)
    if (!done_[i]) {
      done_[i] = true;
      if (!Write(shots_[i], error)) return false;
    }
  return true;
}

bool Screenshots::Write(const Screenshot& s, std::string& error) { return host_.SaveScreenshot(s.file, error); }

}  // namespace app
