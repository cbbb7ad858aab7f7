/*
 * Checks how a level is decided and closed once the hands are on the finish. CheckWin2 settles on
 * a win, a fall or an item lose from the body's distance to finishPos and from what is still
 * uncollected. The ending features react first, and the result reaches GameManager and the trace
 * after a further wait. The tests therefore advance frames in stages and read the counting feature
 * and the trace in between.
 */
#include "board_fixture.h"
#include "engine/anim/skeleton_animation.h"
#include "engine/assets/assets.h"
#include "game/elements/element_bases.h"
#include "game/elements/item_normal.h"
#include "game/elements/item_star_group.h"
#include "game/elements/start_hander.h"

namespace {

// loseTypes stays empty unless ActionLoseType runs with reasons, which lets a test tell the star
// lose from the plain item lose.
struct CountingFeature : Feature {
  int active = 0, deactivated = 0, lose2 = 0;
  std::vector<int> loseTypes;
  void ActiveFeature() override { ++active; }
  void Deactivate() override { ++deactivated; }
  void ActionLose2() override { ++lose2; }
  void ActionLoseType(const std::vector<int>& r) override { loseTypes = r; }
};

class LevelEnd : public BoardTest {
 protected:
  // The hands start on two separate Finish nodes, which leaves the body's distance and the items
  // to decide the outcome. CurrentLevel equals BiggestPlayLevel, so a win has level 5 to unlock.
  void SetUp() override {
    BoardTest::SetUp();
    GameManager::CurrentLevel = 4;
    GameManager::BiggestPlayLevel = 4;
    auto* a = AddNode({-2, 0}, NodeType::Finish);
    auto* b = AddNode({2, 0}, NodeType::Finish);
    AddHand(HandMode::Left, {-2, 0}, a);
    AddHand(HandMode::Right, {2, 0}, b);
    bodyObject = world->CreateGameObject("Body", player->gameObject());
    player->body = bodyObject;
    level->finishPos = {0, -5, 0};
    level->sound_Win = "sfx_win_1";
    level->sound_Lose = "sfx_lose_1";
    feature = world->CreateGameObject("Feature", levelObject)->AddComponent<CountingFeature>();
    level->endingFeatures.emplace_back(feature);
  }
  void PutBody(engine::Vec2 p) { bodyObject->transform().SetPosition({p.x, p.y, 0}); }
  engine::GameObject* bodyObject = nullptr;
  CountingFeature* feature = nullptr;
};

TEST_F(LevelEnd, BodyNearTheFinishWithEverythingCollectedWins) {
  PutBody({0, -2});  // 3 from finishPos
  level->CheckWin2(false);
  EXPECT_TRUE(controller->IsEnding);
  Frames(8);  // 0.1 s
  EXPECT_EQ(feature->active, 1);
  EXPECT_TRUE(Traced("\"name\":\"sfx_win_1\""));
  EXPECT_FALSE(Traced("\"what\":\"win\""));
  // 8 + 92 frames are about 1.67 s, just past the 0.1 s and 1.5 s waits together.
  Frames(92);  // 1.5 s more
  EXPECT_TRUE(Traced("\"ev\":\"level\",\"n\":4,\"what\":\"win\""));
  EXPECT_EQ(GameManager::BiggestPlayLevel, 5);
  EXPECT_FALSE(controller->IsPlaying);
  EXPECT_TRUE(Traced("\"key\":\"BiggestPlayLevelKey\",\"value\":5"));
  EXPECT_TRUE(Traced("\"name\":\"sfx_win_pop_up\""));
}

// The distance test is strict: a body at y = -1 is exactly 4 from finishPos at y = -5 and already
// falls, while one at 3 wins.
TEST_F(LevelEnd, ExactlyFourUnitsAwayIsAFall) {
  PutBody({0, -1});  // 4 from finishPos
  level->CheckWin2(false);
  Frames(14);  // 0.2 s
  EXPECT_TRUE(Traced("\"name\":\"sfx_fail_sound\""));
  EXPECT_EQ(feature->deactivated, 1);
  Frames(61);
  EXPECT_TRUE(Traced("\"what\":\"lose\""));
  EXPECT_EQ(controller->countLose, 1);
  EXPECT_EQ(GameManager::BiggestPlayLevel, 4);
}

TEST_F(LevelEnd, OnLevelSixTheFeaturesKeepTheirStateOnAFall) {
  GameManager::CurrentLevel = 6;
  PutBody({9, 9});
  level->CheckWin2(false);
  Frames(20);
  EXPECT_EQ(feature->deactivated, 0);
  EXPECT_TRUE(Traced("\"name\":\"sfx_fail_sound\""));
}

TEST_F(LevelEnd, AnItemLeftTurnsTheFinishIntoTheItemLose) {
  auto* item = world->CreateGameObject("Item", levelObject)->AddComponent<ItemNormal>();
  level->items.emplace_back(item);
  // This is one unit from finishPos, close enough to win, so the uncollected item alone turns the
  // result.
  PutBody({0, -4});
  level->CheckWin2(false);
  Frames(8);
  EXPECT_EQ(feature->deactivated, 1);
  EXPECT_EQ(feature->active, 0);
  EXPECT_TRUE(feature->loseTypes.empty());
  EXPECT_TRUE(Traced("\"name\":\"sfx_lose_1\""));
  Frames(92);
  EXPECT_TRUE(Traced("\"what\":\"lose\""));
  EXPECT_EQ(GameManager::BiggestPlayLevel, 4);
}

TEST_F(LevelEnd, EveryItemCollectedStillWins) {
  auto* item = world->CreateGameObject("Item", levelObject)->AddComponent<ItemNormal>();
  level->items.emplace_back(item);
  Frames(1);
  item->Active();
  PutBody({0, -4});
  level->CheckWin2(false);
  Frames(8);
  EXPECT_EQ(feature->active, 1);
}

TEST_F(LevelEnd, AStarGroupLeftGivesTheStarLoseWithItsReasons) {
  // An item collected first does not count: the first item still missing decides.
  auto* done = world->CreateGameObject("Item", levelObject)->AddComponent<ItemNormal>();
  level->items.emplace_back(done);
  auto* stars = world->CreateGameObject("Stars", levelObject)->AddComponent<ItemStarGroup>();
  std::vector<StartHander*> list;
  for (int i = 0; i < 3; ++i) {
    list.push_back(world->CreateGameObject("Star" + std::to_string(i), levelObject)->AddComponent<StartHander>());
    stars->liststars.emplace_back(list.back());
  }
  level->items.emplace_back(stars);
  // This uncollected item comes after the star group. If it decided the outcome, loseTypes would
  // stay empty, as in the plain item lose.
  level->items.emplace_back(world->CreateGameObject("Later", levelObject)->AddComponent<ItemNormal>());
  Frames(1);
  done->Active();
  list[1]->isActive = false;
  PutBody({0, -4});
  level->CheckWin2(false);
  Frames(8);
  EXPECT_EQ(feature->loseTypes, (std::vector<int>{1}));
  EXPECT_EQ(feature->deactivated, 1);
}

TEST_F(LevelEnd, OnlyTheFirstCheckDecidesLaterOnesOnlyClearTheBoard) {
  PutBody({0, -4});
  level->CheckWin2(false);
  level->CheckWin2(false);
  // 120 frames cover the 1.6 s a win takes, so a second scheduled win would be in the trace by
  // now.
  Frames(120);
  EXPECT_EQ(CountTraced("\"what\":\"win\""), 1);
  controller->OnEndGame(false);  // a late second end has no effect
  EXPECT_EQ(CountTraced("\"ev\":\"level\""), 1);
}

TEST_F(LevelEnd, WinningTheLastLevelStoresWinAllOnceAndUnlocksNothingMore) {
  GameManager::CurrentLevel = 200;
  GameManager::BiggestPlayLevel = 200;
  // Calling OnEndGame directly skips the body check and its delays. Level 200 is the last, so
  // BiggestPlayLevel must not move on to 201.
  controller->OnEndGame(true);
  EXPECT_EQ(GameManager::BiggestPlayLevel, 200);
  EXPECT_EQ(CountTraced("\"key\":\"WinAllKey\",\"value\":1"), 1);
}

TEST_F(LevelEnd, BothHandsOnOneFinishNodeDoNotStartTheWinCheck) {
  auto* l = player->leftHand.get();
  auto* r = player->rightHand.get();
  // IsLockHande shows whether the check went ahead. With both hands on one node it stays false;
  // moving the right hand to listNodes[1], the second Finish node added in SetUp, sets it.
  r->currentNode = l->currentNode;
  level->CheckWin();
  EXPECT_FALSE(controller->IsLockHande);
  r->currentNode = level->listNodes[1];
  level->CheckWin();
  EXPECT_TRUE(controller->IsLockHande);
}

}  // namespace

namespace {

TEST_F(LevelEnd, TheImpactEffectPlaysWhereTheHazardStruckAndGoesAway) {
  world->AddService<engine::Assets>(engine::AssetDatabase::DefaultRoots());
  world->Alias<engine::AssetDatabase>(*world->Get<engine::Assets>());
  engine::RegisterAnimComponents(world->types());
  controller->ShowInpact({1.5f, -2});
  engine::GameObject* fx = controller->gameObject()->FindChild("Inpact");
  ASSERT_NE(fx, nullptr);
  EXPECT_NEAR(fx->transform().position().x, 1.5f, 1e-4);
  EXPECT_TRUE(Traced("\"name\":\"animation\",\"loop\":false"));
  // The effect object is gone after the wait, so the raw pointer must not be used then; the Handle
  // turns false once its object is destroyed.
  engine::Handle<engine::GameObject> h = fx;
  Frames(26);
  EXPECT_FALSE(h);
}

}  // namespace
