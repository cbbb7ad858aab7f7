/*
 * Plays one level in a game session and reports what reading its board cannot show. CheckPlay
 * starts the session, copies the board and compares nodes, solid platforms and hint lines with the
 * HUD areas while everything still stands as built. It then turns the hint lines into moves and
 * hands them to LevelPlay, which tries plain drops, then shorter routes, then the hints
 * themselves. Those stages share one session, so each depends on the state the last one left: a
 * win needs a new start, any other result needs the level to have reloaded. Problems and the
 * fewest winning moves gather in one PlayReport.
 */
#include "tools/level_check/play_check.h"

#include <charconv>
#include <cmath>
#include <sstream>

#include "engine/physics/collider2d.h"
#include "engine/render/line_renderer.h"
#include "game/play/level.h"
#include "game/board/node.h"
#include "tools/level_check/board_search.h"
#include "tools/level_check/play_session.h"

namespace level_check {

namespace fs = std::filesystem;
using engine::Vec2;

namespace {

constexpr float kOnNode = 0.5f;        // a hint end this close to a node names that node
constexpr float kNodeRadius = 0.3f;    // half a node's sprite
constexpr float kDropFree = 1.6f;      // a drop point this far from every node grabs nothing
// Tried in this order. Each is more than kDropFree, so the node the hand leaves does not itself
// rule out a drop.
const float kDropDistances[] = {2.5f, 2.0f, 3.0f};
// Indexed by the same `dir` as DropOffset, so the order must stay counter-clockwise from right:
// entry 3 is up-left, 135 degrees.
const char* const kDirections[] = {"right", "up-right", "up", "up-left", "left", "down-left", "down", "down-right"};
constexpr float kPi = 3.14159265f;

// Three significant digits, not three decimals: 12.345 prints as 12.3.
std::string Fmt(float v) {
  std::ostringstream s;
  s.precision(3);
  s << v;
  return s.str();
}

const char* HandName(Hand h) { return h == Hand::Left ? "left" : "right"; }

// Digits must run from "level_" to the end of the path and give at least 1: "Levels/level_3" gives
// 3, while "level_3b" and "level_0" give nullopt.
std::optional<int> LevelNumberOf(const std::string& levelPath) {
  auto slash = levelPath.rfind("level_");
  if (slash == std::string::npos) return std::nullopt;
  const char* b = levelPath.data() + slash + 6;
  const char* e = levelPath.data() + levelPath.size();
  int n = 0;
  auto [end, ec] = std::from_chars(b, e, n);
  if (ec != std::errc() || end != e || n < 1) return std::nullopt;
  return n;
}

// The slash added to the root keeps a sibling whose name merely begins with the level's name from
// matching. An object outside the level keeps its full path.
std::string RelativePath(const Level& level, const engine::GameObject* go) {
  std::string path = go->Path(), root = level.gameObject()->Path() + "/";
  return path.rfind(root, 0) == 0 ? path.substr(root.size()) : path;
}

// The nearest node strictly closer than kOnNode, or -1 when there is none. On equal distances the
// lower index wins.
int NodeAt(const Board& board, Vec2 p) {
  int best = -1;
  float bestD = kOnNode;
  for (size_t i = 0; i < board.nodes.size(); ++i)
    if (float d = Vec2::Distance(board.nodes[i].pos, p); d < bestD) {
      best = static_cast<int>(i);
      bestD = d;
    }
  return best;
}

// The hint lines as moves; nullopt when a line does not start on a node a hand holds.
std::optional<std::vector<PlayStep>> HintSteps(const Level& level, const Board& board) {
  std::vector<PlayStep> steps;
  // Follows the hands through the hints, because a later line may start on a node that an earlier
  // one reached.
  int held[2] = {board.held[0], board.held[1]};
  for (const auto& h : level.listLineHint) {
    const engine::LineRenderer* line = h.get();
    if (!line || line->positions.size() < 2) return std::nullopt;
    auto world = [line](engine::Vec3 p) { return line->useWorldSpace ? p.xy() : line->transform().TransformPoint(p.xy()); };
    Vec2 a = world(line->positions.front()), b = world(line->positions.back());
    int from = NodeAt(board, a);
    // The test for -1 comes first: an empty hand is -1 too, and a line starting on no node would
    // otherwise match it.
    if (from < 0 || (from != held[0] && from != held[1])) return std::nullopt;
    PlayStep s;
    // With both hands on the same node the line counts as the left hand's.
    s.hand = from == held[0] ? Hand::Left : Hand::Right;
    s.to = NodeAt(board, b);
    // Measured from the node's centre, not from the line's first point, as DropOffset does, so
    // HintIsDrop can compare the two.
    s.dropOffset = b - board.nodes[static_cast<size_t>(from)].pos;
    steps.push_back(s);
    // A line ending away from every node has `to` of -1 and is a drop; the hand's entry keeps its
    // old node.
    if (s.to >= 0) held[static_cast<int>(s.hand)] = s.to;
  }
  return steps;
}

// Where a hand on `home` lets go towards direction `dir` (0 = right, counter-clockwise in
// eighths): the first distance that keeps the finger clear of every node.
std::optional<Vec2> DropOffset(const Board& board, Vec2 home, int dir) {
  float angle = static_cast<float>(dir) * kPi / 4;
  Vec2 unit{std::cos(angle), std::sin(angle)};
  // With home at x 0 and another node at x 4 on the same height, going right: 2.5 ends 1.5 from
  // that node, under 1.6, so 2.0 is used. When all three distances fail, the direction is skipped.
  for (float d : kDropDistances) {
    Vec2 at = home + unit * d;
    bool clear = true;
    for (const auto& n : board.nodes) clear = clear && Vec2::Distance(n.pos, at) >= kDropFree;
    if (clear) return unit * d;
  }
  return std::nullopt;
}

// A hint line that is itself a drop of `hand` towards `dir`.
bool HintIsDrop(const PlayStep& hint, Hand hand, int dir) {
  if (hint.to >= 0 || hint.hand != hand) return false;
  float angle = std::atan2(hint.dropOffset.y, hint.dropOffset.x);
  // The remainder wraps the difference into half a turn either way. A hint at -45 degrees and
  // `dir` 7, which is 315, differ by a whole turn and so compare as equal. The tolerance of 22.5
  // degrees is half the step between directions.
  float diff = std::remainder(angle - static_cast<float>(dir) * kPi / 4, 2 * kPi);
  return std::abs(diff) <= kPi / 8;
}

std::string Where(size_t afterHints) {
  return afterHints == 0 ? "at the start" : "after hint move " + std::to_string(afterHints);
}

void CheckHud(const PlaySession& session, const Level& level, const std::string& file, std::vector<std::string>& out) {
  auto areas = session.HudAreas();
  if (areas.empty()) {
    out.push_back(file + ": Level: play: no HUD buttons or title on screen: nothing could be checked under them");
    return;
  }
  // First HUD area overlapping the box, or null. The comparisons are strict, so touching edges do
  // not count; a hint point passes the same value twice and must lie strictly inside.
  auto under = [&areas](Vec2 lo, Vec2 hi) -> const PlaySession::HudArea* {
    for (const auto& a : areas)
      if (lo.x < a.world.x + a.world.width && hi.x > a.world.x && lo.y < a.world.y + a.world.height && hi.y > a.world.y)
        return &a;
    return nullptr;
  };
  auto describe = [](const PlaySession::HudArea& a) {
    return "under the HUD's " + a.name + " (x " + Fmt(a.world.x) + " to " + Fmt(a.world.x + a.world.width) + ", y " +
           Fmt(a.world.y) + " to " + Fmt(a.world.y + a.world.height) + ")";
  };
  // A node at x 2 spans 1.7 to 2.3, so an area starting at x 2.2 covers it if their heights
  // overlap as well.
  const Vec2 r{kNodeRadius, kNodeRadius};
  for (const auto& h : level.listNodes)
    if (const Node* n = h.get()) {
      Vec2 p = n->transform().position().xy();
      if (auto* a = under(p - r, p + r))
        out.push_back(file + ": " + RelativePath(level, n->gameObject()) + ": position: " + describe(*a) +
                      ": the HUD covers the node");
    }
  for (auto* c : level.gameObject()->GetComponentsInChildren<engine::Collider2D>(true)) {
    if (!c->gameObject()->CompareTag("Platform") || c->isTrigger() || !c->hasShapes()) continue;
    engine::Rect b = c->bounds();
    if (auto* a = under({b.x, b.y}, {b.x + b.width, b.y + b.height}))
      out.push_back(file + ": " + RelativePath(level, c->gameObject()) + ": Collider2D: " + describe(*a) +
                    ": the HUD covers the platform");
  }
  for (const auto& h : level.listLineHint) {
    const engine::LineRenderer* line = h.get();
    if (!line) continue;
    for (size_t i = 0; i < line->positions.size(); ++i) {
      Vec2 p = line->useWorldSpace ? line->positions[i].xy() : line->transform().TransformPoint(line->positions[i].xy());
      if (auto* a = under(p, p))
        out.push_back(file + ": " + RelativePath(level, line->gameObject()) + ": LineRenderer.positions[" +
                      std::to_string(i) + "]: " + describe(*a) + ": the HUD covers the hint");
    }
  }
}

// The three play checks on one level, in one session of the game.
class LevelPlay {
 public:
  LevelPlay(PlaySession& session, Board board, std::vector<PlayStep> hints, std::string file, PlayReport& report)
      : session_(session), board_(std::move(board)), hints_(std::move(hints)), file_(std::move(file)), report_(report) {}

  // Drops come first because they need the newly started session CheckPlay provides. A winning
  // drop or route is a problem but does not end the run; only a session that fails to start or
  // reload does, and then the hints go unplayed.
  void Run() {
    if (!CheckDrops() || !CheckShorterRoutes() || !Fresh()) return;
    Outcome played = session_.Play(hints_);
    if (played == Outcome::Win) {
      // A shorter win found earlier stays; otherwise the hints' own count is the fewest.
      if (!report_.fewestMoves) report_.fewestMoves = report_.hints;
    } else {
      Problem("Level: listLineHint: played in the game, the hint moves " +
              std::string(played == Outcome::Lose ? "lose the level" : "leave it undecided") + ": the hints must win");
    }
  }

 private:
  void Problem(const std::string& line) { report_.problems.push_back(file_ + ": " + line); }
  // Keeps the minimum, since drops and routes are searched separately: a drop winning in 3 moves
  // gives way to a route winning in 2.
  void Shorter(int moves) {
    if (!report_.fewestMoves || *report_.fewestMoves > moves) report_.fewestMoves = moves;
  }

  // A win leaves the win popup up: the next route starts in a fresh game.
  bool Fresh() {
    if (!session_.over()) return true;
    std::string error;
    if (!session_.Start(error)) {
      Problem("Level: play: " + error);
      return false;
    }
    session_.Settle();
    return true;
  }

  // After a route that did not win, the level must be back for the next one.
  bool Reloaded() {
    if (!session_.over()) return true;
    Problem("Level: play: the level did not reload after a lost route");
    return false;
  }

  // Either hand let go, at the start and after each hint move but the last; the first drop that
  // wins is named. False when the session broke down.
  bool CheckDrops() {
    // Both entries must be real node indexes, as they index the board below; CheckPlay returns
    // early if either hand holds nothing.
    int held[2] = {board_.held[0], board_.held[1]};
    for (size_t k = 0; k < hints_.size(); ++k) {
      for (Hand hand : {Hand::Left, Hand::Right})
        for (int dir = 0; dir < 8; ++dir) {
          // This drop is the level's intended next move, so its winning would be no fault.
          if (HintIsDrop(hints_[k], hand, dir)) continue;
          const BoardNode& home = board_.nodes[static_cast<size_t>(held[static_cast<int>(hand)])];
          auto offset = DropOffset(board_, home.pos, dir);
          if (!offset) continue;
          // Replays the first k hints and then lets go, so k of 2 means two hint moves and a drop,
          // 3 moves in all.
          std::vector<PlayStep> steps(hints_.begin(), hints_.begin() + static_cast<long>(k));
          steps.push_back({hand, -1, *offset});
          if (session_.Play(steps) == Outcome::Win) {
            Shorter(static_cast<int>(k) + 1);  // letting go is a move too
            Problem("Level: finishPos: letting go of the " + std::string(HandName(hand)) + " hand " +
                    Fmt(std::hypot(offset->x, offset->y)) + " " + kDirections[dir] + " of " + home.name + " " + Where(k) +
                    " wins: a plain drop must not reach the finish");
            // The session is left over after this win; the Fresh call before the next route or the
            // hints restarts it.
            return true;
          }
          if (!Reloaded()) return false;
        }
      if (hints_[k].to >= 0) held[static_cast<int>(hints_[k].hand)] = hints_[k].to;
    }
    return true;
  }

  // Every shorter route the board allows onto two Finish nodes, played for real, shortest first;
  // the first that wins is named.
  bool CheckShorterRoutes() {
    // The hint count is handed over as the limit for the search. Since routes come shortest first,
    // stopping at the first win loses no shorter one.
    for (const Route& route : RoutesToFinish(board_, report_.hints)) {
      if (!Fresh()) return false;
      std::vector<PlayStep> steps;
      for (const auto& m : route) steps.push_back({m.hand, m.to, {}});
      if (session_.Play(steps) == Outcome::Win) {
        Shorter(static_cast<int>(route.size()));
        Problem("Level: listLineHint: " + std::to_string(route.size()) + " move" + (route.size() == 1 ? "" : "s") +
                " win (" + Describe(board_, route) + "), fewer than the " + std::to_string(report_.hints) +
                " hint lines: the hints must be the shortest way");
        return true;
      }
      if (!Reloaded()) return false;
    }
    return true;
  }

  // The session and report belong to CheckPlay and must outlive this object. Board and hints are
  // its own copies, so restarting the session does not disturb them.
  PlaySession& session_;
  const Board board_;
  const std::vector<PlayStep> hints_;
  const std::string file_;
  PlayReport& report_;
};

}  // namespace

// An early return leaves fewestMoves unset, which FewestMovesLine prints as "none won".
PlayReport CheckPlay(const std::vector<fs::path>& roots, const std::string& levelPath) {
  PlayReport report;
  const std::string file = levelPath + ".json";
  auto number = LevelNumberOf(levelPath);
  if (!number) {
    report.problems.push_back(file + ": Levels: file name: the game loads level_N.json only; it cannot be played");
    return report;
  }
  PlaySession session(roots, *number);
  std::string error;
  if (!session.Start(error)) {
    report.problems.push_back(file + ": Level: play: " + error);
    return report;
  }
  // Everything as built: a moving ring has not moved yet.
  Level* level = session.level();
  Board board = session.board();
  CheckHud(session, *level, file, report.problems);
  auto hints = HintSteps(*level, board);
  if (!hints || board.held[0] < 0 || board.held[1] < 0) return report;  // the board checks have named why
  // Must be set before LevelPlay runs: it limits the route search and becomes the fewest moves
  // when only the hints win.
  report.hints = static_cast<int>(hints->size());
  // Comes after the HUD check and HintSteps, which both need positions as built, and before the
  // first move is played.
  session.Settle();
  LevelPlay(session, std::move(board), std::move(*hints), file, report).Run();
  return report;
}

// With four hints and no shorter win: "Levels/level_3: fewest moves 4 (hints 4)".
std::string FewestMovesLine(const std::string& levelPath, const PlayReport& report) {
  return levelPath + ": fewest moves " + (report.fewestMoves ? std::to_string(*report.fewestMoves) : "none won") +
         " (hints " + std::to_string(report.hints) + ")";
}

}  // namespace level_check
