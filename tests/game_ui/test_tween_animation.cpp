// Scale animations named in a layout: a restart by id plays that one only, a newer one on the same
// object replaces one still running, and an ease the game does not know falls back with one line.
#include "board_fixture.h"
#include "game/ui/tween_animation.h"

namespace {

class TweenAnimationTest : public BoardTest {
 protected:
  TweenAnimation* Add(engine::GameObject* go, const char* id, float from, float to, const char* ease = "Linear") {
    auto* a = go->AddComponent<TweenAnimation>();
    a->id = id;
    a->from = from;
    a->to = to;
    a->duration = 0.5f;
    a->ease = ease;
    return a;
  }
  float Scale(engine::GameObject* go) const { return go->transform().localScale().x; }
};

TEST_F(TweenAnimationTest, RestartByIdPlaysThatAnimationFromItsStart) {
  auto* go = world->CreateGameObject("btn");
  Add(go, "Out", 0, 1);
  Add(go, "In", 1, 0);
  EXPECT_TRUE(TweenAnimation::Restart(go, "Out"));
  EXPECT_FLOAT_EQ(Scale(go), 0);
  Frames(15);  // a quarter of a second, linear
  EXPECT_NEAR(Scale(go), 0.5f, 0.04f);
  Frames(20);
  EXPECT_FLOAT_EQ(Scale(go), 1);
  EXPECT_FALSE(TweenAnimation::Restart(go, "Shake"));
  EXPECT_FALSE(TweenAnimation::Restart(nullptr, "Out"));
}

TEST_F(TweenAnimationTest, ANewerAnimationReplacesOneStillRunning) {
  auto* go = world->CreateGameObject("btn");
  Add(go, "Out", 0, 1);
  Add(go, "In", 1, 0);
  TweenAnimation::Restart(go, "Out");
  Frames(10);
  TweenAnimation::Restart(go, "In");
  Frames(40);
  EXPECT_FLOAT_EQ(Scale(go), 0);  // "Out" no longer pulls it back up
}

TEST_F(TweenAnimationTest, AnUnknownEaseSaysSoOnceAndStillAnimates) {
  auto* go = world->CreateGameObject("btn");
  Add(go, "Out", 0, 1, "Wobbly");
  TweenAnimation::Restart(go, "Out");
  EXPECT_EQ(CountTraced("unknown ease \\\"Wobbly\\\""), 1);
  Frames(35);
  EXPECT_FLOAT_EQ(Scale(go), 1);
}

}  // namespace
