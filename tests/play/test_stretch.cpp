// The stretch check every physics step while no hand is dragged: strain at the limit, and the
// tear-off when the anchors carry the hands too far apart.
#include "board_fixture.h"

namespace {

// armLength 7.5: strained from 6.8, groaning from 7.5, torn off at 8.5.
class Stretch : public BoardTest {
 protected:
  void SetUp() override {
    BoardTest::SetUp();
    a = AddNode({-4, 0});
    b = AddNode({4, 0});
    left = AddHand(HandMode::Left, {-4, 0}, a);
    right = AddHand(HandMode::Right, {4, 0}, b);
  }
  // Carries the right anchor (and, while it holds on, the hand with it) to x.
  void RightAt(float x) {
    b->transform().SetPosition({x, 0, 0});
    right->transform().SetPosition({x, 0, 0});
    Frames(2);
  }
  int Groans() const { return CountTraced("sfx_keo_tay_dau_"); }
  Node* a = nullptr;
  Node* b = nullptr;
  HandController* left = nullptr;
  HandController* right = nullptr;
};

TEST_F(Stretch, AtTheLimitTheCharacterGroansOnceAndPastItIsTornOff) {
  Frames(2);  // d = 8: at the limit
  EXPECT_EQ(player->folowState, FolowState::Max2);
  EXPECT_EQ(Groans(), 1);
  RightAt(5);  // d = 9
  EXPECT_TRUE(controller->IsEnding);
  for (HandController* h : {left, right}) {
    EXPECT_FALSE(h->IsKinematic());
    EXPECT_FLOAT_EQ(h->rigidbody->gravityScale(), 5);
  }
  Frames(121);  // 2 s later the level is lost, once
  EXPECT_EQ(CountTraced("\"what\":\"lose\""), 1);
}

TEST_F(Stretch, AFallingTornOffFigureShowsNoStrainAndDoesNotGroanAgain) {
  RightAt(5);
  ASSERT_TRUE(controller->IsEnding);
  int groans = Groans();
  FolowState face = player->folowState;
  // The loose hands swing through every strain distance on the way down.
  for (float x : {3.0f, 2.5f, 4.0f, 3.0f}) {
    right->transform().SetPosition({x, 0, 0});
    left->transform().SetPosition({-4, 0, 0});
    Frames(2);
  }
  EXPECT_EQ(Groans(), groans);
  EXPECT_EQ(player->folowState, face);
}

TEST_F(Stretch, AHandLetGoOfShowsNoStrainWhileItHangs) {
  right->SetRigidbodyKinematic(false, 2.2f);
  Frames(2);  // d = 8, but the right hand holds nothing
  EXPECT_EQ(Groans(), 0);
  EXPECT_FALSE(controller->IsEnding);
}

}  // namespace
