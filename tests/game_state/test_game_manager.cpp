/*
 * Exercises GameManager's saved progress and its event listeners against a real preferences store
 * in a temporary folder. The progress tests seed keys through prefs, build the first scene with
 * Start(), then compare GameManager's static fields with what the store holds. Seeding has to come
 * before Start(), because start-up is when stored values reach those fields. Tests of a second run
 * call NewWorld() again, which reopens the same folder. The listener tests skip Start() and drive
 * Register, UnRegister and Raise directly, recording calls in a local list to check order and
 * removal.
 */
#include "game/state/game_manager.h"

#include <memory>
#include <string>
#include <vector>

#include "game/state/local_store.h"
#include "state_fixture.h"

namespace {

class GameManagerTest : public StateTest {
 protected:
  // Boots the game in the current world and returns the manager that this creates. After
  // NewWorld() it must be called again, since the earlier pointer came from the previous world.
  GameManager* Start() {
    game::BuildFirstScene(*world);
    return GameManager::Instance();
  }
};

TEST_F(GameManagerTest, FreshInstallStartsAtLevelOneWithDefaultsAndStoresVibrate) {
  auto* gm = Start();
  ASSERT_NE(gm, nullptr);
  EXPECT_EQ(GameManager::CurrentLevel, 1);
  EXPECT_EQ(GameManager::BiggestPlayLevel, 1);
  EXPECT_EQ(GameManager::Coin, 0);
  EXPECT_EQ(GameManager::Hint, 0);
  EXPECT_EQ(GameManager::handType, HandType::Normal);
  EXPECT_EQ(GameManager::listHandActive, std::vector<HandType>{HandType::Normal});
  EXPECT_EQ(GameManager::listHatActive, std::vector<HatType>{HatType::Normal});
  EXPECT_EQ(GameManager::listArmsActive, std::vector<ArmsType>{ArmsType::Normal});
  EXPECT_EQ(GameManager::listThemeActive, std::vector<ThemeType>{ThemeType::None});
  EXPECT_EQ(world->time().targetFrameRate, 60);
  EXPECT_TRUE(prefs->HasKey("VibrateKey"));  // written back by Init from the first start on
  // The trace shows the default 1 being written during start-up, not just returned as a read
  // fallback.
  EXPECT_TRUE(Traced("\"ev\":\"store\",\"key\":\"VibrateKey\",\"value\":1"));
}

// The stored current level is ignored at start: with 3 as current and 7 as furthest, play resumes
// at 7.
TEST_F(GameManagerTest, StartUpAlwaysResumesTheFurthestLevel) {
  prefs->SetInt("BiggestPlayLevelKey", 7);
  prefs->SetInt("CurrentLevelKey", 3);
  prefs->SetInt("CoinKey", 120);
  prefs->SetInt("HintKey", 2);
  prefs->SetInt("VibrateKey", 0);
  Start();
  EXPECT_EQ(GameManager::CurrentLevel, 7);
  EXPECT_EQ(GameManager::BiggestPlayLevel, 7);
  EXPECT_EQ(GameManager::Coin, 120);
  EXPECT_EQ(GameManager::Hint, 2);
  // The fallback is -1 so that a missing key can't pass for the stored 0, which start-up must not
  // overwrite with its default.
  EXPECT_EQ(prefs->GetInt("VibrateKey", -1), 0);
}

TEST_F(GameManagerTest, UnlockAllStoresTheLastLevelOnEveryStart) {
  auto* go = world->CreateGameObject("GameManager");
  // The object stays inactive while the component is added, so the flag is already set when
  // activation runs the manager's start-up.
  go->SetActive(false);
  go->AddComponent<GameManager>()->IsUnlockAllLevel = true;
  go->SetActive(true);
  EXPECT_EQ(prefs->GetInt("BiggestPlayLevelKey", 0), 200);
  EXPECT_EQ(GameManager::CurrentLevel, 200);
}

TEST_F(GameManagerTest, ChangeLevelBelowTheFurthestOnlyMovesTheCurrentLevel) {
  prefs->SetInt("BiggestPlayLevelKey", 7);
  auto* gm = Start();
  gm->ChangeLevel(3);
  EXPECT_EQ(GameManager::CurrentLevel, 3);
  EXPECT_EQ(GameManager::BiggestPlayLevel, 7);
  EXPECT_EQ(prefs->GetInt("CurrentLevelKey", 0), 3);
  EXPECT_EQ(prefs->GetInt("BiggestPlayLevelKey", 0), 7);
  // 9 is beyond the stored 7, so this time both keys move, whereas the step to 3 left the furthest
  // level alone.
  gm->ChangeLevel(9);
  EXPECT_EQ(prefs->GetInt("BiggestPlayLevelKey", 0), 9);
  EXPECT_EQ(prefs->GetInt("CurrentLevelKey", 0), 9);
}

TEST_F(GameManagerTest, ChangeLevelMaxUnlocksWithoutMovingTheCurrentLevel) {
  auto* gm = Start();
  gm->ChangeLevelMax(2);
  EXPECT_EQ(GameManager::BiggestPlayLevel, 2);
  EXPECT_EQ(GameManager::CurrentLevel, 1);
  // 1 is below the furthest level 2, so the call lowers nothing. The current level's key is still
  // absent afterwards because this path doesn't write it.
  gm->ChangeLevelMax(1);
  EXPECT_EQ(prefs->GetInt("BiggestPlayLevelKey", 0), 2);
  EXPECT_FALSE(prefs->HasKey("CurrentLevelKey"));
}

TEST_F(GameManagerTest, CoinsAddWithoutBoundsStoreAndRaiseTheNewBalance) {
  Start();
  std::vector<int> seen;
  // The listener receives the new balance, not the change: 0 + 50 gives 50, then 50 - 80 gives
  // -30.
  GameManager::Register(Event_e::DiamonChange, {nullptr, "hud", [&](const std::any& a) { seen.push_back(std::any_cast<int>(a)); }});
  GameManager::ChangeCoin(50);
  GameManager::ChangeCoin(-80);
  EXPECT_EQ(GameManager::Coin, -30);
  EXPECT_EQ(prefs->GetInt("CoinKey", 0), -30);
  EXPECT_EQ(seen, (std::vector<int>{50, -30}));
  GameManager::ChangeHint(3);
  EXPECT_EQ(prefs->GetInt("HintKey", 0), 3);
}

TEST_F(GameManagerTest, ChoosingAnOwnedSkinLeavesTheOwnedListKeyUntouched) {
  prefs->SetString("LS_HandType_Active", "0-4");
  auto* gm = Start();
  // Drops the trace lines from start-up, so the check below sees only what the skin change itself
  // writes.
  trace.clear();
  gm->ChangHandType(HandType::Hulk);
  EXPECT_EQ(prefs->GetInt("LS_HandType", -1), 4);
  EXPECT_FALSE(Traced("LS_HandType_Active"));
  // Batman is 2 and not yet in "0-4", so it is appended at the end, giving "0-4-2". The list keeps
  // the order of acquisition and isn't sorted.
  gm->ChangHandType(HandType::Batman);
  EXPECT_EQ(prefs->GetString("LS_HandType_Active", ""), "0-4-2");
  EXPECT_EQ(GameManager::handType, HandType::Batman);
}

TEST_F(GameManagerTest, EachSkinKindStoresItsOwnKeys) {
  auto* gm = Start();
  gm->ChangHatType(Hat(12));
  gm->ChangArmsType(ArmsType::Arms3);
  gm->ChangThemeType(ThemeType::Jungle);
  EXPECT_EQ(prefs->GetInt("LS_HatType", 0), 12);
  EXPECT_EQ(prefs->GetString("LS_HatType_Active", ""), "0-12");
  EXPECT_EQ(prefs->GetInt("LS_ArmsType", 0), 3);
  EXPECT_EQ(prefs->GetString("LS_ArmsType_Active", ""), "0-3");
  EXPECT_EQ(prefs->GetInt("LS_ThemeType", 0), 2);
  EXPECT_EQ(prefs->GetString("LS_ThemeType_Active", ""), "0-2");
  // The second world opens the same folder, so start-up has the keys written above to decode, such
  // as "0-2" into None and Jungle.
  NewWorld();
  Start();
  EXPECT_EQ(GameManager::hatType, Hat(12));
  EXPECT_EQ(GameManager::listThemeActive, (std::vector<ThemeType>{ThemeType::None, ThemeType::Jungle}));
}

TEST_F(GameManagerTest, EventBusCallsInOrderAndUnregistersTheMostRecentMatch) {
  std::vector<std::string> calls;
  engine::GameObject* owner = world->CreateGameObject("owner");
  engine::GameObject* other = world->CreateGameObject("other");
  // Each callback made here shares the owner and the name "f", and only the tag differs.
  // UnRegister therefore can't tell "first" from "second" and removes the later one, while "other"
  // has a different owner and name.
  auto cb = [&](std::string tag) { return EventCallback(owner, "f", [&calls, tag](const std::any&) { calls.push_back(tag); }); };
  GameManager::Raise(Event_e::DiamonChange, {});  // nothing registered: nothing happens
  GameManager::Register(Event_e::DiamonChange, cb("first"));
  GameManager::Register(Event_e::DiamonChange, EventCallback(other, "g", [&](const std::any&) { calls.push_back("other"); }));
  GameManager::Register(Event_e::DiamonChange, cb("second"));
  GameManager::Raise(Event_e::DiamonChange, 1);
  EXPECT_EQ(calls, (std::vector<std::string>{"first", "other", "second"}));
  calls.clear();
  GameManager::UnRegister(Event_e::DiamonChange, cb("any"));  // matches by owner and name
  GameManager::Raise(Event_e::DiamonChange, 1);
  EXPECT_EQ(calls, (std::vector<std::string>{"first", "other"}));
  calls.clear();
  GameManager::UnRegister(Event_e::ExcuteSkillThrough, cb("x"));  // no entry: harmless
  GameManager::Raise(Event_e::ExcuteSkillThrough, 1);
  EXPECT_TRUE(calls.empty());
}

// The first raise runs the handler, which removes its own entry while the raise is still in
// progress. The second raise finds nothing, so the count stays at 1.
TEST_F(GameManagerTest, AHandlerThatUnregistersItselfDuringRaiseIsSafe) {
  int calls = 0;
  engine::GameObject* owner = world->CreateGameObject("owner");
  EventCallback self(owner, "once", [&](const std::any&) {
    ++calls;
    // An empty function is enough here, because the match uses only owner and name.
    GameManager::UnRegister(Event_e::DiamonChange, EventCallback(owner, "once", {}));
  });
  GameManager::Register(Event_e::DiamonChange, self);
  GameManager::Raise(Event_e::DiamonChange, 0);
  GameManager::Raise(Event_e::DiamonChange, 0);
  EXPECT_EQ(calls, 1);
}

TEST_F(GameManagerTest, AListenerWhoseOwnerIsGoneIsSkippedAndDropped) {
  // Owned by an object destroyed at once, or by one whose destroy is still pending; an ownerless
  // listener and one whose owner lives go on hearing.
  for (bool immediate : {true, false}) {
    SCOPED_TRACE(immediate ? "destroyed at once" : "destroy pending");
    // Clears the previous pass's listeners. The ownerless one would otherwise outlive its pass and
    // write to a calls list that no longer exists.
    GameManager::ResetForTests();
    std::vector<std::string> calls;
    // The stored listener's copy raises the use count above 1, so a count of 1 later proves the
    // listener was destroyed and not merely skipped.
    auto held = std::make_shared<int>(0);  // captured by the dead owner's listener
    engine::GameObject* gone = world->CreateGameObject("gone");
    engine::GameObject* kept = world->CreateGameObject("kept");
    GameManager::Register(Event_e::DiamonChange,
                          EventCallback(gone, "f", [&calls, held](const std::any&) { calls.push_back("gone"); }));
    GameManager::Register(Event_e::DiamonChange, EventCallback(kept, "f", [&](const std::any&) { calls.push_back("kept"); }));
    GameManager::Register(Event_e::DiamonChange, EventCallback(nullptr, "f", [&](const std::any&) { calls.push_back("free"); }));
    if (immediate) {
      world->DestroyImmediate(gone);
    } else {
      world->Destroy(gone);
    }
    GameManager::Raise(Event_e::DiamonChange, 1);
    EXPECT_EQ(calls, (std::vector<std::string>{"kept", "free"}));
    // Lets the pending destroy finish before the second raise. The first raise already had to skip
    // this owner while it was still waiting.
    if (!immediate) world->Step(1.0 / 60);
    GameManager::Raise(Event_e::DiamonChange, 1);
    EXPECT_EQ(held.use_count(), 1) << "the dead owner's listener is still stored";
    world->DestroyImmediate(kept);
  }
}

TEST_F(GameManagerTest, HandlersMayRegisterAndUnregisterOthersDuringARaise) {
  std::vector<std::string> calls;
  engine::GameObject* owner = world->CreateGameObject("owner");
  auto record = [&](std::string tag) { return [&calls, tag](const std::any&) { calls.push_back(tag); }; };
  GameManager::Register(Event_e::DiamonChange, EventCallback(owner, "first", [&](const std::any&) {
                          calls.push_back("first");
                          GameManager::UnRegister(Event_e::DiamonChange, EventCallback(owner, "later", {}));
                          // A listener added during a raise isn't called until the next one, so
                          // "fresh" is missing from the first result.
                          GameManager::Register(Event_e::DiamonChange, EventCallback(owner, "fresh", record("fresh")));
                        }));
  GameManager::Register(Event_e::DiamonChange, EventCallback(owner, "later", record("later")));
  GameManager::Raise(Event_e::DiamonChange, 1);
  EXPECT_EQ(calls, (std::vector<std::string>{"first"})) << "removed before its turn; added ones wait";
  calls.clear();
  // Without this, the next raise would run "first" again, adding its tag to the list and
  // registering a second "fresh".
  GameManager::UnRegister(Event_e::DiamonChange, EventCallback(owner, "first", {}));
  GameManager::Raise(Event_e::DiamonChange, 1);
  EXPECT_EQ(calls, (std::vector<std::string>{"fresh"}));
}

// Level 5 and 40 coins are set in one world and read back in the next, so each change must reach
// the store without an explicit save call here.
TEST_F(GameManagerTest, ASecondRunReadsWhatTheFirstStored) {
  auto* gm = Start();
  gm->ChangeLevel(5);
  GameManager::ChangeCoin(40);
  NewWorld();
  Start();
  EXPECT_EQ(GameManager::CurrentLevel, 5);
  EXPECT_EQ(GameManager::Coin, 40);
}

}  // namespace
