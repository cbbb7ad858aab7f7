/*
 * Pins how the two singletons used here behave when found, created, duplicated and destroyed.
 * GameManager survives a duplicate, while Service stops handing out an instance once a copy is
 * gone. That closed state outlasts a test's world, so the fixture reopens it before each test.
 */
#include "game/support/singleton.h"

#include "game/state/game_manager.h"
#include "state_fixture.h"

namespace {

class Service : public SingletonServices<Service> {};

class SingletonTest : public StateTest {
 protected:
  // The previous test's world teardown destroyed its Service, which closes Instance for good.
  void SetUp() override {
    StateTest::SetUp();
    Service::ResetForTests();
  }
};

// Collects warnings for the scope of a test, even when an assertion returns early.
struct WarningSink {
  // The callback captures `this`, so a sink must stay where it was built; a copy would also remove
  // the same id twice.
  WarningSink() {
    id = engine::log::AddSink([this](engine::log::Level l, std::string_view t) {
      if (l == engine::log::Level::Warning) lines.emplace_back(t);
    });
  }
  ~WarningSink() { engine::log::RemoveSink(id); }
  int id;
  std::vector<std::string> lines;
};

TEST_F(SingletonTest, InstanceCreatesAnObjectNamedAfterTheType) {
  auto* gm = GameManager::Instance();
  ASSERT_NE(gm, nullptr);
  EXPECT_EQ(gm->gameObject()->name(), "GameManager");
  EXPECT_EQ(GameManager::Instance(), gm);
}

// The duplicate goes during Step, so a Handle watches it, since a raw pointer would dangle. Coin
// still being 5 shows that the second copy did not reset the shared state.
TEST_F(SingletonTest, ASecondCopyDestroysItsOwnObjectAndTheFirstStays) {
  game::BuildFirstScene(*world);
  auto* first = GameManager::Instance();
  GameManager::ChangeCoin(5);
  auto* dup = world->CreateGameObject("GameManager (reloaded scene)");
  dup->AddComponent<GameManager>();
  engine::Handle<engine::GameObject> h = dup;
  world->Step(1.0 / 60);
  EXPECT_FALSE(h);
  EXPECT_EQ(GameManager::Instance(), first);
  EXPECT_EQ(GameManager::Coin, 5);
}

// The object is called "Managers", so the lookup must go by component, not by object name.
TEST_F(SingletonTest, InstanceFindsAnExistingComponentInTheScene) {
  auto* made = world->CreateGameObject("Managers")->AddComponent<Service>();
  EXPECT_EQ(Service::Instance(), made);
}

TEST_F(SingletonTest, ServicesRefuseToComeBackOnceAnyCopyIsDestroyed) {
  WarningSink sink;
  auto& warnings = sink.lines;
  auto* s = Service::Instance();
  // Creating the service must not warn either, or the count of two below would be off.
  ASSERT_NE(s, nullptr);
  world->Destroy(s->gameObject());
  world->Step(1.0 / 60);
  EXPECT_EQ(Service::Instance(), nullptr);
  EXPECT_EQ(Service::Instance(), nullptr);
  ASSERT_EQ(warnings.size(), 2u);  // every time it is asked
  EXPECT_EQ(warnings[0],
            "[Singleton] Instance 'Service' already destroyed on application quit. Won't create again - returning null.");
}

// Nothing here destroys `first`; adding a second copy and stepping once is enough to make Instance
// return null, unlike with GameManager.
TEST_F(SingletonTest, ADuplicateServiceAlsoClosesInstance) {
  auto* first = Service::Instance();
  ASSERT_NE(first, nullptr);
  world->CreateGameObject("dup")->AddComponent<Service>();
  world->Step(1.0 / 60);
  EXPECT_EQ(Service::Instance(), nullptr);
}

}  // namespace
