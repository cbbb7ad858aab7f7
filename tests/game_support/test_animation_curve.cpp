// A layout's easing curve: the Hermite pieces pass through every key with its slope, and a key
// list that is not a rising row of [time, value(, slope)] numbers is refused with its reason.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/assets/assets.h"
#include "engine/assets/prefab.h"
#include "engine/core/reflect.h"
#include "engine/core/world.h"
#include "game/support/animation_curve.h"
#include "tests/assets/asset_root.h"

namespace {

using game::AnimationCurve;

TEST(AnimationCurve, PassesThroughItsKeysWithTheirSlopes) {
  AnimationCurve pop{{{0, 0, 2.6f}, {0.68f, 1.07f, 0}, {1, 1, 0}}};
  EXPECT_FLOAT_EQ(pop.Evaluate(0), 0);
  EXPECT_FLOAT_EQ(pop.Evaluate(0.68f), 1.07f);
  EXPECT_FLOAT_EQ(pop.Evaluate(1), 1);
  EXPECT_FLOAT_EQ(pop.Evaluate(-1), 0) << "before the first key: its value";
  EXPECT_FLOAT_EQ(pop.Evaluate(2), 1) << "after the last key: its value";
  // The slope at a key is the one given: a small step from the start rises at 2.6.
  EXPECT_NEAR((pop.Evaluate(1e-3f) - pop.Evaluate(0)) / 1e-3f, 2.6f, 0.02f);
  // A flat key is a turning point: the overshoot peaks there.
  EXPECT_LT(pop.Evaluate(0.6f), 1.07f);
  EXPECT_LT(pop.Evaluate(0.76f), 1.07f);
  EXPECT_GT(pop.Evaluate(0.76f), 1.0f);

  AnimationCurve none;
  EXPECT_FLOAT_EQ(none.Evaluate(0.3f), 0.3f) << "no keys: the straight line";
  EXPECT_FLOAT_EQ(pop.AsEase()(0.68f), 1.07f);
}

struct CurveHolder : engine::Component {
  AnimationCurve curve;
  const char* TypeName() const override { return "CurveHolder"; }
};

TEST(AnimationCurve, ReadFromALayoutOrRefusedWithItsReason) {
  struct Case {
    const char* curve;
    const char* error;  // empty: read
    size_t keys;
  };
  const Case cases[] = {
      {"[[0, 0], [1, 1, 0.5]]", "", 2},
      {"[]", "", 0},
      {"{\"a\": 1}", "expected an array of curve keys [time, value, slope]", 0},
      {"[[0]]", "a curve key is [time, value] or [time, value, slope]", 0},
      {"[[0, 0, 0, 0]]", "a curve key is [time, value] or [time, value, slope]", 0},
      {"[[0, \"x\"]]", "a curve key holds numbers within +-1e6 only", 0},
      {"[[0, 2e6]]", "a curve key holds numbers within +-1e6 only", 0},
      {"[[0.5, 0], [0.5, 1]]", "curve key times must rise", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.curve);
    engine::testing::AssetRoot root;
    root.Write("Curves/c.json", std::string(R"({"name": "C", "components": [{"type": "CurveHolder", "curve": )") +
                                    c.curve + "}]}");
    engine::World world(1);
    world.types().Register<CurveHolder>("CurveHolder").Field("curve", &CurveHolder::curve);
    auto& assets = engine::Assets::Install(world, {root.dir()});
    std::vector<std::string> errors;
    auto prefab = assets.LoadPrefab("Curves/c", &errors);
    engine::GameObject* go = prefab ? prefab->Instantiate(world, nullptr, &errors) : nullptr;
    if (*c.error == 0) {
      ASSERT_TRUE(go) << (errors.empty() ? "" : errors.front());
      EXPECT_EQ(go->GetComponent<CurveHolder>()->curve.keys.size(), c.keys);
    } else {
      EXPECT_FALSE(go);
      ASSERT_EQ(errors.size(), 1u);
      EXPECT_NE(errors[0].find(c.error), std::string::npos) << errors[0];
    }
  }
}

}  // namespace
