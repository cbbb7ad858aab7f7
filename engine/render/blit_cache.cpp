/*
 * Keeps pixels derived from textures between frames, in two caches that share the key, the source
 * numbering and the read-back. BlitCache::Find notes each request and, when it repeats soon
 * enough, has Make stretch the part, tint it on the CPU, sort its rows by opacity and upload the
 * result. TexelCache::Find reads a whole texture back at the first request and hands out the
 * pixels in memory. Each cache ages its entries by its own frame counter, so its EndFrame must run
 * once per drawn frame, and what Find returned may be gone after it.
 */
#include "engine/render/blit_cache.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <unordered_map>
#include <vector>

namespace engine {

namespace {

// Tells textures apart that come to live at the address of a freed one: each source gets a
// number of its own, kept as its user data.
uintptr_t SourceToken(SDL_Texture* texture) {
  // Numbers start at 1, because null user data means that none was given yet. Nothing else may use
  // that slot of these textures, as any value found there is taken for the number.
  static std::atomic<uintptr_t> next{0};
  void* data = SDL_GetTextureUserData(texture);
  if (!data) {
    data = reinterpret_cast<void*>(++next);
    SDL_SetTextureUserData(texture, data);
  }
  return reinterpret_cast<uintptr_t>(data);
}

// Part `source` of `texture` stretched to width x height exactly as a scaled copy would stretch
// it, nothing blended or tinted, read back as ARGB8888 into `out` (width x height long).
bool ReadBack(SDL_Renderer* renderer, SDL_Texture* texture, TexelRect source, int width, int height, Uint32 format,
              std::vector<Uint32>& out) {
  SDL_Texture* stretched = SDL_CreateTexture(renderer, format, SDL_TEXTUREACCESS_TARGET, width, height);
  if (!stretched) return false;
  // Modulation and blending belong to the texture and would alter the copied pixels, so they are
  // saved, neutralised and put back whether or not the read succeeds.
  SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
  Uint8 r = 255, g = 255, b = 255, a = 255;
  SDL_GetTextureBlendMode(texture, &blend);
  SDL_GetTextureColorMod(texture, &r, &g, &b);
  SDL_GetTextureAlphaMod(texture, &a);
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
  SDL_SetTextureColorMod(texture, 255, 255, 255);
  SDL_SetTextureAlphaMod(texture, 255);
  // Put back afterwards, so a lookup in the middle of a frame does not redirect the drawing that
  // follows.
  SDL_Texture* previous = SDL_GetRenderTarget(renderer);
  bool read = false;
  if (SDL_SetRenderTarget(renderer, stretched) == 0) {
    SDL_Rect from{source.x, source.y, source.w, source.h};
    // Without blending the copy overwrites the whole target, alpha included, so the new texture
    // needs no clear first.
    read = SDL_RenderCopy(renderer, texture, &from, nullptr) == 0 &&
           SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, out.data(), width * 4) == 0;
    SDL_SetRenderTarget(renderer, previous);
  }
  SDL_SetTextureBlendMode(texture, blend);
  SDL_SetTextureColorMod(texture, r, g, b);
  SDL_SetTextureAlphaMod(texture, a);
  SDL_DestroyTexture(stretched);
  return read;
}

struct Key {
  SDL_Texture* texture = nullptr;
  uintptr_t token = 0;
  TexelRect source;
  int width = 0, height = 0;
  Tint tint;
  bool operator==(const Key&) const = default;
};

struct KeyHash {
  size_t operator()(const Key& k) const {
    // Mixed in 64 bits whatever the width of size_t (32 bits in the browser build).
    uint64_t h = std::hash<const void*>()(k.texture) ^ (uint64_t{k.token} * 0x9e3779b97f4a7c15ull);
    const unsigned tint =
        unsigned{k.tint.r} | unsigned{k.tint.g} << 8 | unsigned{k.tint.b} << 16 | unsigned{k.tint.a} << 24;
    for (unsigned v : {static_cast<unsigned>(k.source.x), static_cast<unsigned>(k.source.y),
                       static_cast<unsigned>(k.source.w), static_cast<unsigned>(k.source.h),
                       static_cast<unsigned>(k.width), static_cast<unsigned>(k.height), tint})
      h = (h ^ v) * 0x100000001b3ull;
    // Folds the upper half in, which a 32-bit size_t would otherwise cut off.
    return static_cast<size_t>(h ^ (h >> 32));
  }
};

// An entry with neither a copy nor the useless mark is waiting: it was not asked for again soon
// enough, or the cache was full.
struct Entry {
  SDL_Texture* copy = nullptr;
  std::vector<RowRun> rows;
  bool useless = false;  // made once and not worth keeping (or could not be made)
  int64_t lastUsed = 0;
};

}  // namespace

// `pixels` is the summed size of the entries that hold a copy: Make adds to it and Free subtracts.
struct BlitCache::Impl {
  SDL_Renderer* renderer;
  std::unordered_map<Key, Entry, KeyHash> entries;
  int64_t frame = 0;
  int64_t pixels = 0;

  void Make(const Key& key, Entry& e);
  void Free(const Key& key, Entry& e) {
    if (!e.copy) return;
    SDL_DestroyTexture(e.copy);
    e.copy = nullptr;
    pixels -= int64_t{key.width} * key.height;
  }
};

BlitCache::BlitCache(SDL_Renderer* renderer) : impl_(std::make_unique<Impl>()) { impl_->renderer = renderer; }

BlitCache::~BlitCache() {
  // Entries do not free their textures themselves. The renderer must still exist here, since
  // destroying it destroys its textures too.
  for (auto& [key, e] : impl_->entries) impl_->Free(key, e);
}

int BlitCache::copyCount() const {
  int n = 0;
  for (const auto& [key, e] : impl_->entries) n += e.copy ? 1 : 0;
  return n;
}

BlitCache::Copy BlitCache::Find(SDL_Texture* texture, TexelRect source, int width, int height, Tint tint) {
  if (!texture || width <= 0 || height <= 0 || source.w <= 0 || source.h <= 0) return {};
  Key key{texture, SourceToken(texture), source, width, height, tint};
  auto [it, inserted] = impl_->entries.try_emplace(key);
  Entry& e = it->second;
  // Read before lastUsed is overwritten. A part last asked for in frame 10 qualifies in frame 10
  // or 11, but not in 12. The inserted test is needed because a new entry's lastUsed of 0 would
  // pass in the first two frames.
  const bool askedBefore = !inserted && e.lastUsed >= impl_->frame - 1;
  e.lastUsed = impl_->frame;
  if (!e.copy && !e.useless && askedBefore) impl_->Make(key, e);
  // The address of the rows stays good while other entries are added, because an unordered_map
  // does not move its elements.
  return {e.copy, e.copy ? &e.rows : nullptr};
}

void BlitCache::Impl::Make(const Key& key, Entry& e) {
  const int64_t size = int64_t{key.width} * key.height;
  // The limit is 8388608 pixels, so four copies of 1920 x 1080 (8294400) fit and a fifth has to
  // wait.
  if (pixels + size > kMaxPixels) return;  // asked again once others have been freed
  // Set before anything can fail, so each early return below leaves the mark and the costly
  // read-back is not tried again while the entry lives. It is cleared once a copy is stored.
  e.useless = true;
  Uint32 format = 0;
  if (SDL_QueryTexture(key.texture, &format, nullptr, nullptr, nullptr) != 0) return;
  SDL_ScaleMode scale = SDL_ScaleModeLinear;
  SDL_GetTextureScaleMode(key.texture, &scale);
  std::vector<Uint32> argb(static_cast<size_t>(size));
  if (!ReadBack(renderer, key.texture, key.source, key.width, key.height, format, argb)) return;

  const Tint t = key.tint;
  const bool tinted = t != Tint{};
  if (tinted) {
    // Modulation as the blitter does it, channel x modulation / 255.
    for (Uint32& p : argb) {
      // The division rounds down: 200 * 128 / 255 gives 100.
      Uint32 a = (p >> 24) * t.a / 255, r = ((p >> 16) & 0xff) * t.r / 255;
      Uint32 g = ((p >> 8) & 0xff) * t.g / 255, b = (p & 0xff) * t.b / 255;
      p = a << 24 | r << 16 | g << 8 | b;
    }
  }
  std::vector<RowRun> rows;
  for (int y = 0; y < key.height; ++y) {
    const Uint32* row = argb.data() + static_cast<size_t>(y) * static_cast<size_t>(key.width);
    const bool opaque = std::all_of(row, row + key.width, [](Uint32 p) { return (p >> 24) == 0xff; });
    // A new run starts where opacity changes, so the runs cover the rows without gaps. Five rows
    // with the first two opaque give {0, 2, true} and {2, 3, false}. The tint is already applied,
    // so a tint alpha below 255 leaves no opaque row.
    if (rows.empty() || rows.back().opaque != opaque) rows.push_back({y, 0, opaque});
    ++rows.back().count;
  }
  const bool scaled = key.width != key.source.w || key.height != key.source.h;
  // One run that is not opaque means there is no row to draw without blending, and nothing was
  // stretched or tinted either.
  if (!scaled && !tinted && rows.size() == 1 && !rows[0].opaque) return;

  SDL_Texture* copy =
      SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, key.width, key.height);
  if (!copy) return;
  if (SDL_UpdateTexture(copy, nullptr, argb.data(), key.width * 4) != 0) {
    SDL_DestroyTexture(copy);
    return;
  }
  SDL_SetTextureScaleMode(copy, scale);
  e.copy = copy;
  e.rows = std::move(rows);
  e.useless = false;
  pixels += size;
}

void BlitCache::EndFrame() {
  ++impl_->frame;
  for (auto it = impl_->entries.begin(); it != impl_->entries.end();) {
    // An entry last used in frame 100 goes when the counter reaches 161. Its texture has to be
    // freed before the erase, while the key that gives its size still exists.
    if (impl_->frame - it->second.lastUsed > kIdleFrames) {
      impl_->Free(it->first, it->second);
      it = impl_->entries.erase(it);
    } else {
      ++it;
    }
  }
}

struct TexelCache::Impl {
  SDL_Renderer* renderer;
  struct Entry {
    std::vector<Uint32> argb;
    Texels texels;
    bool readable = false;
    int64_t lastUsed = 0;
  };
  std::unordered_map<Key, Entry, KeyHash> entries;
  int64_t frame = 0;
};

TexelCache::TexelCache(SDL_Renderer* renderer) : impl_(std::make_unique<Impl>()) { impl_->renderer = renderer; }

// The pixels sit in vectors, so there are no SDL textures to destroy.
TexelCache::~TexelCache() = default;

const Texels* TexelCache::Find(SDL_Texture* texture) {
  if (!texture) return nullptr;
  // The whole texture is meant, so part, size and tint keep their defaults and there is one entry
  // per texture.
  Key key{texture, SourceToken(texture), {}, 0, 0, {}};
  auto [it, inserted] = impl_->entries.try_emplace(key);
  Impl::Entry& e = it->second;
  e.lastUsed = impl_->frame;
  // Tried once per entry: a failure is remembered as not readable, and later changes to the
  // texture do not show until the entry has been dropped.
  if (inserted) {
    Uint32 format = 0;
    int w = 0, h = 0;
    if (SDL_QueryTexture(texture, &format, nullptr, &w, &h) == 0 && w > 0 && h > 0) {
      e.argb.resize(static_cast<size_t>(w) * static_cast<size_t>(h));
      e.readable = ReadBack(impl_->renderer, texture, {0, 0, w, h}, w, h, format, e.argb);
      // Points into argb, which must not be resized after this.
      e.texels = {e.argb.data(), w, h};
    }
  }
  return e.readable ? &e.texels : nullptr;
}

void TexelCache::EndFrame() {
  ++impl_->frame;
  std::erase_if(impl_->entries, [&](const auto& kv) { return impl_->frame - kv.second.lastUsed > kIdleFrames; });
}

}  // namespace engine
