// Dressing, the head, the board's queries, the end pose and the arms.
#include <cmath>

#include "character_fixture.h"
#include "game/state/skin_catalogue.h"

namespace character_test {
namespace {

using engine::Vec2;
using engine::Vec3;

// Runs one frame before each test, because the end pose is hidden and the arms get their first
// pass only then.
class Player : public CharacterTest {
 protected:
  void SetUp() override {
    CharacterTest::SetUp();
    Frames(1);
  }
  // Reads the attachment name stored on the slot; an empty string means nothing is worn there. The
  // slot name must exist in the skeleton, since the lookup result is used directly.
  std::string Attachment(engine::SkeletonAnimation* s, const char* slot) {
    return s->Skeleton().FindSlot(slot)->baseAttachment;
  }
};

TEST_F(Player, TheFirstFrameHidesTheEndPoseAndTheHeadStartsAtRestHalfASecondLater) {
  EXPECT_FALSE(pose->gameObject()->activeSelf());
  EXPECT_TRUE(figure->activeSelf());
  EXPECT_TRUE(player->leftEdgeCollider->enabled()) << "switched on by the first arm pass";
  world->SetTimeScale(0);  // real time
  // Half a second is 30 frames. SetUp ran the first, so these 28 bring the count to 29, one short
  // of the start. With the time scale at 0, only a timer on real time can get there.
  Frames(28);
  EXPECT_EQ(HeadAnims("z-04-be"), 0);
  Frames(1);  // the 30th frame
  EXPECT_EQ(HeadAnims("z-04-be"), 1);
  EXPECT_EQ(head->CurrentAnimationName(), "z-04-be");
}

TEST_F(Player, AHatDressesHeadAndEndPoseAndNoHatClearsBoth) {
  GameManager::hatType = Hat(3);
  player->ChangeHatType();
  EXPECT_EQ(Attachment(head, "hair-item"), "hair/shop/3");
  EXPECT_EQ(Attachment(pose, "hair-item"), "hair/shop/3");
  // Dressing reaches the end pose while it is hidden and must not switch it on.
  EXPECT_FALSE(pose->gameObject()->activeSelf());
  GameManager::hatType = HatType::Normal;
  player->ChangeHatType();
  EXPECT_EQ(Attachment(head, "hair-item"), "");
  EXPECT_EQ(Attachment(pose, "hair-item"), "");
}

TEST_F(Player, AnArmColourSetsArmMaterialsBodyTintAndEndPoseParts) {
  // The enum value indexes Materials directly, but the end pose parts are numbered one higher:
  // Arms2 takes Materials[2] and the "-shop-3" attachments.
  GameManager::armsType = ArmsType::Arms2;
  player->ChangeArmsType();
  EXPECT_EQ(player->leftRender->material, player->Materials[2]);
  EXPECT_EQ(player->rightRender->material, player->Materials[2]);
  // normal remembers the chosen colour, which the arms return to after being strained.
  EXPECT_EQ(player->normal, player->Materials[2]);
  EXPECT_EQ(player->renderBodys[0]->color, engine::Color(133 / 255.0f, 182 / 255.0f, 14 / 255.0f, 1));
  for (const char* slot : {"leg-1", "leg-2", "thigh", "thigh3"}) EXPECT_EQ(Attachment(pose, slot), "thigh-shop-3") << slot;
  for (const char* slot : {"arm-1", "arm-2", "shoulder1", "shoulder3"})
    EXPECT_EQ(Attachment(pose, slot), "shoulder-shop-3") << slot;
  EXPECT_EQ(Attachment(pose, "body"), "body-shop-3");
  EXPECT_FALSE(pose->gameObject()->activeSelf());
}

TEST_F(Player, AnArmColourWithoutAMaterialIsReportedAndKeepsTheArms) {
  // Two entries leave only indices 0 and 1, so Arms5 has no material to take.
  player->Materials.resize(2);
  GameManager::armsType = ArmsType::Arms5;
  engine::LineMaterial before = player->leftRender->material;
  player->ChangeArmsType();
  EXPECT_EQ(player->leftRender->material, before);
  // The body tint comes from the catalogue and not from Materials, so it still changes while the
  // arms keep their old material.
  EXPECT_EQ(player->renderBodys[0]->color, SkinCatalogue::GetArmsColor(ArmsType::Arms5));
  int reported = 0;
  for (const auto& l : logLines) reported += l.find("arm material") != std::string::npos;
  // Both arms lack the material, yet the problem is logged once per change and not once per arm.
  EXPECT_EQ(reported, 1);
}

TEST_F(Player, RedArmsWhileStrainedAndTheArmColourOtherwise) {
  GameManager::armsType = ArmsType::Arms4;
  player->ChangeArmsType();
  player->SetReadHand(true);
  EXPECT_EQ(player->leftRender->material, player->read);
  EXPECT_EQ(player->rightRender->material, player->read);
  // Relaxing brings back the material chosen by ChangeArmsType, here Materials[4], and not a fixed
  // default.
  player->SetReadHand(false);
  EXPECT_EQ(player->leftRender->material, player->Materials[4]);
  EXPECT_EQ(player->rightRender->material, player->Materials[4]);
}

TEST_F(Player, TheStrainedBoardTurnsTheArmsRedAndRelaxingTurnsThemBack) {
  // Through the board's own stretch check: the anchors carried apart, then back.
  rightNode->transform().SetPosition({2 + 3.2f, 2, 0});  // 7.2 apart: near full stretch
  // The hands first have to be carried along by their nodes before the stretch check can see the
  // new distance, so a few frames are run.
  Frames(3);
  EXPECT_EQ(player->folowState, FolowState::Max1);
  EXPECT_EQ(player->leftRender->material, player->read);
  // Back at x = 2 the anchors are 4 apart, well below full stretch.
  rightNode->transform().SetPosition({2, 2, 0});
  Frames(3);
  EXPECT_EQ(player->leftRender->material, player->normal);
  EXPECT_EQ(player->folowState, FolowState::Normal);
}

TEST_F(Player, TheHeadLooksTowardTheDraggedHand) {
  struct Case {
    Vec2 hand;  // relative to the torso at the origin; the head is 1 above it
    FolowState state;
    const char* animation;
  };
  // The head sits at (0, 1). A hand 1 or more below it counts as down, and a negative x counts as
  // left. So (-0.5, 0) is down-left, while (-0.5, 0.01), only 0.99 below, is already up-left.
  const Case cases[] = {
      {{-0.5f, 0}, FolowState::DownLeft, "z-04-down-left"},    // exactly 1 below the head counts as down
      {{-0.5f, 0.01f}, FolowState::UpLeft, "z-04-up-left"},
      {{0, 0}, FolowState::DownRight, "z-04-down-right"},      // level with the torso counts as right
      {{0.3f, 3}, FolowState::UpRight, "z-04-up-right"},
  };
  // The head follows a hand only while a move is in progress on the board.
  level->IsMoving = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.animation);
    left->transform().SetPosition({c.hand.x, c.hand.y, 0});
    // Called directly after placing the hand, with no frame in between in which the hand could be
    // pinned back onto its node.
    player->HeadFolow(left);
    EXPECT_EQ(player->folowState, c.state);
    EXPECT_EQ(head->CurrentAnimationName(), c.animation);
  }
}

TEST_F(Player, TheSameHeadStateTwiceRestartsNothingAndNoMoveMeansNoTurn) {
  level->IsMoving = true;
  left->isMove = true;  // dragged: not pinned back onto its node
  left->transform().SetPosition({-1, 3, 0});
  player->HeadFolow(left);
  // Lets the animation's track time grow above zero. A restart by the second call would set it
  // back and also raise the count of starts.
  Frames(1);
  player->HeadFolow(left);
  EXPECT_EQ(HeadAnims("z-04-up-left"), 1);
  EXPECT_GT(head->AnimationState().GetCurrent(0)->trackTime(), 0);

  level->IsMoving = false;
  // This position would turn the head down-right if it were followed, so an unchanged UpLeft
  // proves the call was ignored. The two blocks test the missing move and the ending level
  // separately.
  left->transform().SetPosition({1, -3, 0});
  player->HeadFolow(left);
  EXPECT_EQ(player->folowState, FolowState::UpLeft);
  level->IsMoving = true;
  controller->IsEnding = true;
  player->HeadFolow(left);
  EXPECT_EQ(player->folowState, FolowState::UpLeft);
}

TEST_F(Player, HeadBeGoesBackToRestOnceAndLeavesOtherAnimationsAtRest) {
  level->IsMoving = true;
  left->transform().SetPosition({-1, 3, 0});
  player->HeadFolow(left);
  // Counted before the call, because the rest animation may already have been started earlier.
  int rests = HeadAnims("z-04-be");
  player->HeadBe();
  EXPECT_EQ(player->folowState, FolowState::Normal);
  EXPECT_EQ(head->CurrentAnimationName(), "z-04-be");
  EXPECT_EQ(HeadAnims("z-04-be"), rests + 1);
  // folowState is already Normal here, so the second HeadBe has no turn to undo and must leave the
  // losing animation playing.
  player->PlayHead("z-lose-max3", true);
  player->HeadBe();
  EXPECT_EQ(head->CurrentAnimationName(), "z-lose-max3");
}

TEST_F(Player, HasFinishNodeNeedsTheLeftHandHoldingAndAFinishUnderEitherHand) {
  struct Case {
    const char* name;
    NodeType leftType, rightType;
    bool leftHeld;
    bool expect;
  };
  // The third row is the telling one: the right hand is on a finish, but the answer is still no
  // while the left hand is being dragged.
  const Case cases[] = {
      {"left on finish", NodeType::Finish, NodeType::Normal, true, true},
      {"right on finish", NodeType::Normal, NodeType::Finish, true, true},
      {"left dragged, right on finish", NodeType::Normal, NodeType::Finish, false, false},
      {"no finish", NodeType::Normal, NodeType::Normal, true, false},
  };
  // Each row writes all three values that vary, so no rebuild is needed. The right node's hasHand
  // is left alone throughout.
  for (const Case& c : cases) {
    leftNode->nodeType = c.leftType;
    rightNode->nodeType = c.rightType;
    leftNode->hasHand = c.leftHeld;
    EXPECT_EQ(player->HasFinishNode(), c.expect) << c.name;
  }
}

TEST_F(Player, HasWinIsStrictlyWithinFourUnitsOfTheTorso) {
  // The distance is measured in a straight line: (2.4, 3.1) is about 3.92 away and wins although
  // its coordinates add up to 5.5. Exactly 4 does not win.
  const std::pair<Vec2, bool> cases[] = {{{3.99f, 0}, true}, {{4, 0}, false}, {{0, -4}, false}, {{2.4f, 3.1f}, true}};
  for (auto [finish, expect] : cases) EXPECT_EQ(player->hasWin(finish), expect) << finish.x << "," << finish.y;
  EXPECT_EQ(player->GetBodyPos(), Vec2(0, 0));
}

TEST_F(Player, GetHandInNodeFindsTheHandHoldingThatNode) {
  EXPECT_EQ(player->GetHandInNode(leftNode->nodeId), left);
  EXPECT_EQ(player->GetHandInNode(rightNode->nodeId), right);
  EXPECT_EQ(player->GetHandInNode(7), nullptr);
  // A matching id is not enough: once the node is no longer marked as held, no hand is reported
  // for it.
  rightNode->hasHand = false;
  EXPECT_EQ(player->GetHandInNode(rightNode->nodeId), nullptr);
}

TEST_F(Player, TheEndPoseTakesOverAndAFlipToggles) {
  // The last argument asks for a flip, which reverses the current x scale instead of setting a
  // fixed side. It goes from 1 to -1 here, back to 1 in DoWin, and stays at 1 in DoloseTrap, which
  // passes false.
  player->DoLose({3, -1}, "lose", true, true);
  EXPECT_TRUE(pose->gameObject()->activeSelf());
  EXPECT_EQ(At(pose), Vec2(3, -1));
  EXPECT_EQ(pose->transform().localScale(), Vec3(-1, 1, 1));
  EXPECT_EQ(pose->CurrentAnimationName(), "lose");
  EXPECT_TRUE(pose->AnimationState().GetCurrent(0)->loop);
  EXPECT_FALSE(player->leftRender->gameObject()->activeSelf());
  EXPECT_FALSE(player->rightRender->gameObject()->activeSelf());
  // The end pose is active at once but starts fully transparent. The figure stays on until the
  // 0.25 s changeover is done, 15 frames later, so there is no moment with neither of them
  // present.
  EXPECT_FLOAT_EQ(pose->Skeleton().color.a, 0);
  Frames(14);
  EXPECT_TRUE(figure->activeSelf());
  Frames(1);  // 0.25 s
  EXPECT_FALSE(figure->activeSelf());
  EXPECT_FLOAT_EQ(pose->Skeleton().color.a, 1);
  EXPECT_FLOAT_EQ(head->Skeleton().color.a, 0);

  player->DoWin({0, 0}, "win", false, true);
  EXPECT_EQ(pose->transform().localScale(), Vec3(1, 1, 1));
  player->DoloseTrap({0, 0}, "win", false, false);
  EXPECT_EQ(pose->transform().localScale(), Vec3(1, 1, 1));
}

TEST_F(Player, ARevivalBringsTheFigureBackAndTheArmsAfterwards) {
  player->DoLose({0, 0}, "lose", true, false);
  // Twenty frames are more than the 15 of the changeover, so the revival starts from a fully
  // hidden figure.
  Frames(20);
  player->FadeShow();
  EXPECT_TRUE(figure->activeSelf());
  // The arms return after 0.15 s, which is 9 frames, while the figure is active right away. The
  // end pose is gone by the thirteenth frame.
  Frames(8);
  EXPECT_FALSE(player->leftRender->gameObject()->activeSelf());
  Frames(1);  // 0.15 s
  EXPECT_TRUE(player->leftRender->gameObject()->activeSelf());
  EXPECT_TRUE(player->rightRender->gameObject()->activeSelf());
  Frames(4);
  EXPECT_FALSE(pose->gameObject()->activeSelf());
  EXPECT_FLOAT_EQ(head->Skeleton().color.a, 1);
}

TEST_F(Player, TheArmPassDrawsBothArmsAndTurnsAHandOnlyAwayFromTheTorso) {
  struct Case {
    Vec2 wrist;  // the right hand (and its wrist) relative to the torso
    bool turns;
  };
  // An offset of 0.3 is too short to turn the hand, while 0.6 is enough in either direction. When
  // it turns, its up axis points from the torso to the wrist, so (0, -0.6) gives (0, -1).
  for (Case c : {Case{{0.3f, 0}, false}, Case{{0.6f, 0}, true}, Case{{0, -0.6f}, true}}) {
    SCOPED_TRACE(testing::Message() << c.wrist.x << "," << c.wrist.y);
    // An angle that none of the expected directions produces, so an untouched rotation is easy to
    // tell from a computed one. It is set again for each case because the previous one may have
    // turned the hand.
    right->transform().SetRotation(17);
    controller->IsPlaying = false;  // nothing pins the hand back onto its node
    right->transform().SetPosition({c.wrist.x, c.wrist.y, 0});
    Frames(1);
    if (c.turns) {
      Vec2 up = right->transform().up();
      EXPECT_NEAR(up.x, c.wrist.Normalized().x, 1e-5f);
      EXPECT_NEAR(up.y, c.wrist.Normalized().y, 1e-5f);
    } else {
      EXPECT_NEAR(right->transform().rotation(), 17, 1e-4f);
    }
    // The drawn arm and its edge collider share the same two points, wrist first and torso second.
    auto& line = player->rightRender->positions;
    ASSERT_EQ(line.size(), 2u);
    EXPECT_EQ(line[0].xy(), c.wrist);
    EXPECT_EQ(line[1].xy(), Vec2(0, 0));
    EXPECT_EQ(player->rightEdgeCollider->points(), (std::vector<Vec2>{c.wrist, {0, 0}}));
  }
  EXPECT_EQ(player->leftEdgeCollider->points(), (std::vector<Vec2>{kLeftStart, {0, 0}}));
}

TEST_F(Player, ArmsStopWithTheFigure) {
  figure->SetActive(false);
  right->transform().SetPosition({1, 1, 0});
  // A copy, so it keeps the points of the last arm pass for comparison after the figure is
  // switched off.
  std::vector<Vec2> before = player->rightEdgeCollider->points();
  Frames(1);
  EXPECT_EQ(player->rightEdgeCollider->points(), before);
}

TEST_F(Player, TheBodyEffectAndHandImpactsAreForwarded) {
  player->BodyInPact();
  EXPECT_TRUE(player->eletric->gameObject()->activeSelf());
  player->UnBodyInPact();
  EXPECT_FALSE(player->eletric->gameObject()->activeSelf());
  player->InPact(right);
  EXPECT_FALSE(right->render->enabled());
  player->UnInPact(right);
  EXPECT_TRUE(right->render->enabled());
  // One call sets the reach of both hands.
  player->ChangeArmLength(15);
  EXPECT_EQ(left->armLength, 15);
  EXPECT_EQ(right->armLength, 15);
}

TEST(SkinCatalogueTest, HandPicturesAndArmColours) {
  EXPECT_EQ(SkinCatalogue::GetSpriteHandTypeNormal(HandType::Captain_America), "Shops/ItemHandsNormal/Captain_America");
  EXPECT_EQ(SkinCatalogue::GetSpriteHandTypeActive(HandType::Normal), "Shops/ItemHandsActive/Normal");
  EXPECT_EQ(SkinCatalogue::GetSpriteItemHandType(HandType::Teeng_Root), "Shops/ItemHands/Teeng_Root");
  struct Case {
    int arms;
    int r, g, b;
  };
  // Value 0 and the values without a colour, 6 and -1, give opaque black. Channels are scaled from
  // 0..255 to 0..1, so 133 becomes about 0.52.
  const Case cases[] = {{0, 0, 0, 0},      {1, 96, 96, 96},  {2, 133, 182, 14}, {3, 223, 161, 24},
                        {4, 126, 93, 56},  {5, 67, 133, 202}, {6, 0, 0, 0},     {-1, 0, 0, 0}};
  for (const Case& c : cases)
    EXPECT_EQ(SkinCatalogue::GetArmsColor(static_cast<ArmsType>(c.arms)),
              engine::Color(static_cast<float>(c.r) / 255.0f, static_cast<float>(c.g) / 255.0f,
                            static_cast<float>(c.b) / 255.0f, 1))
        << c.arms;
}

}  // namespace
}  // namespace character_test
