// The shipped skeletons of the traps and the character's end pose: they parse, hold the animations
// the game plays on them, draw only pictures that exist, loop without a jump and are drawn at the
// size the levels place them at.
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/skeleton.h"
#include "engine/anim/skeleton_json.h"

namespace fs = std::filesystem;
using namespace engine;

namespace {

fs::path Assets() {
  const char* a = std::getenv("LR_ASSETS");
  return a && *a ? fs::path(a) : fs::path("assets");
}

// Parses assets/<path>.json; a failure ends the test with the parser's line.
std::shared_ptr<const SkeletonData> Load(const std::string& path) {
  std::ifstream in(Assets() / (path + ".json"));
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::string error;
  auto data = ParseSkeletonJson(text, path, path + ".json", error);
  EXPECT_TRUE(data) << (text.empty() ? path + ".json is missing" : error);
  return data;
}

// Every trap kind that carries a figure of its own, and what its level asset plays on it.
const char* const kTrapFigures[] = {"Teacher", "Father", "Security", "Dog", "Police",
                                    "Police2", "Watcher", "Native", "Spider"};
const char* const kTrapAnimations[] = {"idle", "catch", "win"};
// The character's whole-body poses the catching traps ask for.
const char* const kCaughtPoses[] = {"z-02-1-lose", "z-10-1-lose", "z-11-1-lose", "z-12-1-lose"};

std::vector<std::string> TrapSkeletons() {
  std::vector<std::string> out;
  for (const auto& e : fs::directory_iterator(Assets() / "Traps/Skeletons"))
    if (e.path().extension() == ".json") out.push_back("Traps/Skeletons/" + e.path().stem().string());
  std::sort(out.begin(), out.end());
  return out;
}

void ExpectPicturesExist(const SkeletonData& data) {
  auto check = [&](const SkinData& skin) {
    for (size_t slot = 0; slot < skin.slots.size(); ++slot)
      for (const auto& [name, att] : skin.slots[slot]) {
        bool found = fs::is_regular_file(Assets() / (att.picture + ".svg")) ||
                     fs::is_regular_file(Assets() / (att.picture + ".png"));
        EXPECT_TRUE(found) << data.name << ": slot '" << data.slots[slot].name << "' attachment '" << name
                           << "' draws " << att.picture << ", which is not there";
      }
  };
  check(data.defaultSkin);
  for (const auto& [name, skin] : data.skins) check(skin);
}

// A looping animation must end where it starts, or the figure jumps once a cycle.
void ExpectSeamlessLoop(const SkeletonData& data, const AnimationData& anim) {
  for (const BoneTimelines& tl : anim.bones) {
    const std::string& bone = data.bones[static_cast<size_t>(tl.bone)].name;
    auto same = [](float a, float b) { return std::fabs(a - b) < 1e-4f; };
    auto label = [&](const char* kind) { return data.name + " " + anim.name + ": " + bone + " " + kind; };
    if (tl.rotate.size() > 1) {
      EXPECT_TRUE(same(tl.rotate.front().value, tl.rotate.back().value)) << label("rotate");
      EXPECT_NEAR(tl.rotate.back().time, anim.duration, 1e-4f) << label("rotate");
    }
    for (const auto* keys : {&tl.translate, &tl.scale})
      if (keys->size() > 1) {
        EXPECT_TRUE(same(keys->front().value.x, keys->back().value.x) && same(keys->front().value.y, keys->back().value.y))
            << label(keys == &tl.translate ? "translate" : "scale");
        EXPECT_NEAR(keys->back().time, anim.duration, 1e-4f) << label("keys end early");
      }
  }
}

struct Box {
  float minX = FLT_MAX, minY = FLT_MAX, maxX = -FLT_MAX, maxY = -FLT_MAX;
  float Width() const { return maxX - minX; }
  float Height() const { return maxY - minY; }
};

// The extent of every picture the setup pose shows, in skeleton units; `skipSlot` leaves one out.
Box SetupExtent(const std::shared_ptr<const SkeletonData>& data, const std::string& skipSlot = "") {
  Skeleton sk(data);
  sk.SetToSetupPose();
  sk.UpdateWorldTransform(Affine2{});
  Box box;
  for (const Slot& slot : sk.slots()) {
    const AttachmentData* att = sk.ResolveAttachment(slot);
    if (!att || slot.name() == skipSlot) continue;
    const Bone& bone = sk.bones()[static_cast<size_t>(slot.data->bone)];
    Affine2 m = bone.world * Affine2::TRS({att->x, att->y}, att->rotation, {att->scaleX, att->scaleY});
    for (float cx : {-0.5f, 0.5f})
      for (float cy : {-0.5f, 0.5f}) {
        Vec2 p = m.Apply({cx * att->width, cy * att->height});
        box.minX = std::min(box.minX, p.x);
        box.maxX = std::max(box.maxX, p.x);
        box.minY = std::min(box.minY, p.y);
        box.maxY = std::max(box.maxY, p.y);
      }
  }
  return box;
}

TEST(SkeletonAssets, EveryTrapFigureIsThereWithItsThreeAnimations) {
  const auto found = TrapSkeletons();
  for (const char* name : kTrapFigures)
    EXPECT_NE(std::find(found.begin(), found.end(), std::string("Traps/Skeletons/") + name), found.end()) << name;
  for (const std::string& path : found) {
    auto data = Load(path);
    if (!data) continue;
    for (const char* anim : kTrapAnimations) EXPECT_TRUE(data->FindAnimation(anim)) << path << " lacks " << anim;
    ExpectPicturesExist(*data);
    for (const auto& [name, anim] : data->animations) {
      EXPECT_GT(anim.duration, 0.2f) << path << " " << name;
      ExpectSeamlessLoop(*data, anim);
    }
  }
  // The officer's hat is a sprite of the trap, not a part of his skeleton.
  EXPECT_TRUE(fs::is_regular_file(Assets() / "Traps/Skeletons/Police/hat.svg"));
}

TEST(SkeletonAssets, EndPoseHoldsTheCaughtPosesAndDrawsOnlyRealPictures) {
  auto data = Load("Characters/EndPose");
  ASSERT_TRUE(data);
  for (const char* pose : kCaughtPoses) EXPECT_TRUE(data->FindAnimation(pose)) << pose;
  ExpectPicturesExist(*data);
  for (const char* pose : {"z-10-1-lose", "z-11-1-lose", "z-12-1-lose"})
    if (const AnimationData* anim = data->FindAnimation(pose)) ExpectSeamlessLoop(*data, *anim);
  // The net shows only in the pose that throws it; the setup pose and the other poses leave it off.
  int net = data->FindSlot("net");
  ASSERT_GE(net, 0);
  EXPECT_TRUE(data->slots[static_cast<size_t>(net)].attachment.empty());
}

// The levels place these figures beside a character about 3 units tall standing on the same ground.
struct SizeCase {
  const char* name;
  float minHeight, maxHeight;
  const char* skipSlot;  // a part that reaches out of the frame on purpose
  bool onGround;         // the origin is on the ground under the feet (the spider's is its body)
};

class TrapFigureSize : public ::testing::TestWithParam<SizeCase> {};

TEST_P(TrapFigureSize, StandsAboutAsTallAsTheCharacter) {
  const SizeCase& c = GetParam();
  auto data = Load(std::string("Traps/Skeletons/") + c.name);
  ASSERT_TRUE(data);
  Box box = SetupExtent(data, c.skipSlot);
  EXPECT_GE(box.Height(), c.minHeight) << c.name;
  EXPECT_LE(box.Height(), c.maxHeight) << c.name;
  EXPECT_LE(box.Width(), 3.2f) << c.name;
  if (c.onGround) {
    EXPECT_NEAR(box.minY, 0.0f, 0.08f) << c.name << " does not stand on its origin";
  }
}

INSTANTIATE_TEST_SUITE_P(Figures, TrapFigureSize,
                         ::testing::Values(SizeCase{"Teacher", 2.5f, 3.1f, "", true}, SizeCase{"Father", 2.5f, 3.1f, "", true},
                                           SizeCase{"Security", 2.5f, 3.1f, "beam", true}, SizeCase{"Police", 2.5f, 3.1f, "", true},
                                           SizeCase{"Police2", 2.5f, 3.1f, "", true}, SizeCase{"Watcher", 2.5f, 3.1f, "", true},
                                           SizeCase{"Native", 2.5f, 3.1f, "spear", true}, SizeCase{"Dog", 2.0f, 2.8f, "", true},
                                           SizeCase{"Spider", 2.0f, 3.0f, "thread", false}),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
