// synth RECIPES_DIR OUT_DIR: renders every RECIPES_DIR/NAME.recipe to OUT_DIR/Sounds/NAME.wav.
// Exit 0 when every recipe rendered, 1 when any recipe is broken (each named on one line),
// 2 on bad arguments.
#include <algorithm>
#include <atomic>
#include <filesystem>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "tools/synth/lib/mastering.h"
#include "tools/synth/lib/recipe_parser.h"
#include "tools/synth/lib/render.h"
#include "tools/synth/lib/wav_file.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kRecipeExtension = ".recipe";

// Returns an empty string on success, or else one line for the user. Parse errors already start
// with the file name, so only write errors get it added here. The output name comes from
// recipe.name, which LoadRecipe takes from the recipe's file name.
std::string RenderOne(const fs::path& recipeFile, const fs::path& soundsDir) {
  synth::ParseResult parsed = synth::LoadRecipe(recipeFile);
  if (!parsed.recipe) return parsed.error;
  const synth::Recipe& recipe = *parsed.recipe;
  const std::vector<int16_t> pcm = synth::ToPcm16(synth::RenderRecipe(recipe));
  const std::string error =
      synth::WriteFileAtomically(soundsDir / (recipe.name + ".wav"), synth::EncodeWav(pcm, recipe.rate));
  return error.empty() ? std::string() : recipeFile.string() + ": " + error;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: synth RECIPES_DIR OUT_DIR (writes OUT_DIR/Sounds/NAME.wav)\n";
    return 2;
  }
  const fs::path recipesDir = argv[1];
  const fs::path soundsDir = fs::path(argv[2]) / "Sounds";
  std::error_code ec;
  if (!fs::is_directory(recipesDir, ec)) {
    std::cerr << "synth: " << recipesDir.string() << " is not a folder\n";
    return 2;
  }
  fs::create_directories(soundsDir, ec);
  if (ec) {
    std::cerr << "synth: cannot create " << soundsDir.string() << ": " << ec.message() << "\n";
    return 1;
  }

  std::vector<fs::path> recipes;
  // Looks only at the folder itself, not at subfolders.
  for (const auto& entry : fs::directory_iterator(recipesDir, ec))
    if (entry.is_regular_file() && entry.path().extension() == kRecipeExtension) recipes.push_back(entry.path());
  // A directory is listed in no particular order; sorting makes the order of the reported errors
  // repeatable.
  std::sort(recipes.begin(), recipes.end());

  // Clips are independent: render them on every core, then report in file order.
  std::vector<std::string> errors(recipes.size());
  std::atomic<size_t> next{0};
  // hardware_concurrency may return 0 when the count is unknown, and the max then still starts one
  // worker.
  const unsigned workers = std::max(1u, std::min<unsigned>(std::thread::hardware_concurrency(), 8));
  std::vector<std::thread> pool;
  for (unsigned w = 0; w < workers; ++w) {
    pool.emplace_back([&] {
      // Each next++ hands out an index once, so no two workers render the same recipe or write the
      // same element of `errors`. The vector already has its full size and never grows, so those
      // writes need no lock.
      for (size_t i = next++; i < recipes.size(); i = next++) errors[i] = RenderOne(recipes[i], soundsDir);
    });
  }
  // The workers use this function's locals by reference, and `errors` is complete only after the
  // last one has finished.
  for (std::thread& t : pool) t.join();

  int failed = 0;
  for (const std::string& e : errors) {
    if (e.empty()) continue;
    std::cerr << e << "\n";
    ++failed;
  }
  if (failed > 0) {
    std::cerr << "synth: " << failed << " of " << recipes.size() << " recipes failed\n";
    return 1;
  }
  std::cout << "synth: " << recipes.size() << " clips in " << soundsDir.string() << "\n";
  return 0;
}
