#include "board_fixture.h"

namespace {

// The left hand is dragged; the right hand holds node 0 at the origin. armLength 7.5.
class DropTarget : public BoardTest {
 protected:
  void SetUp() override {
    BoardTest::SetUp();
    home = AddNode({-3, 0});
    right = AddNode({0, 0});
    moving = AddHand(HandMode::Left, {-3, 0}, home);
    AddHand(HandMode::Right, {0, 0}, right);
    level->CurrentHandMove = moving;
  }
  void MoveHandTo(engine::Vec2 p) { moving->transform().SetPosition({p.x, p.y, 0}); }
  Node* home = nullptr;
  Node* right = nullptr;
  HandController* moving = nullptr;
};

TEST_F(DropTarget, ANodeJustInsideTheReachIsTakenAndOneAtTheLimitIsNot) {
  Node* n = AddNode({-5, 3});
  MoveHandTo({-5 + 1.19f, 3});
  EXPECT_EQ(level->GetSelectedNode(home->nodeId), n);
  MoveHandTo({-5 + 1.2f, 3});
  EXPECT_EQ(level->GetSelectedNode(home->nodeId), nullptr);  // and too far from home for the fallback
}

TEST_F(DropTarget, TheNearestWinsAndTiesKeepTheEarlierNode) {
  Node* a = AddNode({-5, 3});
  Node* b = AddNode({-5, 5});
  Node* c = AddNode({-5.5f, 4});
  MoveHandTo({-5, 4});  // a and b at exactly 1, c at 0.5
  EXPECT_EQ(level->GetSelectedNode(home->nodeId), c);
  c->gameObject()->transform().SetPosition({-9, 9, 0});
  EXPECT_EQ(level->GetSelectedNode(home->nodeId), a);
  (void)b;
}

TEST_F(DropTarget, ANodeHeldByTheOtherHandIsNeverATargetButTheOwnStartNodeIs) {
  MoveHandTo({-0.5f, 0});  // 0.5 from the right hand's node
  Node* got = level->GetSelectedNode(home->nodeId);
  EXPECT_NE(got, right);
  home->hasHand = true;  // as if still held: allowed because it is where the hand came from
  MoveHandTo({-3.2f, 0});
  EXPECT_EQ(level->GetSelectedNode(home->nodeId), home);
}

TEST_F(DropTarget, TheOtherHandsStartNodeIsNeverATargetBeforeAnyHandTravelled) {
  // At level start a hand sits on its node without having travelled there: nothing marks the
  // node held but the hand itself.
  right->hasHand = false;
  MoveHandTo({-0.3f, 0.2f});
  EXPECT_EQ(level->GetSelectedNode(home->nodeId), nullptr);
  Node* beside = AddNode({-1.0f, 0});  // a free node a little further away is taken instead
  EXPECT_EQ(level->GetSelectedNode(home->nodeId), beside);
}

TEST_F(DropTarget, NothingInReachButHomeWithinOneAndAHalfSendsTheHandBack) {
  home->hasHand = false;
  home->gameObject()->transform().SetPosition({-3, 0, 0});
  MoveHandTo({-3 + 1.4f, 0.3f});  // about 1.43 from home, more than 1.2
  EXPECT_EQ(level->GetSelectedNode(home->nodeId), home);
  MoveHandTo({-3 + 1.6f, 0});
  EXPECT_EQ(level->GetSelectedNode(home->nodeId), nullptr);
}

TEST_F(DropTarget, ANodeBeyondTheOtherHandsReachIsNeverSelected) {
  Node* far = AddNode({-8.4f, 0});   // 8.4 from the right hand: beyond 7.5 + 0.8
  Node* near = AddNode({-8.2f, 2});  // about 8.44: also beyond
  Node* ok = AddNode({-8.2f, 0});    // 8.2: inside
  MoveHandTo({-8.4f, 0.1f});
  EXPECT_EQ(level->GetSelectedNode(home->nodeId), ok);
  ok->gameObject()->SetActive(true);
  ok->gameObject()->transform().SetPosition({20, 20, 0});
  EXPECT_EQ(level->GetSelectedNode(home->nodeId), nullptr);
  (void)far;
  (void)near;
}

TEST(LoseTwo, AnimationNamesByLevel) {
  const std::pair<int, const char*> cases[] = {{7, "z-07-1-lose2"}, {1, "z-01-1-lose2"}, {9, "z-09-1-lose2"},
                                               {10, "z-10-1-lose2"}, {42, "z-42-1-lose2"}, {200, "z-200-1-lose2"},
                                               {201, "z-02-1-lose2"}, {205, "z-02-1-lose2"}};
  for (auto [level, name] : cases) EXPECT_EQ(Level::GetAnimnationLose2(level), name) << level;
}

}  // namespace
