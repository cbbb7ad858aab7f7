// Plays a script into the input system frame by frame, and takes screenshots when they are due.
#pragma once

#include <string>
#include <vector>

#include "app/options.h"
#include "app/script.h"

namespace engine {
class World;
}

namespace app {

class ScriptPlayer {
 public:
  ScriptPlayer(engine::World& world, const Script* script);
  // Feeds every event due by real time `now` (seconds) to the input; false with `error` when an
  // action cannot be carried out (a click target that matches nothing, or several objects).
  bool Apply(double now, std::string& error);
  bool quitRequested() const { return quit_; }

 private:
  struct Pending {
    double at;
    enum class Kind { Press, Move, Release, ClickPress, Back, Quit } kind;
    engine::Vec2 pos;
    bool screen;
    std::string target;
    int index;
  };
  struct Drag {
    double start, end;
    engine::Vec2 from, to;
    bool screen;
  };
  bool Screen(engine::Vec2 p, bool screen, engine::Vec2& out, std::string& error);

  engine::World& world_;
  std::vector<Pending> pending_;  // sorted by time
  size_t next_ = 0;
  std::vector<Drag> drags_;
  bool quit_ = false;
};

class GameHost;

class Screenshots {
 public:
  Screenshots(GameHost& host, std::vector<Screenshot> shots);
  // Writes every screenshot due by real time `now`.
  bool Take(double now, std::string& error);
  // Those past the end of the run are written from the last frame.
  bool TakeRemaining(std::string& error);

 private:
  bool Write(const Screenshot& s, std::string& error);
  GameHost& host_;
  std::vector<Screenshot> shots_;
  std::vector<bool> done_;
};

}  // namespace app
