#include "engine/render/painter.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/render/font_library.h"
#include "engine/render/picture_library.h"

namespace engine {

namespace {

constexpr int kTextIdleFrames = 120;
constexpr float kMaxTextPixels = 1024;   // bigger text is a stretched raster
constexpr float kMaxWrapPixels = 1 << 20;

Uint8 Byte(float v) { return static_cast<Uint8>(std::lround(mathf::Clamp01(v) * 255.0f)); }

float AxisLength(const Affine2& m, bool yAxis) {
  return yAxis ? std::sqrt(m.c * m.c + m.d * m.d) : std::sqrt(m.a * m.a + m.b * m.b);
}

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

struct Painter::VertexBuffer {
  std::vector<SDL_Vertex> vertices;
};

Painter::Painter(SDL_Renderer* renderer, PictureLibrary& pictures, std::function<FontLibrary&()> fonts)
    : renderer_(renderer), pictures_(pictures), fonts_(std::move(fonts)), sdlVertices_(std::make_unique<VertexBuffer>()) {
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE)) vertexBias_ = 0.5f;
}

Painter::~Painter() {
  for (auto& [key, t] : texts_) SDL_DestroyTexture(t.texture);
}

void Painter::Clear(Color c) {
  SDL_SetRenderDrawColor(renderer_, Byte(c.r), Byte(c.g), Byte(c.b), 255);
  SDL_RenderClear(renderer_);
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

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
  for (auto it = texts_.begin(); it != texts_.end();) {
    if (frame_ - it->second.lastUsed > kTextIdleFrames) {
      SDL_DestroyTexture(it->second.texture);
      it = texts_.erase(it);
    } else {
      ++it;
    }
  }
}

void Painter::Flush(SDL_Texture* texture) {
  if (!mesh_.indices.empty()) {
    auto& verts = sdlVertices_->vertices;
    verts.clear();
    for (const MeshVertex& v : mesh_.vertices)
      verts.push_back({{v.position.x + vertexBias_, v.position.y + vertexBias_},
                       {Byte(v.color.r), Byte(v.color.g), Byte(v.color.b), Byte(v.color.a)},
                       {v.uv.x, v.uv.y}});
    SDL_RenderGeometry(renderer_, texture, verts.data(), static_cast<int>(verts.size()), mesh_.indices.data(),
                       static_cast<int>(mesh_.indices.size()));
  }
  mesh_.Clear();
}

void Painter::TexturedQuad(SDL_Texture* texture, const Affine2& m, Vec2 o, Vec2 size, Color color, TexCoords uv) {
  if (std::abs(m.b) < 1e-4f && std::abs(m.c) < 1e-4f && BlitQuad(texture, m, o, size, color, uv)) return;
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
bool Painter::BlitQuad(SDL_Texture* texture, const Affine2& m, Vec2 o, Vec2 size, Color color, TexCoords uv) {
  int tw = 0, th = 0;
  if (SDL_QueryTexture(texture, nullptr, nullptr, &tw, &th) != 0) return false;
  Vec2 p0 = m.Apply(o), p1 = m.Apply(o + size);
  SDL_FRect dst{std::min(p0.x, p1.x), std::min(p0.y, p1.y), std::abs(p1.x - p0.x), std::abs(p1.y - p0.y)};
  // Mirrored when the quad's left edge lands right of its right edge, or its top below its bottom.
  int flip = SDL_FLIP_NONE;
  if ((p1.x < p0.x) != (uv.right < uv.left)) flip |= SDL_FLIP_HORIZONTAL;
  if ((p1.y > p0.y) != (uv.bottom < uv.top)) flip |= SDL_FLIP_VERTICAL;
  SDL_Rect src{static_cast<int>(std::lround(std::min(uv.left, uv.right) * static_cast<float>(tw))),
               static_cast<int>(std::lround(std::min(uv.top, uv.bottom) * static_cast<float>(th))), 0, 0};
  src.w = static_cast<int>(std::lround(std::max(uv.left, uv.right) * static_cast<float>(tw))) - src.x;
  src.h = static_cast<int>(std::lround(std::max(uv.top, uv.bottom) * static_cast<float>(th))) - src.y;
  if (src.w <= 0 || src.h <= 0 || dst.w <= 0 || dst.h <= 0) return true;  // nothing to see
  SDL_SetTextureColorMod(texture, Byte(color.r), Byte(color.g), Byte(color.b));
  SDL_SetTextureAlphaMod(texture, Byte(color.a));
  if (vertexBias_ > 0) {
    // The software renderer truncates the rectangle; round its edges instead, as for triangles.
    auto edge = [](float v) { return static_cast<int>(std::lround(std::clamp(v, -1e6f, 1e6f))); };
    SDL_Rect whole{edge(dst.x), edge(dst.y), 0, 0};
    whole.w = edge(dst.x + dst.w) - whole.x;
    whole.h = edge(dst.y + dst.h) - whole.y;
    if (whole.w > 0 && whole.h > 0)
      SDL_RenderCopyEx(renderer_, texture, &src, &whole, 0, nullptr, static_cast<SDL_RendererFlip>(flip));
  } else {
    SDL_RenderCopyExF(renderer_, texture, &src, &dst, 0, nullptr, static_cast<SDL_RendererFlip>(flip));
  }
  SDL_SetTextureColorMod(texture, 255, 255, 255);
  SDL_SetTextureAlphaMod(texture, 255);
  return true;
}

void Painter::DrawSprite(const SpriteDraw& s, const PixelView& view) {
  if (s.color.a <= 0 || s.picture.empty()) return;
  auto natural = pictures_.NaturalSize(s.picture);
  if (!natural || natural->x <= 0 || natural->y <= 0) return;
  const Affine2 m = view.toPixels * s.transform;
  // Rasterise at the size the picture covers on screen.
  float wpx = AxisLength(m, false) * std::abs(s.size.x) / std::max(s.uv.width, 1e-6f);
  float hpx = AxisLength(m, true) * std::abs(s.size.y) / std::max(s.uv.height, 1e-6f);
  float scale = std::max(wpx / natural->x, hpx / natural->y);
  SDL_Texture* tex = pictures_.Texture(s.picture, scale);
  if (!tex) return;
  Vec2 origin{-s.pivot.x * s.size.x, -s.pivot.y * s.size.y};
  // The draw's uv rectangle has its origin at the bottom-left of the picture.
  TexCoords uv{s.uv.x, 1.0f - (s.uv.y + s.uv.height), s.uv.x + s.uv.width, 1.0f - s.uv.y};
  TexturedQuad(tex, m, origin, s.size, s.color, uv);
}

void Painter::DrawLine(const LineDraw& l, const PixelView& view) {
  if (l.points.size() < 2) return;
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
  const float unitsPerRasterPx = t.fontSize / static_cast<float>(pixelSize);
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
    int segments = std::max(8, ArcSegments(std::max(rx, ry), 2 * kPi, 0.25f));
    AppendEllipse(mesh_, m, q.size, q.color, segments);
  } else {
    float cornerPx = q.cornerRadius * std::min(AxisLength(m, false), AxisLength(m, true));
    AppendRoundedRect(mesh_, m, q.size, q.cornerRadius, q.color, ArcSegments(cornerPx, kPi / 2, 0.25f));
  }
  Flush(nullptr);
}

}  // namespace engine
