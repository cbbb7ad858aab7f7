/*
 * Turns picture names into SDL textures and sizes. Pixels set from memory are looked up first;
 * otherwise Find resolves the name to an SVG or PNG once and remembers the outcome, and Texture
 * makes a raster for the wanted scale and keeps it for later frames. SVGs get one raster per size
 * step, PNGs a single one. Texture returns null until SetRenderer has been given a renderer, and
 * Sweep both advances the frame count that dates each raster and frees those left idle.
 */
#include "engine/render/picture_library.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <map>

#include "engine/assets/asset_database.h"
#include "engine/core/log.h"
#include "engine/render/raster_edges.h"
#include "engine/render/svg_text.h"

namespace engine {

namespace {

constexpr int kMaxRasterSide = 4096;

// The declared size of an SVG document: absolute width and height, else the view box when
// neither is given. Anything else is left to the rasteriser's own reading.
// A declared side that can be rasterised: positive, and not absurdly large (or infinite).
bool IsPictureSide(float v) { return v > 0 && v <= PictureLibrary::kMaxNaturalSide; }

// Either attribute alone rules out the view box: both lengths must then be usable sides, or the
// result is empty and Find measures a raster instead.
std::optional<Vec2> DeclaredSvgSize(const std::string& svg) {
  auto tag = svg::SvgTag(svg);
  if (!tag) return std::nullopt;
  std::string width = svg::Attribute(*tag, "width"), height = svg::Attribute(*tag, "height");
  if (!width.empty() || !height.empty()) {
    float w = svg::Length(width), h = svg::Length(height);
    if (IsPictureSide(w) && IsPictureSide(h)) return Vec2{w, h};
    return std::nullopt;
  }
  auto box = svg::ViewBoxSize(*tag);
  if (box && IsPictureSide(box->x) && IsPictureSide(box->y)) return box;
  return std::nullopt;
}

// A width of 0 gives the document's natural size; the height of 0 lets it follow from the aspect
// ratio. The stream reads the string in place and the loader does not close it, hence the close
// here. The caller frees the surface.
SDL_Surface* RasteriseSvg(const std::string& svg, int width) {
  SDL_RWops* rw = SDL_RWFromConstMem(svg.data(), static_cast<int>(svg.size()));
  if (!rw) return nullptr;
  SDL_Surface* s = IMG_LoadSizedSVG_RW(rw, width, 0);
  SDL_RWclose(rw);
  return s;
}

// Whether every pixel of a fresh raster is opaque; a backdrop's cut last row and column are
// sealed first (see raster_edges.h).
bool Opaque(SDL_Surface* s, bool backdrop) {
  const SDL_PixelFormat* f = s->format;
  if (f->BytesPerPixel != 4) return false;
  if (f->Amask == 0) return true;
  // Alpha must fill one whole byte for the byte-wise check to work. With a shift of 24 it is byte
  // 3 of each pixel on a little-endian machine and byte 0 on a big-endian one. False can also mean
  // that the format was not examined.
  if (f->Amask != 0xFFu << f->Ashift || f->Ashift % 8 != 0 || SDL_MUSTLOCK(s)) return false;
  const RasterPixels pixels{static_cast<uint8_t*>(s->pixels), s->w, s->h, s->pitch, SDL_BYTEORDER == SDL_LIL_ENDIAN ? f->Ashift / 8 : 3 - f->Ashift / 8};
  return backdrop ? SealCutEdges(pixels) : AllOpaque(pixels);
}

}  // namespace

// What is known of one name, kept even when the lookup failed (usable stays false). It owns its
// textures, so it must be destroyed, or emptied through SetRenderer, while their renderer still
// exists.
struct PictureLibrary::Entry {
  struct Raster {
    SDL_Texture* texture = nullptr;
    int64_t lastUsed = 0;
    bool opaque = false;  // every pixel
  };
  bool usable = false;
  bool svg = false;
  bool backdrop = false;  // an SVG that paints a rectangle over its whole view box first
  std::filesystem::path file;
  std::string svgText;
  Vec2 natural;
  std::map<int, Raster> rasters;  // by bucket step (a PNG has one, at step 0)

  void DropTextures() {
    for (auto& [step, r] : rasters) SDL_DestroyTexture(r.texture);
    rasters.clear();
  }
  ~Entry() { DropTextures(); }
};

// Pixels set from memory, and the one streaming texture they are copied into when drawn.
struct PictureLibrary::Live {
  std::vector<uint8_t> rgba;
  int width = 0, height = 0;
  bool opaque = false;
  bool dirty = true;  // the texture is behind the pixels
  SDL_Texture* texture = nullptr;
  int textureWidth = 0, textureHeight = 0;
};

PictureLibrary::PictureLibrary(std::function<const AssetDatabase*()> assets) : assets_(std::move(assets)) {}

PictureLibrary::~PictureLibrary() {
  // Live has no destructor that frees its texture, unlike Entry, so it is done by hand here and in
  // ClearPixels.
  for (auto& [name, live] : live_) DropLiveTexture(*live);
}

bool PictureLibrary::SetPixels(const std::string& picture, const uint8_t* rgba, int width, int height) {
  if (!rgba || width <= 0 || height <= 0 || width > kMaxRasterSide || height > kMaxRasterSide) return false;
  auto& slot = live_[picture];
  if (!slot) slot = std::make_unique<Live>();
  Live& live = *slot;
  const size_t bytes = static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
  // The bytes are copied, so the caller may reuse its buffer at once. Rows are packed with no
  // padding, which the upload in LiveTexture relies on for its pitch of width * 4.
  live.rgba.assign(rgba, rgba + bytes);
  live.width = width;
  live.height = height;
  live.opaque = true;
  for (size_t i = 3; i < bytes && live.opaque; i += 4) live.opaque = live.rgba[i] == 255;
  live.dirty = true;
  return true;
}

void PictureLibrary::ClearPixels(const std::string& picture) {
  auto it = live_.find(picture);
  if (it == live_.end()) return;
  DropLiveTexture(*it->second);
  live_.erase(it);
}

// The returned pointer holds until ClearPixels is called for this name; SetPixels on the same name
// changes the bytes and size behind it.
const std::vector<uint8_t>* PictureLibrary::Pixels(const std::string& picture, int* width, int* height) const {
  auto it = live_.find(picture);
  if (it == live_.end()) return nullptr;
  if (width) *width = it->second->width;
  if (height) *height = it->second->height;
  return &it->second->rgba;
}

void PictureLibrary::DropLiveTexture(Live& live) {
  if (!live.texture) return;
  // Taken out of the set before it is destroyed, so the set never holds a dead texture. Marking
  // the pixels dirty makes the next texture get a full upload.
  liveTextures_.erase(live.texture);
  SDL_DestroyTexture(live.texture);
  live.texture = nullptr;
  live.dirty = true;
}

SDL_Texture* PictureLibrary::LiveTexture(Live& live, bool* opaque) {
  if (live.texture && (live.textureWidth != live.width || live.textureHeight != live.height)) DropLiveTexture(live);
  if (!live.texture) {
    // RGBA32 means the bytes R, G, B, A in memory order on either endianness, which matches the
    // `rgba` array.
    live.texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING, live.width, live.height);
    if (!live.texture) {
      log::Once(log::Level::Warning, "render.live", std::string("render: cannot make a texture for pixels: ") + SDL_GetError());
      return nullptr;
    }
    SDL_SetTextureBlendMode(live.texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(live.texture, SDL_ScaleModeLinear);
    live.textureWidth = live.width;
    live.textureHeight = live.height;
    liveTextures_.insert(live.texture);
    live.dirty = true;
  }
  // One upload per new frame, however often it is drawn.
  if (live.dirty) {
    SDL_UpdateTexture(live.texture, nullptr, live.rgba.data(), live.width * 4);
    live.dirty = false;
  }
  if (opaque) *opaque = live.opaque;
  return live.texture;
}

PictureLibrary::Entry* PictureLibrary::Find(const std::string& picture) {
  auto it = entries_.find(picture);
  if (it != entries_.end()) return it->second->usable ? it->second.get() : nullptr;
  auto entry = std::make_unique<Entry>();
  Entry* e = entry.get();
  // Stored before anything can fail, so a missing or broken picture costs one lookup and later
  // calls return null at once. The map holds pointers, so `e` stays valid when other names are
  // added.
  entries_[picture] = std::move(entry);

  const AssetDatabase* db = assets_ ? assets_() : nullptr;
  auto file = db ? db->Resolve(picture, {".svg", ".png"}) : std::nullopt;
  if (!file) {
    log::Once(log::Level::Warning, "render.picture." + picture,
              "render: missing picture \"" + picture + "\" (no .svg or .png under the asset roots)");
    return nullptr;
  }
  e->file = *file;
  std::string ext = file->extension().string();
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  e->svg = ext == ".svg";
  auto unreadable = [&](const std::string& why) -> Entry* {
    log::Once(log::Level::Warning, "render.picture." + picture,
              "render: cannot read picture " + file->string() + (why.empty() ? "" : ": " + why));
    return nullptr;
  };
  if (e->svg) {
    auto text = AssetDatabase::ReadText(*file);
    if (!text) return unreadable("");
    e->svgText = std::move(*text);
    if (svg::SvgTagAt(e->svgText) == std::string::npos) return unreadable("not an SVG document");
    auto declared = DeclaredSvgSize(e->svgText);
    if (!declared) {
      // Sizes the rasteriser understands but we do not: ask it for the natural raster.
      SDL_Surface* s = RasteriseSvg(e->svgText, 0);
      if (!s) return unreadable("not an SVG document");
      declared = Vec2{static_cast<float>(s->w), static_cast<float>(s->h)};
      SDL_FreeSurface(s);
    }
    e->natural = *declared;
    e->backdrop = svg::PaintsBackgroundFirst(e->svgText);
  } else {
    // The PNG is decoded here only to learn its size; Texture loads it again when it is first
    // drawn.
    SDL_Surface* s = IMG_Load(file->string().c_str());
    if (!s) return unreadable(SDL_GetError());
    e->natural = {static_cast<float>(s->w), static_cast<float>(s->h)};
    SDL_FreeSurface(s);
  }
  e->usable = true;
  return e;
}

std::optional<Vec2> PictureLibrary::NaturalSize(const std::string& picture) {
  if (auto live = live_.find(picture); live != live_.end()) {
    // Pixels set from memory fill the picture's own size; a name without an asset (looked up
    // without a warning: it need not have one) takes the pixels' size.
    const AssetDatabase* db = assets_ ? assets_() : nullptr;
    const bool asset = entries_.count(picture) != 0 || (db && db->Resolve(picture, {".svg", ".png"}));
    // An asset that turns out to be unreadable gives null here, and the size of the pixels is used
    // instead.
    if (Entry* e = asset ? Find(picture) : nullptr) return e->natural;
    return Vec2{static_cast<float>(live->second->width), static_cast<float>(live->second->height)};
  }
  Entry* e = Find(picture);
  return e ? std::optional<Vec2>(e->natural) : std::nullopt;
}

std::optional<Vec2> PictureLibrary::NaturalWorldSize(const std::string& picture) {
  auto px = NaturalSize(picture);
  return px ? std::optional<Vec2>(*px / kPixelsPerUnit) : std::nullopt;
}

// Rounds up to the next quarter of a doubling, so small zoom changes share a raster that is shrunk
// rather than enlarged: 1.5 becomes 2^0.75, about 1.68. The small subtraction stops float error
// from pushing an exact step, such as 1, up to the next. The negated test also catches NaN.
float PictureLibrary::BucketScale(float scale) {
  if (!(scale > 0)) return 1.0f / 64.0f;
  // Past this every raster is capped at the largest texture anyway; an infinite scale (a size
  // that overflowed) would otherwise never come down to a raster size.
  scale = std::min(scale, kMaxBucketScale);
  float steps = std::ceil(std::log2(scale) * 4.0f - 1e-3f);
  return std::exp2(steps / 4.0f);
}

SDL_Texture* PictureLibrary::Texture(const std::string& picture, float scale, bool* opaque) {
  if (opaque) *opaque = false;
  if (!renderer_) return nullptr;
  if (auto live = live_.find(picture); live != live_.end()) return LiveTexture(*live->second, opaque);
  Entry* e = Find(picture);
  if (!e) return nullptr;
  int step = 0;
  float bucket = 1;
  if (e->svg) {
    // Never larger than a texture may be: bigger zooms stretch the largest raster.
    bucket = BucketScale(scale);
    // A side of 3000 at scale 2 would need 6000 pixels, so the bucket drops by quarter steps to
    // about 1.19, giving 3568 pixels and step 1. Rounding to a whole step absorbs the error of the
    // repeated divisions.
    const float side = std::max(e->natural.x, e->natural.y);
    while (bucket > 1.0f / 64.0f && side * bucket > kMaxRasterSide) bucket /= std::exp2(0.25f);
    step = static_cast<int>(std::lround(std::log2(bucket) * 4.0f));
  }
  // This adds an empty raster when the step is new, so each failure below must erase it again; the
  // next call then makes a fresh attempt. Hits also renew lastUsed, which keeps the raster from
  // Sweep.
  auto& raster = e->rasters[step];
  raster.lastUsed = frame_;
  if (raster.texture) {
    if (opaque) *opaque = raster.opaque;
    return raster.texture;
  }

  SDL_Surface* surface = nullptr;
  if (e->svg) {
    int width = std::max(1, static_cast<int>(std::ceil(e->natural.x * bucket)));
    surface = RasteriseSvg(e->svgText, width);
  } else {
    surface = IMG_Load(e->file.string().c_str());
  }
  if (!surface) {
    log::Once(log::Level::Warning, "render.raster." + picture, "render: cannot rasterise picture " + e->file.string());
    e->rasters.erase(step);
    return nullptr;
  }
  // Must come before the texture is made, since sealing a backdrop's edges changes the surface's
  // pixels.
  raster.opaque = Opaque(surface, e->backdrop);
  raster.texture = SDL_CreateTextureFromSurface(renderer_, surface);
  SDL_FreeSurface(surface);
  if (!raster.texture) {
    log::Once(log::Level::Warning, "render.raster." + picture,
              std::string("render: cannot make a texture of ") + e->file.string() + ": " + SDL_GetError());
    e->rasters.erase(step);
    return nullptr;
  }
  SDL_SetTextureBlendMode(raster.texture, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(raster.texture, SDL_ScaleModeLinear);
  // Counts rasters made, not rasters held: freeing them in Sweep does not lower it.
  ++rasters_;
  if (opaque) *opaque = raster.opaque;
  return raster.texture;
}

// Textures belong to the renderer that made them, so all are dropped here, while the old renderer
// must still exist. Sizes, SVG text and live pixels stay, and textures are made again on demand.
void PictureLibrary::SetRenderer(SDL_Renderer* renderer) {
  if (renderer == renderer_) return;
  for (auto& [path, e] : entries_) e->DropTextures();
  for (auto& [name, live] : live_) DropLiveTexture(*live);
  renderer_ = renderer;
}

void PictureLibrary::Sweep(int maxIdleFrames) {
  ++frame_;
  for (auto& [path, e] : entries_) {
    for (auto it = e->rasters.begin(); it != e->rasters.end();) {
      // With maxIdleFrames 2, a raster last used at frame 10 survives frame 12 and goes at 13.
      // Only rasters of assets are swept; live textures stay until their pixels are cleared, their
      // size changes or the renderer does.
      if (frame_ - it->second.lastUsed > maxIdleFrames) {
        SDL_DestroyTexture(it->second.texture);
        it = e->rasters.erase(it);
      } else {
        ++it;
      }
    }
  }
}

}  // namespace engine
