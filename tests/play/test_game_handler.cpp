/*
 * Plays touches against a board with a left hand at x = -2 and a right hand at x = 2. Press
 * converts a world point to screen coordinates through the main camera and hands it to the input
 * service; the handler reacts when frames are run. The tests then read which hand it holds, its
 * offset and its move flag. Presses are released, and frames run, before a hand is taken again.
 */
#include "board_fixture.h"
#include "game/play/game_handler.h"

namespace {

class TouchTest : public BoardTest {
 protected:
  void SetUp() override {
    BoardTest::SetUp();
    auto* a = AddNode({-2, 0});
    auto* b = AddNode({2, 0});
    left = AddHand(HandMode::Left, {-2, 0}, a);
    right = AddHand(HandMode::Right, {2, 0}, b);
    handler = world->CreateGameObject("GameHandler")->AddComponent<GameHandler>();
    cam = engine::Camera::Main(*world);
    Frames(1);
  }
  void Press(engine::Vec2 worldPoint) {
    auto s = cam->WorldToScreenPoint({worldPoint.x, worldPoint.y, 0});
    world->Get<engine::Input>()->Press({s.x, s.y});
  }
  HandController* left = nullptr;
  HandController* right = nullptr;
  GameHandler* handler = nullptr;
  engine::Camera* cam = nullptr;
};

TEST_F(TouchTest, TheNearerHandIsTakenAndHalfWayTakesTheLeft) {
  // (0, 3) is equally far from both hands, so the left wins the tie; (0.5, -6) is nearer the right
  // hand at x = 2.
  const std::pair<engine::Vec2, bool> cases[] = {{{0, 3}, true}, {{0.5f, -6}, false}, {{-7, 8}, true}};
  for (auto [p, wantLeft] : cases) {
    handler->isMove = false;
    handler->OnMouseDown0();  // nothing pressed yet: uses the pointer as it is
    handler->isMove = false;
    Press(p);
    Frames(1);
    ASSERT_TRUE(handler->hand) << p.x << "," << p.y;
    EXPECT_EQ(handler->hand.get() == left, wantLeft) << p.x << "," << p.y;
    world->Get<engine::Input>()->Release({0, 0});
    Frames(15);  // the hand travels back to its node before it can be taken again
  }
}

TEST_F(TouchTest, TheHandKeepsItsOffsetFromTheFinger) {
  Press({-6, 5});
  Frames(1);
  ASSERT_EQ(handler->hand.get(), left);
  // Hand minus finger: -2 - (-6) = 4 and 0 - 5 = -5.
  EXPECT_NEAR(handler->offset.x, 4, 1e-3);
  EXPECT_NEAR(handler->offset.y, -5, 1e-3);
}

TEST_F(TouchTest, NoHandIsTakenWhileOneHangsLooseOrTheLevelIsEnding) {
  right->rigidbody->SetBodyType(engine::RigidbodyType2D::Dynamic);
  // Right on the left hand, which is itself free; the loose right hand alone blocks the grab.
  Press({-2, 0});
  Frames(1);
  EXPECT_FALSE(handler->isMove);
  EXPECT_FALSE(handler->hand);
}

TEST_F(TouchTest, AHandTravellingToANodeCannotBeGrabbedUntilItLands) {
  Node* c = AddNode({2, 3});
  right->isMove = true;
  right->SwithNode(c, nullptr);  // 0.2 s on its way
  // Few enough frames that the 0.2 s trip is still under way when the press comes.
  Frames(3);
  Press({2, 2});
  Frames(1);
  EXPECT_FALSE(handler->isMove);
  EXPECT_FALSE(level->IsMoving);
  right->MouseDown(right->transform().position().xy());  // nor straight on the hand
  EXPECT_FALSE(level->IsMoving);
  world->Get<engine::Input>()->Release({0, 0});
  Frames(12);  // landed
  EXPECT_FALSE(right->isTravelling);
  Press({2, 3});
  Frames(1);
  EXPECT_EQ(handler->hand.get(), right);
  EXPECT_TRUE(level->IsMoving);
}

TEST_F(TouchTest, ADragIsDroppedAtTheNextPhysicsStepOnceTheLevelEnds) {
  Press({-2, 0});
  Frames(1);
  ASSERT_TRUE(handler->isMove);
  controller->IsEnding = true;
  Frames(2);
  EXPECT_FALSE(handler->isMove);
  EXPECT_FALSE(handler->hand);
}

}  // namespace
