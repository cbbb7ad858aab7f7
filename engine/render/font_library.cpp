/*
 * Chooses one font face for a whole string, then measures or renders the string with SDL_ttf. The
 * constructor opens a fallback face; Choose returns it when it covers the text and otherwise looks
 * for a face with better coverage, remembering the answer per string. Faces are shared by all
 * sizes and styles, so Prepare has to run on the chosen face before it measures or renders.
 * Without a fallback, Choose returns null and the public calls give empty results.
 */
#include "engine/render/font_library.h"

#include <SDL.h>
#include <SDL_ttf.h>
#if defined(__EMSCRIPTEN__)
#include "engine/render/web_fonts.h"
#else
#include <fontconfig/fontconfig.h>
#endif

#include <algorithm>
#include <cstdlib>
#include <unordered_map>
#include <vector>

#include "engine/core/log.h"

#if defined(__SANITIZE_ADDRESS__)
// fontconfig leaks a few bytes while it parses its own configuration files (a stack the leak
// checker cannot walk, fontconfig has no frame pointers); that is not ours to free, so keep it
// out of the leak report of every program that sets text. The same goes for the D-Bus buffer
// SDL's video start leaves behind on a real display.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\nleak:libdbus-1.so\n"; }
#endif

namespace engine {

namespace {

// Limits the `chosen` and `measured` maps separately. A full map is emptied as a whole before the
// next entry goes in.
constexpr size_t kMaxCachedStrings = 4096;

// Code points that need a glyph (controls such as line breaks do not).
std::vector<uint32_t> CodePoints(std::string_view s) {
  std::vector<uint32_t> out;
  for (size_t i = 0; i < s.size();) {
    auto b = static_cast<unsigned char>(s[i]);
    // The lead byte tells how many continuation bytes follow. 0xE5 has the top bits 1110, so two
    // follow; -1 marks a byte that cannot start a character.
    int extra = b < 0x80 ? 0 : (b >> 5) == 0x6 ? 1 : (b >> 4) == 0xE ? 2 : (b >> 3) == 0x1E ? 3 : -1;
    // The second test catches a sequence cut off by the end of the string, before the loop below
    // would read past it.
    if (extra < 0 || s.size() - i <= static_cast<size_t>(extra)) {
      ++i;  // a stray byte; the font renders its replacement
      continue;
    }
    // The mask keeps the payload bits of the lead byte. For E5 85 B3 it leaves 5, and the two
    // continuation bytes then build 0x145 and 0x5173.
    uint32_t cp = extra == 0 ? b : b & (0x3F >> extra);
    bool valid = true;
    for (int k = 1; k <= extra; ++k) {
      auto c = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
      if ((c & 0xC0) != 0x80) valid = false;
      cp = (cp << 6) | (c & 0x3F);
    }
    // After a malformed sequence just one byte is skipped, so a good character that begins inside
    // it is still found.
    i += valid ? static_cast<size_t>(extra) + 1 : 1;
    if (valid && cp >= 0x20 && cp != 0x7F) out.push_back(cp);
  }
  return out;
}

}  // namespace

// `faces` owns the open fonts, while `fallback` and `chosen` point into it. Faces are not removed
// before destruction, and each sits behind a unique_ptr, so those pointers survive growth of the
// vector.
struct FontLibrary::Impl {
  struct Face {
    std::string file;
    int index = 0;
    TTF_Font* font = nullptr;
#if !defined(__EMSCRIPTEN__)
    FcCharSet* charset = nullptr;  // in the browser, coverage is asked of the font itself
#endif
    int size = 0;
    int style = TTF_STYLE_NORMAL;
    ~Face() {
      if (font) TTF_CloseFont(font);
#if !defined(__EMSCRIPTEN__)
      if (charset) FcCharSetDestroy(charset);
#endif
    }
  };

  bool ttf = false;
  std::vector<std::unique_ptr<Face>> faces;
  Face* fallback = nullptr;
  std::unordered_map<std::string, Face*> chosen;
  std::unordered_map<std::string, Vec2> measured;

  Impl() {
    ttf = TTF_Init() == 0;
    if (!ttf) {
      log::Once(log::Level::Error, "render.fonts", std::string("render: cannot start SDL_ttf: ") + TTF_GetError());
      return;
    }
#if defined(__EMSCRIPTEN__)
    // The browser has no installed fonts: the packaged ones, in order of preference.
    const char* dir = std::getenv("LR_FONTS");
    // The loop goes on after the fallback is found, because the browser branch of Choose picks
    // among faces that are already open.
    for (const char* file : kWebFontFiles)
      if (Face* f = OpenFile(std::string(dir && *dir ? dir : kWebFontDir) + "/" + file, 0); f && !fallback) fallback = f;
#else
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>("sans-serif"));
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result;
    if (FcFontSet* set = FcFontSort(nullptr, pattern, FcFalse, nullptr, &result)) {
      // Stops at the first font in fontconfig's order that SDL_ttf can open.
      for (int i = 0; i < set->nfont && !fallback; ++i) fallback = Open(set->fonts[i]);
      FcFontSetDestroy(set);
    }
    FcPatternDestroy(pattern);
#endif
    if (!fallback) log::Once(log::Level::Error, "render.fonts", "render: no installed font can be opened; text will not show");
  }

  ~Impl() {
    // Fonts must be closed while SDL_ttf is still running, so this comes before TTF_Quit.
    faces.clear();
    if (ttf) TTF_Quit();
  }

  // Returns the face already open for this path and index, or opens it at size 16. The index tells
  // apart the fonts inside one collection file. Null means SDL_ttf could not open it, and nothing
  // is stored.
  Face* OpenFile(const std::string& path, int index) {
    for (auto& f : faces)
      if (f->file == path && f->index == index) return f.get();
    TTF_Font* ttfFont = TTF_OpenFontIndex(path.c_str(), 16, index);
    if (!ttfFont) return nullptr;
    auto face = std::make_unique<Face>();
    face->file = path;
    face->index = index;
    face->font = ttfFont;
    face->size = 16;
    faces.push_back(std::move(face));
    return faces.back().get();
  }

#if !defined(__EMSCRIPTEN__)
  Face* Open(FcPattern* font) {
    FcChar8* file = nullptr;
    int index = 0;
    FcCharSet* charset = nullptr;
    if (FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch) return nullptr;
    FcPatternGetInteger(font, FC_INDEX, 0, &index);
    Face* face = OpenFile(reinterpret_cast<const char*>(file), index);
    // The file name and character set belong to the pattern, which goes away with its font set.
    // The path is copied by OpenFile, and the set gets its own reference here, released in ~Face.
    if (face && !face->charset && FcPatternGetCharSet(font, FC_CHARSET, 0, &charset) == FcResultMatch)
      face->charset = FcCharSetCopy(charset);
    return face;
  }
#endif

  // Repeated characters count each time, as they do in the `need` of Choose, so equality means
  // full coverage.
  static int Covered(const Face* f, const std::vector<uint32_t>& cps) {
    int n = 0;
    for (uint32_t cp : cps)
#if defined(__EMSCRIPTEN__)
      if (TTF_GlyphIsProvided32(f->font, cp)) ++n;
#else
      if (f->charset ? FcCharSetHasChar(f->charset, cp) : TTF_GlyphIsProvided32(f->font, cp)) ++n;
#endif
    return n;
  }

  Face* Choose(std::string_view text) {
    if (!fallback) return nullptr;
    std::vector<uint32_t> cps = CodePoints(text);
    const int need = static_cast<int>(cps.size());
    // Text the fallback covers, empty text included, returns here without taking a cache entry.
    if (Covered(fallback, cps) == need) return fallback;
    std::string key(text);
    if (auto it = chosen.find(key); it != chosen.end()) return it->second;
    if (chosen.size() >= kMaxCachedStrings) chosen.clear();
#if defined(__EMSCRIPTEN__)
    Face* best = fallback;
    int bestCount = Covered(fallback, cps);
    for (auto& f : faces)
      if (int count = Covered(f.get(), cps); count > bestCount) {
        best = f.get();
        bestCount = count;
      }
#else
    // Adding the wanted characters to the pattern lets fontconfig rank fonts with their coverage
    // in mind. The order is still a preference, so the loop below counts for itself.
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>("sans-serif"));
    FcCharSet* wanted = FcCharSetCreate();
    for (uint32_t cp : cps) FcCharSetAddChar(wanted, cp);
    FcPatternAddCharSet(pattern, FC_CHARSET, wanted);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result;
    Face* best = fallback;
    int bestCount = Covered(fallback, cps);
    if (FcFontSet* set = FcFontSort(nullptr, pattern, FcFalse, nullptr, &result)) {
      // Ends at the first font with full coverage; otherwise the best partial one is kept.
      for (int i = 0; i < set->nfont && bestCount < need; ++i) {
        FcCharSet* cs = nullptr;
        if (FcPatternGetCharSet(set->fonts[i], FC_CHARSET, 0, &cs) != FcResultMatch) continue;
        int count = 0;
        for (uint32_t cp : cps) count += FcCharSetHasChar(cs, cp) ? 1 : 0;
        // Coverage is judged from the pattern alone, so a font is opened only if it beats the best
        // so far. On a tie the earlier one stays.
        if (count <= bestCount) continue;
        if (Face* f = Open(set->fonts[i])) {
          best = f;
          bestCount = count;
        }
      }
      FcFontSetDestroy(set);
    }
    FcCharSetDestroy(wanted);
    FcPatternDestroy(pattern);
#endif
    chosen[key] = best;
    return best;
  }

  // Face remembers its current size and style because changing them makes SDL_ttf drop its cached
  // glyphs; repeated calls with the same values cost nothing.
  static void Prepare(Face* f, int pixelSize, bool bold) {
    pixelSize = std::clamp(pixelSize, 1, 1024);
    if (f->size != pixelSize) {
      TTF_SetFontSize(f->font, pixelSize);
      f->size = pixelSize;
    }
    int style = bold ? TTF_STYLE_BOLD : TTF_STYLE_NORMAL;
    if (f->style != style) {
      TTF_SetFontStyle(f->font, style);
      f->style = style;
    }
  }
};

FontLibrary::FontLibrary() : impl_(std::make_unique<Impl>()) {}
FontLibrary::~FontLibrary() = default;

bool FontLibrary::ok() const { return impl_->fallback != nullptr; }

std::string FontLibrary::FontFileFor(std::string_view text) {
  Impl::Face* f = impl_->Choose(text);
  return f ? f->file : std::string();
}

bool FontLibrary::HasAllGlyphs(std::string_view text) {
  Impl::Face* f = impl_->Choose(text);
  if (!f) return false;
  // Asks the opened font itself, whereas Choose may have relied on fontconfig's character set.
  for (uint32_t cp : CodePoints(text))
    if (!TTF_GlyphIsProvided32(f->font, cp)) return false;
  return true;
}

SDL_Surface* FontLibrary::Render(std::string_view text, int pixelSize, float maxWidth, bool bold, TextAlign align) {
  if (text.empty()) return nullptr;
  Impl::Face* f = impl_->Choose(text);
  if (!f) return nullptr;
  Impl::Prepare(f, pixelSize, bold);
  TTF_SetFontWrappedAlign(f->font, align == TextAlign::Left    ? TTF_WRAPPED_ALIGN_LEFT
                                   : align == TextAlign::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                               : TTF_WRAPPED_ALIGN_CENTER);
  // SDL_ttf needs a terminated string, which a string_view does not promise.
  std::string s(text);
  // A width of 0 tells SDL_ttf to break at newlines only, so a positive width below 1 is raised to
  // 1 instead of being truncated to 0.
  Uint32 wrap = maxWidth > 0 ? static_cast<Uint32>(std::clamp(maxWidth, 1.0f, 1048576.0f)) : 0;
  return TTF_RenderUTF8_Blended_Wrapped(f->font, s.c_str(), SDL_Color{255, 255, 255, 255}, wrap);
}

Vec2 FontLibrary::MeasureText(std::string_view text, int pixelSize, float maxWidth, bool bold) {
  if (text.empty()) return {};
  Impl::Face* f = impl_->Choose(text);
  if (!f) return {};
  // A single unwrapped line can be sized without drawing it, so it skips the cache.
  if (maxWidth <= 0 && text.find('\n') == std::string_view::npos) {
    Impl::Prepare(f, pixelSize, bold);
    int w = 0, h = 0;
    std::string s(text);
    if (TTF_SizeUTF8(f->font, s.c_str(), &w, &h) != 0) return {};
    return {static_cast<float>(w), static_cast<float>(h)};
  }
  // Wrapped or several lines: measure exactly what rendering makes.
  std::string key = std::string(text) + '\x1f' + std::to_string(pixelSize) + '\x1f' + std::to_string(maxWidth) +
                    (bold ? "b" : "");
  if (auto it = impl_->measured.find(key); it != impl_->measured.end()) return it->second;
  if (impl_->measured.size() >= kMaxCachedStrings) impl_->measured.clear();
  Vec2 size;
  if (SDL_Surface* s = Render(text, pixelSize, maxWidth, bold)) {
    size = {static_cast<float>(s->w), static_cast<float>(s->h)};
    SDL_FreeSurface(s);
  }
  // A failed render is stored as well, and is not tried again until the map is emptied.
  impl_->measured[key] = size;
  return size;
}

}  // namespace engine
