// Draws sorted draw items through an SDL renderer: sprites and text as textured quads, lines and
// shapes as triangles. Internal to the render module.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/transform.h"
#include "engine/render/draw_list.h"
#include "engine/render/geometry.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace engine {

class PictureLibrary;
class FontLibrary;

// How one layer's units become SDL pixels (origin top-left, y down).
struct PixelView {
  Affine2 toPixels;
  float pixelsPerUnit = 1;  // uniform scale of toPixels
};

class Painter {
 public:
  // `fonts` is asked for only when text is drawn.
  Painter(SDL_Renderer* renderer, PictureLibrary& pictures, std::function<FontLibrary&()> fonts);
  ~Painter();
  Painter(const Painter&) = delete;
  Painter& operator=(const Painter&) = delete;

  void Clear(Color color);
  void Draw(const DrawItem& item, const PixelView& view);
  // Once per frame: frees text textures unused for a while.
  void EndFrame();

 private:
  struct TextTexture {
    SDL_Texture* texture = nullptr;
    int width = 0, height = 0;
    int64_t lastUsed = 0;
  };
  void DrawSprite(const SpriteDraw& s, const PixelView& view);
  void DrawLine(const LineDraw& l, const PixelView& view);
  void DrawText(const TextDraw& t, const PixelView& view);
  void DrawQuad(const Quad& q, const PixelView& view);
  struct TexCoords {
    float left = 0, top = 0, right = 1, bottom = 1;  // texture space: v grows downwards
  };
  // A quad of `size` with its lower-left corner at local `origin`.
  void TexturedQuad(SDL_Texture* texture, const Affine2& toPixels, Vec2 origin, Vec2 size, Color color,
                    TexCoords uv);
  bool BlitQuad(SDL_Texture* texture, const Affine2& toPixels, Vec2 origin, Vec2 size, Color color, TexCoords uv);
  // Draws what has been built into mesh_ and empties it.
  void Flush(SDL_Texture* texture);

  SDL_Renderer* renderer_;
  PictureLibrary& pictures_;
  std::function<FontLibrary&()> fonts_;
  Mesh mesh_;
  struct VertexBuffer;
  std::unique_ptr<VertexBuffer> sdlVertices_;
  std::vector<LinePoint> linePoints_;
  std::unordered_map<std::string, TextTexture> texts_;
  // SDL's software rasteriser truncates vertex positions to whole pixels; half a pixel added
  // first makes that rounding, so edges land within half a pixel of where they belong.
  float vertexBias_ = 0;
  int64_t frame_ = 0;
};

}  // namespace engine
