/*
 * Checks single items, coin groups, star groups and the coin reward flight on a play board built
 * in code and stepped frame by frame. The tests call OnTriggerEnter2D themselves with a tagged
 * collider, so no physics contact has to happen, then step past a flight of about half a second.
 * Results are read from isActivated, from picture names and from counted trace lines. Pieces
 * report to their group, and the group decides when it counts as collected: coins at the last
 * touch, stars at the last arrival.
 */
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/physics/colliders.h"
#include "engine/render/particle_system.h"
#include "engine/render/sprite_renderer.h"
#include "game/elements/coin_handler.h"
#include "game/elements/item_coin_group.h"
#include "game/elements/item_normal.h"
#include "game/elements/item_star_group.h"
#include "game/elements/money_effect.h"
#include "game/elements/start_hander.h"
#include "game/state/game_manager.h"
#include "tests/support/game_world_test.h"

namespace {

class ItemsTest : public test_support::PlayBoardTest {
 protected:
  // The indicator comes last because it hangs under levelObject and is entered in level, which the
  // play board supplies.
  void SetUp() override {
    NewWorld(5);
    AddPlayServices();
    BuildPlayBoard();
    auto* sp = world->CreateGameObject("spItems", levelObject);
    // Flights end here: the tests for a single item and for a star both expect y = 7 on arrival.
    sp->transform().SetPosition({0, 7, 0});
    indicator = sp->AddComponent<engine::SpriteRenderer>();
    // Must differ from spItemActive, or Lit() could not tell the two states apart.
    indicator->picture = "Items/indicator";
    level->spItems = indicator;
    level->spItemActive = "Items/indicator_lit";
  }
  // The tag is what the handlers judge. The collider is returned so that a test can hand it to
  // OnTriggerEnter2D directly.
  engine::Collider2D* Toucher(const std::string& tag) {
    auto* go = world->CreateGameObject("Toucher" + tag);
    go->SetTag(tag);
    return go->AddComponent<engine::BoxCollider2D>();
  }
  // With a burst child when asked, which the item finds when it wakes.
  ItemNormal* AddItem(engine::Vec2 p, bool withBurst = false) {
    auto* go = world->CreateGameObject("Item", levelObject);
    go->transform().SetPosition({p.x, p.y, 0});
    if (withBurst)
      world->CreateGameObject("Burst", go)->AddComponent<engine::ParticleSystem>()->playOnAwake = false;
    // Added after the burst child on purpose: the object is active, so the item wakes during this
    // call and would miss a child created later.
    auto* item = go->AddComponent<ItemNormal>();
    level->items.emplace_back(item);
    return item;
  }
  // A group object that wakes only once `fill` has set its fields, as a level load does.
  template <class G>
  G* AddGroup(const char* name, const std::function<void(G&)>& fill) {
    auto* go = world->CreateGameObject(name, levelObject);
    // Inactive before the component is added, so that waking waits for SetActive(true) below.
    // Without this the group would wake while its lists are still empty.
    go->SetActive(false);
    G* group = go->AddComponent<G>();
    fill(*group);
    go->SetActive(true);
    level->items.emplace_back(group);
    return group;
  }
  // Makes n separate objects named by index and spaced one unit apart: AddPieces("Coin", 3) gives
  // Coin0 at x = 0, Coin1 at 1 and Coin2 at 2.
  template <class T>
  std::vector<T*> AddPieces(const char* name, int n) {
    std::vector<T*> out;
    for (int i = 0; i < n; ++i) {
      auto* go = world->CreateGameObject(name + std::to_string(i), levelObject);
      go->transform().SetPosition({static_cast<float>(i), 0, 0});
      out.push_back(go->AddComponent<T>());
    }
    return out;
  }
  bool Lit() const { return indicator->picture == "Items/indicator_lit"; }

  engine::SpriteRenderer* indicator = nullptr;
};

// isActivated means "still to be collected", so a successful touch clears it. Each case gets its
// own item, because a collected one would refuse the next touch.
TEST_F(ItemsTest, OnlyTheCharacterCollectsAndOnlyWhilePlaying) {
  struct Case {
    const char* tag;
    bool playing;
    bool collected;
  };
  const Case cases[] = {
      {"Player", true, true}, {"Hand", true, true},     {"Arm", true, true},
      {"Untagged", true, false}, {"Node", true, false}, {"Player", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.tag) + (c.playing ? " playing" : " not playing"));
    controller->IsPlaying = c.playing;
    ItemNormal* item = AddItem({0, 0});
    Frames(1);
    item->OnTriggerEnter2D(Toucher(c.tag));
    EXPECT_EQ(!item->isActivated, c.collected);
  }
}

// A group is collected through its pieces, so even a Player touch on the group object leaves it
// armed and writes no item line.
TEST_F(ItemsTest, GroupsIgnoreADirectTouch) {
  auto* coins = world->CreateGameObject("Coins", levelObject)->AddComponent<ItemCoinGroup>();
  auto* stars = world->CreateGameObject("Stars", levelObject)->AddComponent<ItemStarGroup>();
  Frames(1);
  Items* groups[] = {coins, stars};
  for (Items* g : groups) {
    g->OnTriggerEnter2D(Toucher("Player"));
    EXPECT_TRUE(g->isActivated);
  }
  EXPECT_FALSE(Traced("\"ev\":\"item\""));
}

TEST_F(ItemsTest, ANormalItemFliesOnceAndLightsTheIndicatorWhenItArrives) {
  ItemNormal* item = AddItem({3, 1}, true);
  // Read before any frame has run, which shows that the item found its burst while waking.
  engine::ParticleSystem* burst = item->particle.get();
  ASSERT_NE(burst, nullptr);
  Frames(1);
  item->OnTriggerEnter2D(Toucher("Hand"));
  item->OnTriggerEnter2D(Toucher("Player"));  // during the flight: nothing more
  EXPECT_FALSE(item->isActivated);
  // One line for two touches: the second came while isActivated was already false.
  EXPECT_EQ(CountTraced("\"ev\":\"item\",\"kind\":\"Normal\",\"id\":0"), 1);
  EXPECT_EQ(CountTraced("\"name\":\"sfx_item_colect\""), 1);
  EXPECT_EQ(burst->transform().parent(), &levelObject->transform());  // outlives the item
  // The flight is bracketed: 27 frames are 0.45 s, too early for the arrival, and 4 more make 31
  // frames or about 0.52 s, just after it.
  Frames(27);  // 0.45 s
  EXPECT_FALSE(Lit());
  EXPECT_TRUE(item->gameObject()->activeSelf());
  Frames(4);
  EXPECT_TRUE(Lit());
  EXPECT_FALSE(item->gameObject()->activeSelf());
  engine::Vec3 p = item->transform().position();
  EXPECT_NEAR(p.x, 0, 1e-4);
  EXPECT_NEAR(p.y, 7, 1e-4);
  EXPECT_NEAR(item->transform().localScale().x, 0.4f, 1e-4);
}

TEST_F(ItemsTest, ANormalItemBobsBetweenItsTurningHeights) {
  ItemNormal* item = AddItem({0, 1});
  float lo = 1, hi = 1;
  bool turnedDown = false;
  Frames(2);
  EXPECT_GT(item->transform().localPosition().y, 1);  // it starts upwards
  for (int i = 0; i < 300; ++i) {  // 5 s: several turns
    Frames(1);
    float y = item->transform().localPosition().y;
    // Both extremes start at the item's own height of 1, so the bounds below hold only if it
    // really moved both ways.
    lo = std::min(lo, y);
    hi = std::max(hi, y);
    turnedDown = turnedDown || !item->MovingUp();
  }
  EXPECT_TRUE(turnedDown);
  // Each turning height is passed by at most one 0.02 s step at 1 unit/s.
  EXPECT_GE(hi, 1.2f - 1e-4f);
  // The turn is noticed after the step that crosses 1.2, so one step of 0.02 s at 1 unit/s may
  // overshoot to 1.22. The lower end mirrors this with 0.8 and 0.78.
  EXPECT_LE(hi, 1.22f + 1e-4f);
  EXPECT_LE(lo, 0.8f + 1e-4f);
  EXPECT_GE(lo, 0.78f - 1e-4f);

  // Once collected it stops bobbing.
  item->OnTriggerEnter2D(Toucher("Player"));
  // 40 frames are 0.67 s, enough for the flight to finish, so the second reading compares two
  // resting heights.
  Frames(40);
  float y = item->transform().localPosition().y;
  Frames(30);
  EXPECT_EQ(item->transform().localPosition().y, y);
}

TEST_F(ItemsTest, ACoinGroupIsCollectedOnceAtItsLastCoin) {
  std::vector<CoinHandler*> coins = AddPieces<CoinHandler>("Coin", 3);
  auto* group = AddGroup<ItemCoinGroup>("Coins", [&](ItemCoinGroup& g) {
    for (auto* c : coins) g.listCoins.emplace_back(c);
  });
  Frames(1);
  coins[0]->OnTriggerEnter2D(Toucher("Arm"));
  coins[0]->OnTriggerEnter2D(Toucher("Arm"));  // again during its flight: nothing
  coins[1]->OnTriggerEnter2D(Toucher("Hand"));
  EXPECT_TRUE(group->isActivated);
  EXPECT_FALSE(Lit());
  // A refused toucher must not count as the third coin.
  coins[2]->OnTriggerEnter2D(Toucher("Untagged"));
  EXPECT_TRUE(group->isActivated);
  coins[2]->OnTriggerEnter2D(Toucher("Player"));
  // The indicator lights at once, before the last coin arrives.
  EXPECT_FALSE(group->isActivated);
  EXPECT_TRUE(Lit());
  EXPECT_EQ(CountTraced("\"ev\":\"item\",\"kind\":\"CoinGroup\""), 1);
  // Five touches but three sounds: the repeat on the first coin and the Untagged touch are both
  // silent.
  EXPECT_EQ(CountTraced("\"name\":\"sfx_eat_item\""), 3);
  EXPECT_TRUE(coins[2]->gameObject()->activeSelf());
  Frames(31);
  for (auto* c : coins) EXPECT_FALSE(c->gameObject()->activeSelf());
  EXPECT_TRUE(group->gameObject()->activeSelf());  // the group itself stays
}

TEST_F(ItemsTest, AnEmptyCoinGroupIsNeverCollected) {
  auto* group = world->CreateGameObject("Coins", levelObject)->AddComponent<ItemCoinGroup>();
  Frames(1);
  // Index 0 has no coin behind it here, and "all coins are taken" holds trivially for an empty
  // list. Neither may count as a collection.
  group->ActiveCoin(0);
  EXPECT_TRUE(group->isActivated);
}

class StarGroupTest : public ItemsTest {
 protected:
  void SetUp() override {
    ItemsTest::SetUp();
    // Unlike AddGroup, this wakes the group with empty lists. That works because they are filled
    // below before the first frame runs.
    group = world->CreateGameObject("Stars", levelObject)->AddComponent<ItemStarGroup>();
    stars = AddPieces<StartHander>("Star", 4);
    for (int i = 0; i < 4; ++i) {
      auto* slot = world->CreateGameObject("Slot" + std::to_string(i), levelObject);
      // Slots stand at x = -3, -1, 1 and 3, so each star's target can be told apart.
      slot->transform().SetPosition({-3.0f + 2.0f * static_cast<float>(i), 6, 0});
      auto* sp = slot->AddComponent<engine::SpriteRenderer>();
      sp->picture = "Items/star_slot";
      // The three lists run in parallel: star i belongs to slot i and to lit picture i, so they
      // must be filled in the same order.
      group->liststars.emplace_back(stars[static_cast<size_t>(i)]);
      group->listItems.emplace_back(sp);
      group->listSpActive.push_back("Items/star_" + std::to_string(i));
    }
    level->items.emplace_back(group);
    Frames(3);  // the stars learn their slots 0.02 s after the group is created
  }
  std::string Slot(size_t i) const { return group->listItems[i]->picture; }

  ItemStarGroup* group = nullptr;
  std::vector<StartHander*> stars;
};

TEST_F(StarGroupTest, EachStarLightsItsSlotWhenItArrives) {
  stars[2]->OnTriggerEnter2D(Toucher("Hand"));
  stars[2]->OnTriggerEnter2D(Toucher("Hand"));  // again during its flight: nothing
  EXPECT_EQ(CountTraced("\"name\":\"sfx_eat_item\""), 1);
  EXPECT_EQ(Slot(2), "Items/star_slot");
  Frames(31);
  EXPECT_EQ(Slot(2), "Items/star_2");
  EXPECT_EQ(Slot(0), "Items/star_slot");
  EXPECT_FALSE(stars[2]->gameObject()->activeSelf());
  // Above its own slot, at the indicator's height.
  engine::Vec3 p = stars[2]->transform().position();
  // Slot 2 stands at -3 + 2 * 2 = 1. The height is the indicator's 7, not the slot's own 6.
  EXPECT_NEAR(p.x, 1, 1e-4);
  EXPECT_NEAR(p.y, 7, 1e-4);
  EXPECT_TRUE(group->isActivated);
}

TEST_F(StarGroupTest, LoseReasonListsTheCollectedStars) {
  EXPECT_TRUE(group->LoseReason().empty());
  stars[0]->OnTriggerEnter2D(Toucher("Player"));
  stars[2]->OnTriggerEnter2D(Toucher("Arm"));
  stars[3]->OnTriggerEnter2D(Toucher("Untagged"));
  // No frame has passed since the touches, so stars still in flight count already. Star 3 is
  // missing because its toucher was refused.
  EXPECT_EQ(group->LoseReason(), (std::vector<int>{0, 2}));
}

TEST_F(StarGroupTest, TheGroupIsCollectedOnlyWhenTheLastFlightEnds) {
  for (auto* s : stars) s->OnTriggerEnter2D(Toucher("Player"));
  // All four stars are touched but still flying, and the group stays armed. A coin group would
  // already be collected at this point.
  Frames(27);  // 0.45 s
  EXPECT_TRUE(group->isActivated);
  Frames(4);
  EXPECT_FALSE(group->isActivated);
  EXPECT_EQ(CountTraced("\"ev\":\"item\",\"kind\":\"StarGroup\""), 1);
  EXPECT_FALSE(Lit());  // stars light their slots, not the indicator
  for (size_t i = 0; i < 4; ++i) EXPECT_EQ(Slot(i), "Items/star_" + std::to_string(i));
}

TEST_F(ItemsTest, ACoinRewardFlightAddsFiveEarnedCoinsAndGoes) {
  // Coin is static and may carry a value over from an earlier test, so the starting amount is set
  // here.
  GameManager::Coin = 10;
  auto* go = world->CreateGameObject("Money", levelObject);
  auto* money = go->AddComponent<MoneyEffect>();
  // The handle turns empty once the object is destroyed, which a raw pointer could not show.
  engine::Handle<engine::GameObject> alive = go;
  money->MoveTaget({{1, 1, 0}, {2, 3, 0}}, 0.5f);
  // 27 frames are 0.45 s of the 0.5 s flight, so nothing is paid yet. The 5 frames after that pass
  // its end.
  Frames(27);
  EXPECT_EQ(GameManager::Coin, 10);
  Frames(5);
  EXPECT_EQ(GameManager::Coin, 15);
  EXPECT_EQ(controller->match_Coin, 5);
  EXPECT_FALSE(alive);
}

}  // namespace
