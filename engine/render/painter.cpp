/*
 * Draws sprites, lines, text and quads through SDL after mapping them to screen pixels. Unrotated
 * textured quads go out as rectangle copies; other shapes are built in mesh_, which Flush sends
 * and empties before the draw returns. BeginFrame just notes the background, which is painted by
 * the first draw that needs it or by FinishFrame, and EndFrame ages the caches. On a software
 * renderer, shortcuts may write straight into the frame's memory, so commands SDL has queued must
 * be flushed before such a write.
 */
#include "engine/render/painter.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "engine/render/blit_cache.h"
#include "engine/render/font_library.h"
#include "engine/render/picture_library.h"
#include "engine/render/triangle_spans.h"

namespace engine {

namespace {

constexpr int kTextIdleFrames = 120;
constexpr float kMaxTextPixels = 1024;   // bigger text is a stretched raster
// Bounds the wrap width so that the conversion to int in TextKey stays in range.
constexpr float kMaxWrapPixels = 1 << 20;

Uint8 Byte(float v) { return static_cast<Uint8>(std::lround(mathf::Clamp01(v) * 255.0f)); }

// Length of a unit step along one local axis after mapping, which is pixels per unit when `m`
// leads to the screen. It holds under rotation too.
float AxisLength(const Affine2& m, bool yAxis) {
  return yAxis ? std::sqrt(m.c * m.c + m.d * m.d) : std::sqrt(m.a * m.a + m.b * m.b);
}

// Holds what changes the raster; colour is left out because it is applied as a tint when drawing.
// The separators keep "a1" at size 2 apart from "a" at size 12.
std::string TextKey(const TextDraw& t, int pixelSize, float wrap) {
  std::string key = t.text;
  key += '\x1f';
  key += std::to_string(pixelSize);
  key += '\x1f';
  key += std::to_string(static_cast<int>(wrap));
  key += t.bold ? 'b' : 'n';
  key += static_cast<char>('0' + static_cast<int>(t.align));
  return key;
}

}  // namespace

// Scratch lists that are cleared and refilled by successive draws, so their storage is reused.
struct Painter::VertexBuffer {
  std::vector<SDL_Vertex> vertices;
  std::vector<SDL_Rect> rows;
};

Painter::Painter(SDL_Renderer* renderer, PictureLibrary& pictures, std::function<FontLibrary&()> fonts)
    : renderer_(renderer), pictures_(pictures), fonts_(std::move(fonts)), sdlVertices_(std::make_unique<VertexBuffer>()) {
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  SDL_RendererInfo info;
  software_ = SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
  if (software_) {
    // The software renderer truncates triangle corners to whole pixels, so half a pixel is added
    // to round them: 10.6 becomes 11.1 and lands on 11, while 10.4 becomes 10.9 and lands on 10.
    vertexBias_ = 0.5f;
    blits_ = std::make_unique<BlitCache>(renderer_);
    texels_ = std::make_unique<TexelCache>(renderer_);
  }
}

// The renderer must still exist here, since destroying an SDL renderer frees the textures made
// from it.
Painter::~Painter() {
  for (auto& [key, t] : texts_) SDL_DestroyTexture(t.texture);
}

// Nothing is painted yet, which lets DrawCopyByRows skip the background wherever an opaque picture
// will replace it.
void Painter::BeginFrame(Color background) {
  background_ = background;
  pendingClear_ = true;
}

void Painter::ClearIfPending() {
  if (!pendingClear_) return;
  pendingClear_ = false;
  const Uint8 r = Byte(background_.r), g = Byte(background_.g), b = Byte(background_.b);
  if (shortcuts_) {
    // SDL fills with stores that bypass the cache, so the frame drawn over next comes back from
    // memory; an ordinary fill leaves it in the cache.
    if (const FramePixels frame = MemoryFrame(); frame.xrgb) {
      // Commands still in SDL's queue would otherwise run after this fill and draw over it out of
      // order.
      SDL_RenderFlush(renderer_);
      const uint32_t pixel = uint32_t{r} << 16 | uint32_t{g} << 8 | b;
      for (int y = 0; y < memoryFrame_->h; ++y)
        std::fill_n(frame.xrgb + static_cast<std::ptrdiff_t>(y) * frame.pitch, memoryFrame_->w, pixel);
      return;
    }
  }
  SDL_SetRenderDrawColor(renderer_, r, g, b, 255);
  SDL_RenderClear(renderer_);
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

// Gives a frame in which nothing was drawn its background.
void Painter::FinishFrame() { ClearIfPending(); }

void Painter::Draw(const DrawItem& item, const PixelView& view) {
  switch (item.kind) {
    case DrawItem::Kind::Sprite: DrawSprite(item.sprite, view); break;
    case DrawItem::Kind::Line: DrawLine(item.line, view); break;
    case DrawItem::Kind::Text: DrawText(item.text, view); break;
    case DrawItem::Kind::Quad: DrawQuad(item.quad, view); break;
  }
}

void Painter::EndFrame() {
  ++frame_;
  if (blits_) blits_->EndFrame();
  if (texels_) texels_->EndFrame();
  for (auto it = texts_.begin(); it != texts_.end();) {
    // Text last drawn in frame 10 survives until the counter reaches 131, the first time the
    // difference exceeds 120.
    if (frame_ - it->second.lastUsed > kTextIdleFrames) {
      SDL_DestroyTexture(it->second.texture);
      it = texts_.erase(it);
    } else {
      ++it;
    }
  }
}

// Sends the triangles in mesh_ with `texture`, or as plain colour when it is null. The mesh is
// emptied even when it had no triangles, so the next shape starts its indices from zero.
void Painter::Flush(SDL_Texture* texture) {
  if (!mesh_.indices.empty()) {
    ClearIfPending();
    auto& verts = sdlVertices_->vertices;
    verts.clear();
    for (const MeshVertex& v : mesh_.vertices)
      verts.push_back({{v.position.x + vertexBias_, v.position.y + vertexBias_},
                       {Byte(v.color.r), Byte(v.color.g), Byte(v.color.b), Byte(v.color.a)},
                       {v.uv.x, v.uv.y}});
    if (software_ && shortcuts_)
      DrawMeshShortcuts(texture);
    else
      DrawMeshTriangles(texture, mesh_.indices.data(), static_cast<int>(mesh_.indices.size()));
  }
  mesh_.Clear();
}

// The whole vertex list goes along even for a few triangles, because the indices count from its
// start.
void Painter::DrawMeshTriangles(SDL_Texture* texture, const int* indices, int count) {
  const auto& verts = sdlVertices_->vertices;
  SDL_RenderGeometry(renderer_, texture, verts.data(), static_cast<int>(verts.size()), indices, count);
}

namespace {

bool SameColour(const SDL_Color& a, const SDL_Color& b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

// Two triangles whose corners sit on two columns and two rows: the renderer may draw such a pair
// as one rectangle, with edges of its own, so it is left to the renderer. (It compares the
// positions as given, as this does.)
bool RectanglePair(const std::vector<SDL_Vertex>& verts, const int* six) {
  float xs[2], ys[2];
  int nx = 0, ny = 0;
  for (int i = 0; i < 6; ++i) {
    const SDL_FPoint& p = verts[static_cast<size_t>(six[i])].position;
    if (std::find(xs, xs + nx, p.x) == xs + nx) {
      // A third distinct column rules the pair out. An upright quad split as 0,1,2 and 0,2,3 has
      // two columns and two rows and passes; tilting it slightly already gives more.
      if (nx == 2) return false;
      xs[nx++] = p.x;
    }
    if (std::find(ys, ys + ny, p.y) == ys + ny) {
      if (ny == 2) return false;
      ys[ny++] = p.y;
    }
  }
  return true;
}

}  // namespace

// The rasteriser blends each plain-colour triangle through a scratch surface the size of its
// bounding box, and tests every pixel of a textured triangle's box through generic pixel code.
// Plain triangles filled as rows, and textured ones blended straight into the frame, change the
// same pixels far faster. Triangles stay in order, so overlapping ones blend as they did.
void Painter::DrawMeshShortcuts(SDL_Texture* texture) {
  const auto& verts = sdlVertices_->vertices;
  const auto& idx = mesh_.indices;
  const FramePixels frame = MemoryFrame();
  const Texels* texels = nullptr;
  if (texture) {
    // BlendTexturedTriangle does straight alpha into frame memory and nothing else, so a texture
    // with another blend mode, a live picture or a frame out of reach sends the whole mesh to the
    // renderer.
    SDL_BlendMode blend = SDL_BLENDMODE_NONE;
    if (frame.xrgb && !pictures_.IsLive(texture) && SDL_GetTextureBlendMode(texture, &blend) == 0 &&
        blend == SDL_BLENDMODE_BLEND)
      texels = texels_->Find(texture);
    if (!texels) {
      DrawMeshTriangles(texture, idx.data(), static_cast<int>(idx.size()));
      return;
    }
  }
  if (frame.xrgb) SDL_RenderFlush(renderer_);  // anything queued lands first
  int width = 0, height = 0;
  SDL_GetRendererOutputSize(renderer_, &width, &height);
  sdlIndices_.clear();
  spans_.clear();
  size_t spanVertex = 0;  // a vertex with the colour of the rows in spans_
  // Draws the triangles collected for SDL. The flush makes them land in the frame before the next
  // direct write, which would otherwise end up beneath them.
  auto flushSdl = [&] {
    if (sdlIndices_.empty()) return;
    DrawMeshTriangles(texture, sdlIndices_.data(), static_cast<int>(sdlIndices_.size()));
    sdlIndices_.clear();
    if (frame.xrgb) SDL_RenderFlush(renderer_);
  };
  // Rows collect in spans_ across triangles just when there is no frame memory. Each branch below
  // flushes the other kind before adding its own, so the two lists never hold waiting work
  // together and drawing order is kept.
  auto flushRows = [&] {
    if (!spans_.empty()) FillRows(spanVertex);
  };
  for (size_t t = 0; t + 2 < idx.size();) {
    // Looks at two triangles together when six indices remain, since handing the renderer half of
    // a rectangle pair could change its edges.
    const int n = t + 5 < idx.size() && RectanglePair(verts, &idx[t]) ? 6 : 3;
    const SDL_Vertex& a = verts[static_cast<size_t>(idx[t])];
    const SDL_Vertex& b = verts[static_cast<size_t>(idx[t + 1])];
    const SDL_Vertex& c = verts[static_cast<size_t>(idx[t + 2])];
    const Vec2 at[3] = {{a.position.x, a.position.y}, {b.position.x, b.position.y}, {c.position.x, c.position.y}};
    const Rgba8 colour{a.color.r, a.color.g, a.color.b, a.color.a};
    // The shortcuts take a single colour per triangle, so one with differing corner colours is
    // left to SDL to interpolate.
    if (n == 6 || !SameColour(a.color, b.color) || !SameColour(a.color, c.color)) {
      flushRows();
      sdlIndices_.insert(sdlIndices_.end(), idx.begin() + static_cast<long>(t), idx.begin() + static_cast<long>(t + n));
    } else if (texels) {
      flushSdl();
      const Vec2 uv[3] = {{a.tex_coord.x, a.tex_coord.y}, {b.tex_coord.x, b.tex_coord.y}, {c.tex_coord.x, c.tex_coord.y}};
      BlendTexturedTriangle(*texels, uv, frame, at, colour);
    } else if (frame.xrgb) {
      flushSdl();
      spans_.clear();
      AppendTriangleSpans(at[0], at[1], at[2], width, height, spans_);
      BlendSpans(spans_, frame, colour);
      spans_.clear();
    } else {
      flushSdl();
      // Waiting rows share one colour taken from spanVertex, so they must be filled before a
      // triangle of another colour adds its own.
      if (!spans_.empty() && !SameColour(verts[spanVertex].color, a.color)) flushRows();
      spanVertex = static_cast<size_t>(idx[t]);
      AppendTriangleSpans(at[0], at[1], at[2], width, height, spans_);
    }
    t += static_cast<size_t>(n);
  }
  flushRows();
  flushSdl();
}

// The frame, when drawing can go straight into its memory: the renderer draws to it, whole.
FramePixels Painter::MemoryFrame() const {
  if (!memoryFrame_ || SDL_GetRenderTarget(renderer_) || memoryFrame_->format->format != SDL_PIXELFORMAT_RGB888 ||
      SDL_MUSTLOCK(memoryFrame_) || SDL_RenderIsClipEnabled(renderer_))
    return {};
  SDL_Rect viewport;
  SDL_RenderGetViewport(renderer_, &viewport);
  if (viewport.x != 0 || viewport.y != 0) return {};
  const SDL_Rect& clip = memoryFrame_->clip_rect;
  // SDL gives the pitch in bytes and a pixel takes four, so a pitch of 2160 bytes becomes 540
  // pixels.
  return {static_cast<uint32_t*>(memoryFrame_->pixels), memoryFrame_->pitch / 4, clip.x, clip.y, clip.w, clip.h};
}

// Runs that touch end to end become one rectangle: neighbouring triangles never share a pixel,
// and rows of one colour blend the same in any order, so the pixels do not change. An opaque
// colour replaces what is under it, as blending it would, without the blending.
void Painter::FillRows(size_t colourVertex) {
  JoinSpans(spans_, spanScratch_);
  auto& rows = sdlVertices_->rows;
  rows.clear();
  for (const PixelSpan& s : spans_) rows.push_back({s.x, s.y, s.width, 1});
  spans_.clear();
  // The colour comes from the converted vertices, so it is the same rounded 8-bit value SDL would
  // get for the triangle itself.
  const SDL_Color c = sdlVertices_->vertices[colourVertex].color;
  SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
  if (c.a == 255) SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
  SDL_RenderFillRects(renderer_, rows.data(), static_cast<int>(rows.size()));
  // Blending is the mode set up in the constructor, and later translucent rows rely on finding it.
  if (c.a == 255) SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

void Painter::TexturedQuad(SDL_Texture* texture, const Affine2& m, Vec2 o, Vec2 size, Color color, TexCoords uv) {
  // The off-diagonal terms are near zero when the quad is upright or mirrored; a quarter turn
  // makes them large and takes the mesh path. BlitQuad returns true for a quad with nothing to
  // show as well, so false means it could not query the texture.
  if (std::abs(m.b) < 1e-4f && std::abs(m.c) < 1e-4f && BlitQuad(texture, m, o, size, color, uv)) return;
  // Picture coordinates grow downwards while the quad's local y grows upwards, so the corner at
  // the origin takes the bottom of the picture.
  int a = mesh_.AddVertex(m.Apply({o.x, o.y}), color, {uv.left, uv.bottom});
  int b = mesh_.AddVertex(m.Apply({o.x + size.x, o.y}), color, {uv.right, uv.bottom});
  int c = mesh_.AddVertex(m.Apply({o.x + size.x, o.y + size.y}), color, {uv.right, uv.top});
  int d = mesh_.AddVertex(m.Apply({o.x, o.y + size.y}), color, {uv.left, uv.top});
  mesh_.AddTriangle(a, b, c);
  mesh_.AddTriangle(a, c, d);
  Flush(texture);
}

// An unrotated quad is a plain (possibly mirrored) copy, which the software renderer draws far
// faster than two textured triangles.
Painter::Blit Painter::PlaceBlit(const Affine2& m, Vec2 o, Vec2 size, TexCoords uv) {
  Blit b;
  // Two opposite corners describe the whole rectangle because callers have already ruled out
  // rotation. Mirroring may swap them, hence the minimum and the absolute size.
  const Vec2 p0 = m.Apply(o), p1 = m.Apply(o + size);
  b.dst = {std::min(p0.x, p1.x), std::min(p0.y, p1.y), std::abs(p1.x - p0.x), std::abs(p1.y - p0.y)};
  // Mirrored when the quad's left edge lands right of its right edge, or its top below its bottom.
  int flip = SDL_FLIP_NONE;
  // A mirrored quad showing a mirrored part of the picture cancels out, so a flip is set just when
  // one of the two is reversed. Screen y grows downwards, so p1.y > p0.y means the quad is upside
  // down.
  if ((p1.x < p0.x) != (uv.right < uv.left)) flip |= SDL_FLIP_HORIZONTAL;
  if ((p1.y > p0.y) != (uv.bottom < uv.top)) flip |= SDL_FLIP_VERTICAL;
  b.flip = flip;
  // The software renderer truncates the rectangle; round its edges instead, as for triangles.
  auto edge = [](float v) { return static_cast<int>(std::lround(std::clamp(v, -1e6f, 1e6f))); };
  b.whole = {edge(b.dst.x), edge(b.dst.y), 0, 0};
  // The size comes from the rounded edges, not from rounding the width, so neighbours sharing an
  // edge meet without a gap. With x = 0.4 and width 10.2 the edges are 0 and 11, giving 11 pixels
  // where the rounded width would be 10.
  b.whole.w = edge(b.dst.x + b.dst.w) - b.whole.x;
  b.whole.h = edge(b.dst.y + b.dst.h) - b.whole.y;
  return b;
}

// Converts picture coordinates to whole texels: 0.25 to 0.75 of a 128-texel picture gives x = 32
// and width 64. Reversed coordinates still give a positive size, as PlaceBlit carries the
// mirroring in its flip.
SDL_Rect Painter::SourcePart(TexCoords uv, int tw, int th) {
  SDL_Rect src{static_cast<int>(std::lround(std::min(uv.left, uv.right) * static_cast<float>(tw))),
               static_cast<int>(std::lround(std::min(uv.top, uv.bottom) * static_cast<float>(th))), 0, 0};
  src.w = static_cast<int>(std::lround(std::max(uv.left, uv.right) * static_cast<float>(tw))) - src.x;
  src.h = static_cast<int>(std::lround(std::max(uv.top, uv.bottom) * static_cast<float>(th))) - src.y;
  return src;
}

bool Painter::BlitQuad(SDL_Texture* texture, const Affine2& m, Vec2 o, Vec2 size, Color color, TexCoords uv) {
  int tw = 0, th = 0;
  if (SDL_QueryTexture(texture, nullptr, nullptr, &tw, &th) != 0) return false;
  const Blit b = PlaceBlit(m, o, size, uv);
  const SDL_FRect& dst = b.dst;
  const SDL_Rect src = SourcePart(uv, tw, th);
  if (src.w <= 0 || src.h <= 0 || dst.w <= 0 || dst.h <= 0) return true;  // nothing to see
  const int flip = b.flip;
  const auto mirror = static_cast<SDL_RendererFlip>(flip);
  const Uint8 alpha = Byte(color.a);
  if (!software_) {
    ClearIfPending();
    SDL_SetTextureColorMod(texture, Byte(color.r), Byte(color.g), Byte(color.b));
    SDL_SetTextureAlphaMod(texture, alpha);
    SDL_RenderCopyExF(renderer_, texture, &src, &dst, 0, nullptr, mirror);
    // Colour and alpha modulation stay on a texture after the draw, so they are reset to keep this
    // tint from reaching its next user.
    SDL_SetTextureColorMod(texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(texture, 255);
    return true;
  }

  const SDL_Rect& whole = b.whole;
  // Even a visible quad can round away: x = 3.6 with width 0.5 has both edges at 4.
  if (whole.w <= 0 || whole.h <= 0) return true;
  const Tint tint{Byte(color.r), Byte(color.g), Byte(color.b), alpha};
  // The lookup includes the target size and the tint, so a copy found here is drawn without
  // further scaling or modulation.
  const BlitCache::Copy copy =
      shortcuts_ && !pictures_.IsLive(texture) ? blits_->Find(texture, {src.x, src.y, src.w, src.h}, whole.w, whole.h, tint)
                                               : BlitCache::Copy{};
  // This branch comes before ClearIfPending because DrawCopyByRows decides for itself whether the
  // background is needed.
  if (copy.texture && flip == SDL_FLIP_NONE) {
    DrawCopyByRows(copy.texture, *copy.rows, whole, texture);
    return true;
  }
  ClearIfPending();
  if (copy.texture) {
    // Mirrored, it blends whole: unblended, SDL would mask it pixel by pixel.
    SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
    // The copy takes the source's blend mode again here, since DrawCopyByRows may have left it
    // with blending off.
    SDL_GetTextureBlendMode(texture, &blend);
    SDL_SetTextureBlendMode(copy.texture, blend);
    SDL_RenderCopyEx(renderer_, copy.texture, nullptr, &whole, 0, nullptr, mirror);
    return true;
  }
  SDL_SetTextureColorMod(texture, tint.r, tint.g, tint.b);
  SDL_SetTextureAlphaMod(texture, tint.a);
  SDL_RenderCopyEx(renderer_, texture, &src, &whole, 0, nullptr, mirror);
  SDL_SetTextureColorMod(texture, 255, 255, 255);
  SDL_SetTextureAlphaMod(texture, 255);
  return true;
}

// Opaque rows of a copy are copied without blending, which is cheaper and leaves nothing of what
// was under them. So a copy that covers the frame while a clear is pending needs the background
// only under its other rows.
void Painter::DrawCopyByRows(SDL_Texture* copy, const std::vector<RowRun>& rows, const SDL_Rect& at,
                             SDL_Texture* source) {
  int width = 0, height = 0;
  SDL_GetRendererOutputSize(renderer_, &width, &height);
  const bool covers = at.x <= 0 && at.y <= 0 && at.x + at.w >= width && at.y + at.h >= height;
  const bool background = pendingClear_ && covers;
  // Dropping the pending clear makes this function responsible for the background, so `rows` must
  // account for every visible row of the copy.
  if (background)
    pendingClear_ = false;
  else
    ClearIfPending();
  SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
  SDL_GetTextureBlendMode(source, &blend);
  // Limits the runs to rows on screen, counted from the top of the copy. A copy 1000 high at y =
  // -20 in a 960-high frame shows rows 20 up to, but not including, 980.
  const int firstShown = std::max(0, -at.y), endShown = std::min(at.h, height - at.y);
  for (const RowRun& run : rows) {
    const int from = std::max(run.first, firstShown), to = std::min(run.first + run.count, endShown);
    if (from >= to) continue;
    const SDL_Rect part{0, from, at.w, to - from};
    const SDL_Rect dst{at.x, at.y + from, at.w, to - from};
    // These rows let the background through, so it is painted first, unblended and across the full
    // width; stale pixels from the previous frame would show otherwise.
    if (!run.opaque && background) {
      const SDL_Rect under{0, dst.y, width, dst.h};
      SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
      SDL_SetRenderDrawColor(renderer_, Byte(background_.r), Byte(background_.g), Byte(background_.b), 255);
      SDL_RenderFillRect(renderer_, &under);
      SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    }
    // Set for each run because the mode stays on the copy, and opaque and blended runs can
    // alternate.
    SDL_SetTextureBlendMode(copy, run.opaque ? SDL_BLENDMODE_NONE : blend);
    SDL_RenderCopy(renderer_, copy, &part, &dst);
  }
}

Painter::SpriteQuad Painter::PlaceSprite(const SpriteDraw& s, const PixelView& view) {
  SpriteQuad q;
  q.m = view.toPixels * s.transform;
  // The pivot is a fraction of the size that lands on the transform's origin: pivot 0.5 on a width
  // of 2 puts the left edge at -1.
  q.origin = {-s.pivot.x * s.size.x, -s.pivot.y * s.size.y};
  // The draw's uv rectangle has its origin at the bottom-left of the picture.
  q.uv = {s.uv.x, 1.0f - (s.uv.y + s.uv.height), s.uv.x + s.uv.width, 1.0f - s.uv.y};
  return q;
}

// Finds the raster for a sprite at its drawn size, or null when the picture has no usable size or
// no texture can be had. `opaque` is reset first, so it is false on an early return.
SDL_Texture* Painter::SpriteTexture(const SpriteDraw& s, const SpriteQuad& q, bool* opaque) {
  if (opaque) *opaque = false;
  auto natural = pictures_.NaturalSize(s.picture);
  if (!natural || natural->x <= 0 || natural->y <= 0) return nullptr;
  // Rasterise at the size the picture covers on screen.
  float wpx = AxisLength(q.m, false) * std::abs(s.size.x) / std::max(s.uv.width, 1e-6f);
  // Dividing by the shown share gives the size of the whole picture: half a picture across 100
  // pixels needs a raster 200 wide. The lower bound avoids dividing by zero.
  float hpx = AxisLength(q.m, true) * std::abs(s.size.y) / std::max(s.uv.height, 1e-6f);
  // The larger ratio wins so that neither axis lacks detail: a 100x50 picture covering 200x200
  // pixels needs scales 2 and 4, and 4 is used.
  float scale = std::max(wpx / natural->x, hpx / natural->y);
  return pictures_.Texture(s.picture, scale, opaque);
}

void Painter::DrawSprite(const SpriteDraw& s, const PixelView& view) {
  if (s.color.a <= 0 || s.picture.empty()) return;
  const SpriteQuad q = PlaceSprite(s, view);
  SDL_Texture* tex = SpriteTexture(s, q, nullptr);
  if (!tex) return;
  TexturedQuad(tex, q.m, q.origin, s.size, s.color, q.uv);
}

// Only what is sure to replace every pixel of the frame: an opaque raster, untinted alpha,
// copied square-on and unmirrored over the whole frame (drawn as BlitQuad draws it).
bool Painter::Covers(const DrawItem& item, const PixelView& view) {
  if (!software_ || !shortcuts_ || item.kind != DrawItem::Kind::Sprite) return false;
  const SpriteDraw& s = item.sprite;
  if (Byte(s.color.a) != 255 || s.picture.empty()) return false;
  const SpriteQuad q = PlaceSprite(s, view);
  // The same limit as in TexturedQuad; beyond it the sprite would be drawn as triangles and
  // PlaceBlit's rectangle would not describe it.
  if (std::abs(q.m.b) >= 1e-4f || std::abs(q.m.c) >= 1e-4f) return false;
  const Blit b = PlaceBlit(q.m, q.origin, s.size, q.uv);
  int width = 0, height = 0;
  SDL_GetRendererOutputSize(renderer_, &width, &height);
  const SDL_Rect& at = b.whole;
  if (b.flip != SDL_FLIP_NONE || at.x > 0 || at.y > 0 || at.x + at.w < width || at.y + at.h < height) return false;
  bool opaque = false;
  SDL_Texture* tex = SpriteTexture(s, q, &opaque);
  int tw = 0, th = 0;
  if (!tex || !opaque || SDL_QueryTexture(tex, nullptr, nullptr, &tw, &th) != 0) return false;
  const SDL_Rect src = SourcePart(q.uv, tw, th);
  // BlitQuad draws nothing for an empty source part, so such a sprite covers nothing.
  return src.w > 0 && src.h > 0;
}

// Requests the raster with the placement DrawSprite uses, so the scale matches when the sprite is
// later drawn through the same view. Items that would draw nothing are skipped.
void Painter::Prepare(const DrawItem& item, const PixelView& view) {
  if (item.kind != DrawItem::Kind::Sprite || item.sprite.color.a <= 0 || item.sprite.picture.empty()) return;
  SpriteTexture(item.sprite, PlaceSprite(item.sprite, view), nullptr);
}

void Painter::DrawLine(const LineDraw& l, const PixelView& view) {
  if (l.points.size() < 2) return;
  // Per-point lists count when they have exactly one entry per point; otherwise the line's single
  // width or colour applies throughout.
  const bool perWidth = l.widths.size() == l.points.size();
  const bool perColor = l.colors.size() == l.points.size();
  linePoints_.clear();
  float widthSum = 0;
  for (size_t i = 0; i < l.points.size(); ++i) {
    LinePoint p;
    p.position = view.toPixels.Apply(l.points[i]);
    p.width = (perWidth ? l.widths[i] : l.width) * view.pixelsPerUnit;
    p.color = perColor ? l.colors[i] : l.color;
    widthSum += p.width;
    linePoints_.push_back(p);
  }
  LineStyle style;
  style.loop = l.loop;
  style.capVertices = l.capVertices;
  SDL_Texture* tex = nullptr;
  if (!l.texture.empty()) {
    // A missing texture leaves the plain coloured line.
    auto natural = pictures_.NaturalSize(l.texture);
    float widthPx = widthSum / static_cast<float>(linePoints_.size());
    if (natural && natural->x > 0 && natural->y > 0 && widthPx > 0) {
      tex = pictures_.Texture(l.texture, widthPx / natural->y);
      if (tex) {
        style.textured = true;
        style.tileLength = l.textureTileLength > 0 ? l.textureTileLength * view.pixelsPerUnit
                                                   : widthPx * natural->x / natural->y;
        style.textureOffset = l.textureOffset;
      }
    }
  }
  AppendLine(mesh_, linePoints_, style);
  Flush(tex);
}

void Painter::DrawText(const TextDraw& t, const PixelView& view) {
  if (t.text.empty() || t.color.a <= 0 || t.fontSize <= 0) return;
  const Affine2 m = view.toPixels * t.transform;
  const float pxPerUnit = AxisLength(m, true);
  const float px = t.fontSize * pxPerUnit;
  if (px < 1.0f) return;
  const int pixelSize = static_cast<int>(std::lround(std::min(px, kMaxTextPixels)));
  // Converts raster pixels back to local units. A font size of 0.5 at 100 pixels per unit gives a
  // 50-pixel raster and 0.01 units per pixel; past the size cap this ratio grows, which stretches
  // the raster to the wanted size.
  const float unitsPerRasterPx = t.fontSize / static_cast<float>(pixelSize);
  // The wrap width is in raster pixels, so a maxWidth of 4 units at 0.01 units per pixel wraps at
  // 400; zero or less passes 0.
  const float wrap = t.maxWidth > 0 ? std::min(t.maxWidth / unitsPerRasterPx, kMaxWrapPixels) : 0;
  std::string key = TextKey(t, pixelSize, wrap);
  auto it = texts_.find(key);
  if (it == texts_.end()) {
    TextTexture made;
    if (SDL_Surface* surface = fonts_().Render(t.text, pixelSize, wrap, t.bold, t.align)) {
      made.texture = SDL_CreateTextureFromSurface(renderer_, surface);
      made.width = surface->w;
      made.height = surface->h;
      SDL_FreeSurface(surface);
      if (made.texture) {
        SDL_SetTextureBlendMode(made.texture, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(made.texture, SDL_ScaleModeLinear);
      }
    }
    // Stored even when rendering failed, so text that cannot be drawn is not rendered again each
    // frame while it stays in use.
    it = texts_.emplace(std::move(key), made).first;
  }
  it->second.lastUsed = frame_;
  if (!it->second.texture) return;
  Vec2 size{static_cast<float>(it->second.width) * unitsPerRasterPx,
            static_cast<float>(it->second.height) * unitsPerRasterPx};
  Vec2 origin{-t.pivot.x * size.x, -t.pivot.y * size.y};
  TexturedQuad(it->second.texture, m, origin, size, t.color, TexCoords{});
}

void Painter::DrawQuad(const Quad& q, const PixelView& view) {
  if (q.color.a <= 0) return;
  const Affine2 m = view.toPixels * q.transform;
  const float rx = AxisLength(m, false) * std::abs(q.size.x) * 0.5f;
  const float ry = AxisLength(m, true) * std::abs(q.size.y) * 0.5f;
  if (q.circle) {
    // The longer radius sets the count, keeping the flatter ends of a stretched ellipse within a
    // quarter pixel; tiny circles still get eight segments.
    int segments = std::max(8, ArcSegments(std::max(rx, ry), 2 * kPi, 0.25f));
    AppendEllipse(mesh_, m, q.size, q.color, segments);
  } else {
    float cornerPx = q.cornerRadius * std::min(AxisLength(m, false), AxisLength(m, true));
    AppendRoundedRect(mesh_, m, q.size, q.cornerRadius, q.color, ArcSegments(cornerPx, kPi / 2, 0.25f));
  }
  Flush(nullptr);
}

}  // namespace engine

