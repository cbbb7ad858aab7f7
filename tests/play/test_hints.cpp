/*
 * Checks the step-by-step hint on a level: a path line appears, a hand taps and glides along it,
 * and a move to another node brings up the next line. HintBoard drives HandTutorial and the level
 * directly and reads back visibility, animation name and nTutorial, so its frame counts must match
 * the hint's delays. HintButton starts from the controller instead and judges by the trace whether
 * a rewarded video was requested.
 */
#include <string>
#include <vector>

#include "engine/anim/skeleton_animation.h"
#include "engine/assets/assets.h"
#include "engine/render/line_renderer.h"
#include "game/elements/hand_tutorial.h"
#include "game/services/ads_manager.h"
#include "game/services/bridge.h"
#include "game/services/scripted_ad_provider.h"
#include "board_fixture.h"

namespace {

constexpr int kFps = 60;

// A board with the shipped tutorial hand and hint lines built in code, all inactive as a level
// asset keeps them.
class HintBoard : public BoardTest {
 protected:
  // The animation components are registered before the hand is made, and its object is switched
  // off before HandTutorial is added, so the hand starts out hidden.
  void SetUp() override {
    BoardTest::SetUp();
    world->AddService<engine::Assets>(engine::AssetDatabase::DefaultRoots());
    world->Alias<engine::AssetDatabase>(*world->Get<engine::Assets>());
    engine::RegisterAnimComponents(world->types());
    auto* go = world->CreateGameObject("handTutorial", levelObject);
    go->SetActive(false);
    hand = go->AddComponent<HandTutorial>();
    level->handTutorial = hand;
  }
  // List order is step order: OnHint shows the first line added, and later ones wait their turn.
  engine::LineRenderer* AddLine(std::vector<engine::Vec3> points) {
    auto* go = world->CreateGameObject("Hint" + std::to_string(level->listLineHint.size()), levelObject);
    go->SetActive(false);
    auto* l = go->AddComponent<engine::LineRenderer>();
    l->positions = std::move(points);
    level->listLineHint.emplace_back(l);
    return l;
  }
  // Points lie 0.1 apart at y = 1, so n points end at x = (n - 1) * 0.1. The count also sets the
  // glide time: 10 points take 0.3 s, or 18 frames.
  static std::vector<engine::Vec3> Straight(int n) {
    std::vector<engine::Vec3> p;
    for (int i = 0; i < n; ++i) p.push_back({static_cast<float>(i) * 0.1f, 1, 0});
    return p;
  }
  bool HandShown() const { return hand->gameObject()->activeSelf(); }
  std::string HandAnimation() const { return hand->skeleton ? hand->skeleton->CurrentAnimationName() : ""; }
  // A move of the right hand from its node to `to`, ended as a drop on it.
  void MoveTo(HandController* h, Node* to) {
    level->IsMoving = true;
    level->CurrentHandMove = h;
    level->selectedNode = to;
    level->StopMove();
  }

  HandTutorial* hand = nullptr;
};

TEST_F(HintBoard, TheHandTapsThenGlidesThePathInPointsTimesThreeHundredthsAndTheLineStays) {
  auto* line = AddLine(Straight(40));
  hand->Hint(line);
  EXPECT_TRUE(line->gameObject()->activeSelf());  // the path shows at once
  EXPECT_FALSE(HandShown());                       // the hand a moment later
  Frames(6);                                        // 0.1 s
  ASSERT_TRUE(HandShown());
  EXPECT_TRUE(hand->IsMove);
  EXPECT_EQ(HandAnimation(), "click");
  EXPECT_NEAR(hand->transform().position().x, 0.0f, 0.05f);
  Frames(24);  // the tap is over, the glide goes on
  EXPECT_EQ(HandAnimation(), "move");
  EXPECT_TRUE(hand->IsMove);
  // The glide is 40 * 3 * 60 / 100 = 72 frames, counted from the tap at about frame 6. This wait
  // of 46 ends at frame 76, just short of 78, and the next three frames pass it.
  Frames(40 * 3 * kFps / 100 - 24 - 2);  // 1.2 s in all, less a frame or two
  EXPECT_TRUE(hand->IsMove);
  Frames(3);
  EXPECT_FALSE(hand->IsMove);
  EXPECT_FALSE(HandShown());
  EXPECT_TRUE(line->gameObject()->activeSelf());
  EXPECT_NEAR(hand->transform().position().x, 3.9f, 1e-3);
}

TEST_F(HintBoard, StopHintHidesPathAndHandAtOnceAndTheGlideNeverResumes) {
  auto* line = AddLine(Straight(20));
  // Three frames fall inside the 6-frame delay before the hand appears, and 20 fall inside the
  // 36-frame glide. The 60 frames after the stop outlast both, so a start or glide still pending
  // would show up.
  for (int framesBeforeStop : {3, 20}) {  // before the hand shows, and mid-glide
    hand->Hint(line);
    Frames(framesBeforeStop);
    hand->StopHint();
    EXPECT_FALSE(hand->IsMove) << framesBeforeStop;
    EXPECT_FALSE(HandShown()) << framesBeforeStop;
    EXPECT_FALSE(line->gameObject()->activeSelf()) << framesBeforeStop;
    Frames(60);
    EXPECT_FALSE(HandShown()) << framesBeforeStop;
    EXPECT_FALSE(line->gameObject()->activeSelf()) << framesBeforeStop;
  }
}

TEST_F(HintBoard, DoHintShowsOneStepAtATimeAndNeverInterruptsAGlide) {
  auto* a = AddLine(Straight(10));
  auto* b = AddLine(Straight(10));
  level->OnHint();
  EXPECT_EQ(level->nTutorial, 1);
  EXPECT_TRUE(a->gameObject()->activeSelf());
  Frames(10);
  level->DoHint();  // the hand still glides: nothing
  EXPECT_EQ(level->nTutorial, 1);
  EXPECT_FALSE(b->gameObject()->activeSelf());
  // Ten points need 6 + 18 = 24 frames, so after 10 + 30 the hand is idle and the next call is
  // accepted.
  Frames(30);
  level->DoHint();
  EXPECT_EQ(level->nTutorial, 2);
  EXPECT_TRUE(b->gameObject()->activeSelf());
  Frames(40);
  level->DoHint();  // all shown
  EXPECT_EQ(level->nTutorial, 2);
}

TEST_F(HintBoard, OnlyAMoveToAnotherNodeInHintModeShowsTheNextStep) {
  Node* n0 = AddNode({-2, 2});
  Node* n1 = AddNode({2, 2});
  Node* n2 = AddNode({4, 2});
  AddHand(HandMode::Left, {-2, 2}, n0);
  HandController* right = AddHand(HandMode::Right, {2, 2}, n1);
  auto* first = AddLine(Straight(5));
  auto* second = AddLine(Straight(5));
  auto* third = AddLine(Straight(5));
  controller->isHint = true;
  level->OnHint();
  Frames(30);
  // The right hand already sits on n1, so this drop changes no node and must neither advance
  // nTutorial nor hide the first line.
  MoveTo(right, n1);  // back onto the node it left
  Frames(30);
  EXPECT_EQ(level->nTutorial, 1);
  EXPECT_TRUE(first->gameObject()->activeSelf());
  MoveTo(right, n2);
  EXPECT_FALSE(first->gameObject()->activeSelf());  // hidden at once
  Frames(13);                                       // the next step 0.2 s later
  EXPECT_EQ(level->nTutorial, 2);
  EXPECT_TRUE(second->gameObject()->activeSelf());
  EXPECT_FALSE(third->gameObject()->activeSelf());

  // A third line is still waiting and these 30 frames let the second glide finish, so only the
  // cleared isHint keeps nTutorial at 2.
  controller->isHint = false;  // out of hint mode a move shows nothing
  Frames(30);
  MoveTo(right, n1);
  Frames(30);
  EXPECT_EQ(level->nTutorial, 2);
}

class HintButton : public BoardTest {
 protected:
  void Offer(const char* ads) {
    game::InstallAdProvider(ads);
    AdsManager::Instance();
    Bridge::Instance();
    Frames(10);  // the scripted network loads its ads
  }
  int Requests() const { return CountTraced("\"kind\":\"rewarded\",\"what\":\"request\""); }
};

TEST_F(HintButton, NoVideoIsAskedForWhenNotPlayingEndingOrAlreadyInHintMode) {
  Offer("reward");
  struct Case {
    const char* name;
    bool playing, ending, hint;
  };
  // Each row has just one condition that blocks the request. The trace is not cleared between
  // rows, so the count must stay at zero throughout.
  for (const Case& c : {Case{"not playing", false, false, false}, Case{"ending", true, true, false},
                        Case{"hint mode", true, false, true}}) {
    controller->IsPlaying = c.playing;
    controller->IsEnding = c.ending;
    controller->isHint = c.hint;
    controller->OnHint();
    Frames(5);
    EXPECT_EQ(Requests(), 0) << c.name;
  }
}

TEST_F(HintButton, ADeclinedVideoChangesNothing) {
  Offer("decline");
  GameManager::CurrentLevel = 12;
  controller->isHint = false;
  controller->OnHint();
  Frames(30);
  // One request proves the press got past the checks, so the unchanged state below comes from the
  // refusal and not from a button that did nothing.
  EXPECT_EQ(Requests(), 1);
  EXPECT_FALSE(controller->isHint);
  EXPECT_FALSE(Traced("Hint_"));
  EXPECT_FALSE(Traced("sfx_hint"));
  EXPECT_EQ(controller->level.get(), level);  // the board was not rebuilt
}

}  // namespace
