// Fonts for text drawn in the world and in the UI. Each string is set in one installed font that
// has every glyph it needs (found through fontconfig; the browser build has none and uses the fonts
// it packages, web_fonts.h), so "关卡 7" shows Chinese glyphs even when the default sans-serif font
// is Latin only. Sizes are pixel em sizes.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/core/math.h"
#include "engine/render/draw_list.h"

struct SDL_Surface;

namespace engine {

class FontLibrary {
 public:
  FontLibrary();
  ~FontLibrary();
  FontLibrary(const FontLibrary&) = delete;
  FontLibrary& operator=(const FontLibrary&) = delete;

  // False when no usable font was found (the reason is logged once); text then draws nothing.
  bool ok() const;

  // Size in pixels of the block `Render` makes: the widest line by the line count's height.
  // `maxWidth` > 0 wraps lines at word boundaries at that many pixels.
  Vec2 MeasureText(std::string_view text, int pixelSize, float maxWidth = 0, bool bold = false);

  // The font file a string is set in: the first installed font (in fontconfig's order of
  // preference for sans-serif) that has all of its glyphs, else the one with the most.
  std::string FontFileFor(std::string_view text);
  // Whether that font has a glyph for every character of `text`.
  bool HasAllGlyphs(std::string_view text);

  // White text on a transparent surface (the caller tints and frees it); null for empty text.
  SDL_Surface* Render(std::string_view text, int pixelSize, float maxWidth = 0, bool bold = false,
                      TextAlign align = TextAlign::Center);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
