/*
 * Lists the move sequences that bring both hands onto two different finish nodes, by a depth-first
 * search that backtracks over pairs of held node indices. The search asks the reach rule about
 * each candidate move and the finish rule about each new pair, and records a route as soon as its
 * pair wins. Both rules depend only on the board and the pair passed in, so they answer for any
 * pair along a route, not just the start.
 */
#include "tools/level_check/board_search.h"

#include <algorithm>
#include <functional>

namespace level_check {

bool CanMove(const Board& board, const int held[2], BoardMove move) {
  const int n = static_cast<int>(board.nodes.size());
  const int self = static_cast<int>(move.hand);
  const int other = held[1 - self];
  // The index tests guard the lookups below, and a free other hand (-1) is refused because there
  // is no node to measure from. With armLength 7.5, a node 8.2 from the other hand passes and one
  // 8.4 away does not.
  if (move.to < 0 || move.to >= n || move.to == held[self] || move.to == other || other < 0) return false;
  return engine::Vec2::Distance(board.nodes[static_cast<size_t>(move.to)].pos, board.nodes[static_cast<size_t>(other)].pos) <
         board.armLength + kOtherHandSlack;
}

bool OnTwoFinishes(const Board& board, const int held[2]) {
  if (held[0] < 0 || held[1] < 0 || held[0] == held[1]) return false;
  return board.nodes[static_cast<size_t>(held[0])].finish && board.nodes[static_cast<size_t>(held[1])].finish;
}

std::vector<Route> RoutesToFinish(const Board& board, int limit) {
  std::vector<Route> found;
  if (board.held[0] < 0 || board.held[1] < 0 || OnTwoFinishes(board, board.held)) return found;
  const int n = static_cast<int>(board.nodes.size());
  // Holds the pairs on the current path only, so two routes may share a pair. Order counts: (1, 2)
  // and (2, 1) differ.
  std::vector<std::pair<int, int>> visited{{board.held[0], board.held[1]}};
  Route route;
  std::function<void(const int*)> walk = [&](const int* held) {
    if (static_cast<int>(route.size()) + 1 >= limit) return;  // one more move would not be shorter
    for (int hand = 0; hand < 2; ++hand)
      for (int to = 0; to < n; ++to) {
        BoardMove move{static_cast<Hand>(hand), to};
        if (!CanMove(board, held, move)) continue;
        int next[2] = {held[0], held[1]};
        next[hand] = to;
        std::pair<int, int> state{next[0], next[1]};
        if (std::find(visited.begin(), visited.end(), state) != visited.end()) continue;
        route.push_back(move);
        if (OnTwoFinishes(board, next)) {
          found.push_back(route);
        } else {
          visited.push_back(state);
          walk(next);
          visited.pop_back();
        }
        route.pop_back();
      }
  };
  walk(board.held);
  // Routes of equal length keep the search order: left hand first, then lower node index.
  std::stable_sort(found.begin(), found.end(), [](const Route& a, const Route& b) { return a.size() < b.size(); });
  return found;
}

std::string Describe(const Board& board, const Route& route) {
  std::string out;
  for (const auto& m : route) {
    if (!out.empty()) out += ", ";
    out += m.hand == Hand::Left ? "left -> " : "right -> ";
    out += m.to >= 0 && m.to < static_cast<int>(board.nodes.size()) ? board.nodes[static_cast<size_t>(m.to)].name : "?";
  }
  return out;
}

}  // namespace level_check
