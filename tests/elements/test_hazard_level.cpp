// The hazards placed in a level and played by the game itself (tests/elements/hazard_level,
// searched before the shipped assets): everything builds and runs with the character and the
// level controller, and the bomb conveyor drops and explodes its bombs on time.
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/support/level_run.h"

namespace {

using level_run::json;
namespace fs = level_run::fs;

class HazardLevel : public level_run::LevelRunTest {
 protected:
  std::vector<json> Play(double seconds) {
    app::Options o = Base(1);
    o.seconds = seconds;
    const char* shipped = std::getenv("LR_ASSETS");
    fs::path assets = shipped ? fs::path(shipped) : fs::path("assets");
    o.assetRoots = {(assets.parent_path() / "tests/elements/hazard_level").string(), assets.string()};
    if (const char* generated = std::getenv("LR_GENERATED_ASSETS")) o.assetRoots.emplace_back(generated);
    return level_run::Parse(RunText(o, json::array()));
  }
  static std::vector<double> Explosions(const std::vector<json>& lines, const std::string& bomb) {
    std::vector<double> out;
    for (const auto& l : Events(lines, "anim"))
      if (l["name"] == "no" && l["obj"].get<std::string>().find("BombConveyor/" + bomb + "/") != std::string::npos)
        out.push_back(l["t"].get<double>());
    return out;
  }
};

TEST_F(HazardLevel, EveryHazardRunsInAPlayedLevel) {
  std::vector<json> lines = Play(22);
  double loaded = -1;
  for (const auto& l : Events(lines, "level"))
    if (l["what"] == "load") loaded = l["t"].get<double>();
  ASSERT_GE(loaded, 0) << "the level did not load";
  // Only the native's skeleton may be missing (it is drawn elsewhere); nothing else goes wrong.
  for (const auto& l : Events(lines, "log")) {
    if (l["level"] != "error") continue;
    std::string text = l["text"];
    if (text.find("ad is not ready") != std::string::npos) continue;
    EXPECT_NE(text.find("Traps/Skeletons/Native"), std::string::npos) << text;
  }
  // The bomb nearer the end drops off first; the one behind it moves up and drops after it.
  // Each explodes 2 s after its drop; nothing touched them.
  std::vector<double> first = Explosions(lines, "Bomb2");
  std::vector<double> second = Explosions(lines, "Bomb1");
  ASSERT_EQ(first.size(), 1u);
  ASSERT_EQ(second.size(), 1u);
  EXPECT_GT(first[0], loaded + 2);
  // 1.6 units behind at 0.3 units a second.
  EXPECT_NEAR(second[0] - first[0], 1.6 / 0.3, 0.05);
  EXPECT_TRUE(Explosions(lines, "BombTemplate").empty());
}

}  // namespace
