// The board as a graph: a state is the pair of nodes the hands hold, and a move takes one hand to
// a node the other hand reaches (closer than armLength + 0.8 to the other hand's node, never the
// other hand's node itself). The play check uses it to list the routes shorter than a level's
// hints that the real game then has to refuse.
#pragma once

#include <string>
#include <vector>

#include "engine/core/math.h"

namespace level_check {

// The board's drop-target rule: a node is taken only closer than armLength + this to the other hand.
inline constexpr float kOtherHandSlack = 0.8f;

enum class Hand { Left = 0, Right = 1 };

struct BoardNode {
  std::string name;
  engine::Vec2 pos;
  bool finish = false;
};

struct Board {
  std::vector<BoardNode> nodes;
  int held[2] = {-1, -1};  // the start nodes of the left and the right hand
  float armLength = 7.5f;
};

struct BoardMove {
  Hand hand = Hand::Left;
  int to = -1;
};
using Route = std::vector<BoardMove>;

// The reach rule of one move from `held`.
bool CanMove(const Board& board, const int held[2], BoardMove move);
// Both hands on two different Finish nodes: the win check starts.
bool OnTwoFinishes(const Board& board, const int held[2]);

// Every route of fewer than `limit` moves from the start that ends with both hands on two
// different Finish nodes, shortest first. A route stops where the win check would start and
// never comes back to a pair of nodes it has held before.
std::vector<Route> RoutesToFinish(const Board& board, int limit);

// "right -> Finish1, left -> Node0".
std::string Describe(const Board& board, const Route& route);

}  // namespace level_check
