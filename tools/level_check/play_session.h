// One level played in the real game, headless on the virtual clock: the game boots as the app's
// runner boots it (`--ads nofill`, a tiny surface that is never drawn), and moves are played into
// the input the way a finger would make them. A lost level reloads itself, so one session plays
// route after route; each route ends the moment the level is decided.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "tools/level_check/board_search.h"

namespace app {
class GameHost;
}
class Level;
class HandController;

namespace level_check {

// One move of a route: a hand dragged onto a node, or let go `offset` away from its node.
struct PlayStep {
  Hand hand = Hand::Left;
  int to = -1;               // the node; -1 for a drop
  engine::Vec2 dropOffset;   // a drop: where the finger lets go, from the hand's node
};

enum class Outcome { Undecided, Win, Lose };

class PlaySession {
 public:
  // `level`: the number the game loads ("Levels/level_" + level) from `roots`, searched in order.
  PlaySession(std::vector<std::filesystem::path> roots, int level);
  ~PlaySession();
  PlaySession(const PlaySession&) = delete;
  PlaySession& operator=(const PlaySession&) = delete;

  // Boots the game (again, after a win) and waits until the level is loaded, everything as
  // built; false with `error` set when it never gets there.
  bool Start(std::string& error);
  // Lets the character come to rest before the first route.
  void Settle();

  // The level as it stands now (positions as built, before anything moves).
  Level* level() const;
  Board board() const;

  // Plays `steps` on the level from its start, then waits for the decision. After a loss or an
  // undecided route the level is fresh again for the next route; after a win the session is over.
  Outcome Play(const std::vector<PlayStep>& steps);
  bool over() const { return over_; }

  // The HUD's buttons and title as world rectangles, named by their objects.
  struct HudArea {
    std::string name;
    engine::Rect world;
  };
  std::vector<HudArea> HudAreas() const;

 private:
  void Frame();
  // A fresh install meets the gift offer on levels 3, 8, 13...: the check plays the board, so
  // it turns the offer down, as a player would once declining works.
  void DeclineGift();
  bool Decided() const { return outcome_ != Outcome::Undecided; }
  bool WaitFor(double seconds, bool untilDecided);
  bool WaitForLoad(int before, double seconds);  // until the load count passes `before`
  HandController* HandOf(Hand hand) const;
  void Move(const PlayStep& step);
  void Drag(HandController* hand, const std::function<engine::Vec2()>& target);

  std::vector<std::filesystem::path> roots_;
  int levelNumber_;
  std::filesystem::path dataDir_;
  std::unique_ptr<app::GameHost> host_;
  Outcome outcome_ = Outcome::Undecided;
  int loads_ = 0;
  bool over_ = false;
};

}  // namespace level_check
