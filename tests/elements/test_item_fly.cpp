// The skin offer in play: the bubble from its prefab on a screen canvas over a board built in code,
// with the hands moved onto it through the main camera, on the virtual clock.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/anim/skeleton_animation.h"
#include "engine/assets/asset_database.h"
#include "engine/assets/assets.h"
#include "engine/physics/colliders.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "game/elements/item_fly.h"
#include "game/flow/boot.h"
#include "game/services/ads_manager.h"
#include "game/services/bridge.h"
#include "game/services/scripted_ad_provider.h"
#include "tests/play/board_fixture.h"

namespace {

using engine::Vec2;
using engine::Vec3;

constexpr int kFps = 60;

class ItemFlyTest : public BoardTest {
 protected:
  void SetUp() override {
    BoardTest::SetUp();
    world->AddService<engine::Assets>(engine::AssetDatabase::DefaultRoots());
    world->Alias<engine::AssetDatabase>(*world->Get<engine::Assets>());
    game::RegisterAllComponents(world->types());
    Node* n0 = AddNode({-2, -3});
    Node* n1 = AddNode({2, -3});
    left = AddHand(HandMode::Left, {-2, -3}, n0);
    right = AddHand(HandMode::Right, {2, -3}, n1);
    for (auto* h : {left, right}) h->gameObject()->AddComponent<engine::CircleCollider2D>()->SetRadius(0.3f);
    // The play screen's offer layer (canvas units of a 1080x1920 screen): three anchor points
    // away from the hands, within a dragged hand's reach.
    auto* hud = world->CreateGameObject("Hud");
    auto* scaler = hud->AddComponent<engine::ui::CanvasScaler>();
    scaler->referenceResolution = {1080, 1920};
    scaler->matchWidthOrHeight = 1;
    hud->AddComponent<engine::ui::Canvas>();
    gpUi = world->CreateGameObject("gpUi", hud);
    gpUi->AddComponent<engine::ui::RectTransform>()->Stretch();
    for (Vec2 p : {Vec2{300, 250}, Vec2{-300, 150}, Vec2{300, -100}}) AddPoint(p);
    controller->gpUi = gpUi;
    Frames(1);  // the canvas lays the points out
  }
  void AddPoint(Vec2 at) {
    auto* go = world->CreateGameObject("pointItem" + std::to_string(controller->pointsItem.size() + 1), gpUi);
    auto* rt = go->AddComponent<engine::ui::RectTransform>();
    rt->sizeDelta = {10, 10};
    rt->SetAnchoredPosition(at);
    controller->pointsItem.emplace_back(go);
  }
  void Ads(const char* mode) {
    game::InstallAdProvider(mode);
    AdsManager::Instance();
    Bridge::Instance();
    Frames(10);  // the scripted network loads its ads
  }
  ItemFly* Show() {
    controller->ShowItemFly();
    return controller->itemfly.get();
  }
  static Vec3 At(const engine::GameObject* go) { return go->transform().position(); }
  bool AtAPoint(const ItemFly* fly) const {
    for (auto& p : controller->pointsItem)
      if ((At(p.get()) - At(fly->gameObject())).Length() < 1e-3f) return true;
    return false;
  }
  // Puts `hand` (dragged or not) on the bubble, or 5 units away from it.
  void Onto(HandController* hand, const ItemFly* fly, bool dragged = true) {
    auto* cam = engine::Camera::Main(*world);
    Vec3 w = cam->ScreenToWorldPoint(At(fly->gameObject()));
    hand->isMove = dragged;
    hand->transform().SetPosition({w.x, w.y, 0});
  }
  void Away(HandController* hand, const ItemFly* fly) {
    Onto(hand, fly, hand->isMove);
    Vec3 p = hand->transform().position();
    hand->transform().SetPosition({p.x - 5, p.y, 0});
  }
  int Requests() const { return CountTraced("\"kind\":\"rewarded\",\"what\":\"request\""); }
  int Taken() const { return CountTraced("\"ev\":\"analytics\"", "\"name\":\"Item_Reward_GamePlay\""); }
  static void OwnAllHands() {
    GameManager::listHandActive.clear();
    for (int i = 0; i < kHandTypeCount; ++i) GameManager::listHandActive.push_back(static_cast<HandType>(i));
  }
  static void OwnAllHats() {
    GameManager::listHatActive.clear();
    for (int i = 0; i < kHatTypeCount; ++i) GameManager::listHatActive.push_back(Hat(i));
  }

  engine::GameObject* gpUi = nullptr;
  HandController* left = nullptr;
  HandController* right = nullptr;
};

TEST_F(ItemFlyTest, TheFigureWearsTheOfferedSkinFromItsListOfAttachments) {
  struct Case {
    int type, id;
    const char* slot;
    std::string attachment;
  };
  const Case cases[] = {{0, static_cast<int>(HandType::Pirate), "hand", "hand/tay_cuop_bien"},
                        {0, static_cast<int>(HandType::Cat), "hand", "hand/tay_meo_2"},
                        {0, static_cast<int>(HandType::Normal), "hand", ""},
                        {1, 30, "hat", "hat/30"},
                        {1, 31, "hat", ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.attachment);
    EXPECT_EQ(c.type == 0 ? ItemFly::GetHandSlot(static_cast<HandType>(c.id)) : ItemFly::GetHatSlot(Hat(c.id)),
              c.attachment);
  }
  // Every offered skin has its picture on the figure, and it goes on 0.05 s after the offer.
  ItemFly* fly = Show();
  ASSERT_NE(fly, nullptr);
  ASSERT_TRUE(fly->skeletonFly);
  engine::Skeleton& figure = fly->skeletonFly->Skeleton();
  const char* slot = fly->ItemType == 0 ? "hand" : "hat";
  std::string wanted = fly->ItemType == 0 ? ItemFly::GetHandSlot(static_cast<HandType>(fly->ItemId))
                                          : ItemFly::GetHatSlot(Hat(fly->ItemId));
  Frames(2);
  EXPECT_EQ(figure.FindSlot(slot)->baseAttachment, "");
  Frames(2);
  EXPECT_EQ(figure.FindSlot(slot)->baseAttachment, wanted);
  for (int i = 1; i < kHandTypeCount; ++i)
    EXPECT_TRUE(figure.SetAttachment("hand", ItemFly::GetHandSlot(static_cast<HandType>(i)))) << i;
  for (int i = 1; i < kHatTypeCount; ++i) EXPECT_TRUE(figure.SetAttachment("hat", ItemFly::GetHatSlot(Hat(i)))) << i;
}

TEST_F(ItemFlyTest, OffersOnlyWhatIsMissingAndNothingOnceEverythingIsOwned) {
  int kinds[2] = {0, 0};
  for (int i = 0; i < 40; ++i) {
    ItemFly* fly = Show();
    ASSERT_NE(fly, nullptr);
    ++kinds[fly->ItemType];
    Frames(1);
  }
  // Both kinds left: hands and hats alike.
  EXPECT_GT(kinds[0], 8);
  EXPECT_GT(kinds[1], 8);

  OwnAllHands();
  for (int i = 0; i < 10; ++i) {
    ItemFly* fly = Show();
    ASSERT_NE(fly, nullptr);
    EXPECT_EQ(fly->ItemType, 1);
    EXPECT_NE(fly->ItemId, 0);
    Frames(1);
  }

  OwnAllHats();
  trace.clear();
  controller->ShowItemFly();
  EXPECT_FALSE(controller->itemfly);  // nothing to offer: the bubble removes itself at once
  Frames(1);
  EXPECT_TRUE(gpUi->FindChild("ItemFly") == nullptr);
  EXPECT_FALSE(Traced("\"ev\":\"offer\""));
}

TEST_F(ItemFlyTest, HopsBetweenThePointsAMoveOfASecondThenARestOfTwo) {
  ItemFly* fly = Show();
  ASSERT_TRUE(AtAPoint(fly));
  // The first hop: a second of moving, then two seconds on the point it reached.
  Frames(kFps);
  ASSERT_TRUE(AtAPoint(fly));
  const Vec3 first = At(fly->gameObject());
  Frames(2 * kFps - 1);
  EXPECT_EQ(At(fly->gameObject()), first);

  // Over many hops every point is visited; no move lasts over a second, no rest is under two.
  std::vector<Vec3> rests;
  int still = 0, moving = 0, longestMove = 0, shortestRest = 1 << 20;
  Vec3 last = At(fly->gameObject());
  for (int i = 0; i < 60 * kFps; ++i) {
    Frames(1);
    const Vec3 p = At(fly->gameObject());
    if (p == last) {
      const bool known = std::find(rests.begin(), rests.end(), p) != rests.end();
      if (++still == kFps && AtAPoint(fly) && !known) rests.push_back(p);
    } else {
      if (still > 0 && moving > 0) shortestRest = std::min(shortestRest, still);
      if (still > 0) moving = 0;
      still = 0;
      longestMove = std::max(longestMove, ++moving);
    }
    last = p;
  }
  EXPECT_EQ(rests.size(), 3u);
  EXPECT_LE(longestMove, kFps);
  EXPECT_GE(shortestRest, 2 * kFps - 1);

  // Ending stops the hopping after the hop under way.
  controller->IsEnding = true;
  Frames(3 * kFps);
  const Vec3 stopped = At(fly->gameObject());
  Frames(6 * kFps);
  EXPECT_EQ(At(fly->gameObject()), stopped);
}

TEST_F(ItemFlyTest, WithASinglePointTheBubbleStaysWhereItIs) {
  controller->pointsItem.resize(1);
  ItemFly* fly = Show();
  Vec3 p = At(controller->pointsItem[0].get());
  for (int i = 0; i < 10 * kFps; ++i) {
    Frames(1);
    ASSERT_LT((At(fly->gameObject()) - p).Length(), 1e-3f) << i;
  }
}

TEST_F(ItemFlyTest, ADraggedHandHeldOnItForThreeSecondsTakesTheOffer) {
  Ads("decline");
  ItemFly* fly = Show();
  Frames(3 * kFps);  // at rest on a point

  // A hand that is not being dragged does not start the ring.
  Onto(right, fly, false);
  Frames(4 * kFps);
  EXPECT_FALSE(fly->ispause);
  EXPECT_FALSE(fly->imgFill->gameObject()->activeSelf());
  Away(right, fly);
  Frames(3 * kFps + 1);

  Onto(left, fly);
  Frames(1);
  EXPECT_TRUE(fly->ispause);
  EXPECT_TRUE(fly->imgBg->gameObject()->activeSelf());
  EXPECT_TRUE(fly->imgFill->gameObject()->activeSelf());
  Frames(kFps * 3 / 2);
  EXPECT_NEAR(fly->FillAmount(), 0.5f, 0.02f);
  const Vec3 held = At(fly->gameObject());
  Frames(kFps * 3 / 2 - 2);
  EXPECT_EQ(At(fly->gameObject()), held);  // no hop while held
  EXPECT_EQ(Requests(), 0);
  Frames(2);
  EXPECT_EQ(Requests(), 1);
  EXPECT_EQ(CountTraced("\"name\":\"sfx_GET_IT_SWING_GIFT\""), 1);
  EXPECT_TRUE(Traced("\"ev\":\"offer\",\"what\":\"taken\""));
  Frames(3);
  EXPECT_EQ(Taken(), 1);  // sent whether or not the video is then watched

  // Declined: nothing granted; the ring stays full and no second video is asked for.
  Frames(5 * kFps);
  EXPECT_EQ(Requests(), 1);
  EXPECT_TRUE(fly->ispause);
  EXPECT_FLOAT_EQ(fly->FillAmount(), 1);
  EXPECT_EQ(GameManager::listHandActive.size(), 1u);
  EXPECT_EQ(GameManager::listHatActive.size(), 1u);
  EXPECT_EQ(static_cast<int>(GameManager::handType), 0);
  EXPECT_EQ(static_cast<int>(GameManager::hatType), 0);

  // Letting go: the ring goes, the bubble hops on at once.
  Away(left, fly);
  Frames(1);
  EXPECT_FALSE(fly->ispause);
  EXPECT_FALSE(fly->imgFill->gameObject()->activeSelf());
  EXPECT_EQ(CountTraced("\"ev\":\"offer\",\"what\":\"declined\""), 1);
  EXPECT_FALSE(Traced("\"ev\":\"level\"", "\"what\":\"lose\""));  // the reach stayed within the arms
}

TEST_F(ItemFlyTest, LeavingAndComingBackCompletesWithTheFirstFill) {
  Ads("decline");
  controller->pointsItem.resize(1);  // the bubble comes back to where the hand waits
  ItemFly* fly = Show();
  Frames(3 * kFps);
  Onto(left, fly);
  Frames(2 * kFps);
  Away(left, fly);
  Frames(1);
  EXPECT_FALSE(fly->ispause);
  EXPECT_FALSE(fly->imgFill->gameObject()->activeSelf());
  Frames(kFps / 2 - 1);
  Onto(left, fly);
  Frames(kFps / 2 - 2);  // just before 3 s after the first touch
  EXPECT_EQ(Requests(), 0);
  Frames(2);
  EXPECT_EQ(Requests(), 1);
  Frames(4 * kFps);  // the second touch's own 3 s pass: still one offer for this hold
  EXPECT_EQ(Requests(), 1);
}

TEST_F(ItemFlyTest, AWatchedVideoGrantsChoosesAndShowsTheSkin) {
  Ads("reward");
  OwnAllHats();  // a hand is offered
  ItemFly* fly = Show();
  ASSERT_EQ(fly->ItemType, 0);
  const int offered = fly->ItemId;
  engine::Handle<ItemFly> handle = fly;
  Frames(3 * kFps);
  Onto(right, fly);
  Frames(3 * kFps + 10);
  EXPECT_EQ(static_cast<int>(GameManager::handType), offered);
  EXPECT_NE(std::find(GameManager::listHandActive.begin(), GameManager::listHandActive.end(),
                      static_cast<HandType>(offered)),
            GameManager::listHandActive.end());
  EXPECT_TRUE(Traced("\"ev\":\"store\",\"key\":\"LS_HandType\",\"value\":" + std::to_string(offered)));
  EXPECT_TRUE(Traced("\"ev\":\"offer\",\"what\":\"granted\",\"kind\":\"hand\",\"id\":" + std::to_string(offered)));
  EXPECT_EQ(Taken(), 1);
  EXPECT_FALSE(handle);  // the bubble is gone
  EXPECT_FALSE(controller->itemfly);
  EXPECT_FALSE(Traced("\"what\":\"declined\""));
}

TEST_F(ItemFlyTest, GoesAwayOnHomeAtTheLevelsEndAndWhenDisabled) {
  struct Case {
    const char* name;
    std::function<void()> act;
  };
  const Case cases[] = {
      {"home", [this] { controller->OnHome(); }},
      {"the end", [this] { level->HideAllNode(); }},
      {"disabled", [this] { gpUi->SetActive(false); }},
      {"leaving play", [this] { controller->ClearLevel(); }},  // last: it takes the board
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    controller->IsPlaying = true;
    gpUi->SetActive(true);
    engine::Handle<ItemFly> fly = Show();
    ASSERT_TRUE(fly);
    Frames(1);
    c.act();
    EXPECT_FALSE(fly && fly->isShowing);
    Frames(1);
    EXPECT_FALSE(fly);
  }
}

}  // namespace
