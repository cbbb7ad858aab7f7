// The shipped recipes: every clip the game asks for exists, and each renders clean.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "tools/synth/lib/mastering.h"
#include "tools/synth/lib/recipe_parser.h"
#include "tools/synth/lib/render.h"

namespace fs = std::filesystem;

namespace {

// LR_ASSETS wins when it is set. getenv returns null otherwise, and the path falls back to
// "assets" relative to the working directory.
fs::path RecipesDir() {
  const char* assets = std::getenv("LR_ASSETS");
  return fs::path(assets ? assets : "assets") / "SoundRecipes";
}

// The names the game plays under "Sounds/", letter for letter (spaces included).
const char* const kGameSounds[] = {
    "sfx_button", "sfx_ui_select", "sfx_btn_play", "sfx_btn_setting_show", "sfx_btn_setting_close", "sfx_slide",
    "sfx_SELLECT_ITEM_SHOP", "sfx_ GIFT POPUP", "sfx_GET_IT_REWARD", "sfx_TIME_COUTDOWN_LOOP",
    "sfx_GET_IT_SWING_GIFT", "sfx_hint", "sfx_tay_co_gian", "sfx_keo_tay_dau_1", "sfx_keo_tay_dau_2",
    "sfx_nam_vao_neo", "sfx_roi_xuong_dich", "sfx_fail_sound", "sfx_win_pop_up", "sfx_dau_khi_cham_gai_1",
    "sfx_dau_khi_cham_gai_2", "sfx_Trap_lvl2", "sfx_lose_lvl8", "sfx_lose_lvl9", "sfx_lose_lvl108",
    "sfx_lose_lvl126", "sfx_lose_lvl136", "sfx_136_Native", "sfx_bomb", "sfx_TRAP_BREAK", "sfx_eat_item",
    "sfx_item_colect", "sfx_cong_tac", "sfx_ray",
    // Level win and lose sounds, music, jingles and voice lines.
    "sfx_win_1", "sfx_win_2", "sfx_win_3", "sfx_lose_1", "sfx_lose_2", "sfx_lose_3", "music_gameplay_1",
    "music_mainmenu_1", "music_selectlevel_1", "jingle_win_1", "jingle_win_2", "jingle_lose_1", "jingle_lose_2",
    "voice_win_1", "voice_win_2", "voice_lose_1", "voice_lose_2"};

// Works in one direction: a listed name without a recipe fails, while a recipe that is not in the
// list passes here. EXPECT rather than ASSERT, so one run names every missing clip.
TEST(SoundAssets, EveryClipTheGamePlaysHasARecipe) {
  for (const char* name : kGameSounds)
    EXPECT_TRUE(fs::is_regular_file(RecipesDir() / (std::string(name) + ".recipe"))) << name;
}

// Walks the folder instead of kGameSounds, so a recipe nobody listed is still rendered and held to
// the limits.
TEST(SoundAssets, EveryRecipeRendersCleanAndFitsItsMoment) {
  std::vector<fs::path> files;
  for (const auto& e : fs::directory_iterator(RecipesDir()))
    if (e.path().extension() == ".recipe") files.push_back(e.path());
  // Without this an empty folder would pass, since the loop below would check nothing.
  ASSERT_FALSE(files.empty()) << RecipesDir();
  // The loudest sample allowed is 1 dB below full scale: 10^(-1/20) is about 0.891, times 32768
  // gives about 29204.5, so a peak of 29204 passes and 29205 fails.
  const double ceiling = std::pow(10.0, -1.0 / 20.0) * 32768.0;
  for (const fs::path& file : files) {
    const synth::ParseResult parsed = synth::LoadRecipe(file);
    // ASSERT because the recipe is dereferenced next; one that does not parse ends the test, and
    // the files after it go unchecked.
    ASSERT_TRUE(parsed.recipe) << parsed.error;
    const synth::Recipe& r = *parsed.recipe;
    const std::string& name = r.name;
    const std::vector<int16_t> pcm = synth::ToPcm16(synth::RenderRecipe(r));
    const double seconds = static_cast<double>(pcm.size()) / r.rate;

    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test: "my_music_1" would count as an effect.
    const bool music = name.rfind("music_", 0) == 0;
    if (music) {
      EXPECT_TRUE(r.loop) << name;
      EXPECT_GE(seconds, 30.0) << name;
    } else {
      // Everything that is not music plays once, at 44100 Hz, for 0.05 to 3 seconds, which is 2205
      // to 132300 samples.
      EXPECT_FALSE(r.loop) << name;
      EXPECT_EQ(r.rate, 44100) << name;
      EXPECT_GE(seconds, 0.05) << name;
      EXPECT_LE(seconds, 3.0) << name;
    }

    int peak = 0;
    // Widened to int first, because the magnitude of -32768 is 32768 and does not fit in int16_t.
    for (int16_t s : pcm) peak = std::max(peak, std::abs(static_cast<int>(s)));
    EXPECT_LE(peak, ceiling) << name;
    EXPECT_GT(peak, 3000) << name << " is nearly silent";
    // No click where playback starts or stops (or where a loop wraps).
    EXPECT_LT(std::abs(pcm.front()), 330) << name;
    // 330 is about 1% of full scale. For looping music both ends being near zero also keeps the
    // jump from last to first sample small.
    EXPECT_LT(std::abs(pcm.back()), 330) << name;
  }
}

}  // namespace
