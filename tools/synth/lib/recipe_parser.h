// Reads the text recipe of one clip (the format is described in docs/SOUNDS.md).
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "tools/synth/lib/recipe.h"

namespace synth {

struct ParseResult {
  std::optional<Recipe> recipe;
  std::string error;  // one line, "FILE:LINE: what is wrong", when recipe is empty
};

// `fileName` only labels errors; `clipName` becomes Recipe::name.
ParseResult ParseRecipe(std::string_view text, std::string_view fileName, std::string clipName);

// The clip is named after the file without its extension ("sfx_ GIFT POPUP.recipe").
ParseResult LoadRecipe(const std::filesystem::path& file);

}  // namespace synth
