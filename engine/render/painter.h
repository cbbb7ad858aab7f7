// Draws sorted draw items through an SDL renderer: sprites and text as textured quads, lines and
// shapes as triangles. On a software renderer it takes cheaper ways to the same pixels:
// stretched copies kept from frame to frame, triangles drawn straight into a frame in memory (or
// plain ones filled as rows), and no clear under an opaque picture that covers the frame.
// Internal to the render module.
#pragma once

#include <SDL_rect.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/transform.h"
#include "engine/render/draw_list.h"
#include "engine/render/geometry.h"
#include "engine/render/memory_frame.h"
#include "engine/render/triangle_spans.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Surface;

namespace engine {

class BlitCache;
class TexelCache;
class PictureLibrary;
class FontLibrary;
struct RowRun;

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

  // Starts a frame on `background`. The clear is held back until something is drawn; when the
  // first thing drawn is a kept copy over the whole frame, only its rows that are not opaque get
  // the background under them.
  void BeginFrame(Color background);
  void Draw(const DrawItem& item, const PixelView& view);
  // The item is a picture that hides everything drawn before it in this frame: opaque to its
  // edges, over the whole frame. Only with the software shortcuts; it may rasterise the picture.
  bool Covers(const DrawItem& item, const PixelView& view);
  // Makes ready what drawing the item would need, without drawing it (pictures are rasterised).
  void Prepare(const DrawItem& item, const PixelView& view);
  // Before the frame is presented: clears a frame that nothing was drawn on.
  void FinishFrame();
  // Once per frame, after presenting: frees textures unused for a while.
  void EndFrame();
  // The software renderer's shortcuts (on by default); off, every item is drawn the general way.
  void SetShortcuts(bool on) { shortcuts_ = on; }
  // The surface the software renderer draws into, if it is one: triangles are then blended
  // straight into its memory.
  void SetMemoryFrame(SDL_Surface* frame) { memoryFrame_ = frame; }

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
  // Where a sprite's unit quad goes in pixels, and which part of its picture it shows.
  struct SpriteQuad {
    Affine2 m;
    Vec2 origin;
    TexCoords uv;
  };
  static SpriteQuad PlaceSprite(const SpriteDraw& s, const PixelView& view);
  // The raster for drawing the sprite at its size on screen (null when it has none).
  SDL_Texture* SpriteTexture(const SpriteDraw& s, const SpriteQuad& q, bool* opaque);
  // Where a square-on quad lands: its exact rectangle, the same with whole-pixel edges (as the
  // software renderer draws it) and how it is mirrored.
  struct Blit {
    SDL_FRect dst{};
    SDL_Rect whole{};
    int flip = 0;
  };
  static Blit PlaceBlit(const Affine2& m, Vec2 origin, Vec2 size, TexCoords uv);
  // The part of a tw x th texture that `uv` shows, in whole texels.
  static SDL_Rect SourcePart(TexCoords uv, int tw, int th);
  // A quad of `size` with its lower-left corner at local `origin`.
  void TexturedQuad(SDL_Texture* texture, const Affine2& toPixels, Vec2 origin, Vec2 size, Color color,
                    TexCoords uv);
  bool BlitQuad(SDL_Texture* texture, const Affine2& toPixels, Vec2 origin, Vec2 size, Color color, TexCoords uv);
  // A kept copy at `at`, one to one, row run by row run; `source` gives the blend mode.
  void DrawCopyByRows(SDL_Texture* copy, const std::vector<RowRun>& rows, const SDL_Rect& at, SDL_Texture* source);
  // Draws what has been built into mesh_ and empties it.
  void Flush(SDL_Texture* texture);
  // Software renderer: the triangles of mesh_ that have one colour drawn here (plain ones as
  // filled rows, textured ones into the memory frame), the rest through SDL, all in order.
  void DrawMeshShortcuts(SDL_Texture* texture);
  FramePixels MemoryFrame() const;
  void DrawMeshTriangles(SDL_Texture* texture, const int* indices, int count);
  void FillRows(size_t colourVertex);  // fills spans_ in that vertex's colour
  // Clears the frame if it has not been yet.
  void ClearIfPending();

  SDL_Renderer* renderer_;
  PictureLibrary& pictures_;
  std::function<FontLibrary&()> fonts_;
  Mesh mesh_;
  struct VertexBuffer;
  std::unique_ptr<VertexBuffer> sdlVertices_;
  std::vector<LinePoint> linePoints_;
  std::vector<PixelSpan> spans_;
  SpanScratch spanScratch_;
  std::vector<int> sdlIndices_;
  std::unique_ptr<BlitCache> blits_;  // software renderer only
  std::unique_ptr<TexelCache> texels_;
  SDL_Surface* memoryFrame_ = nullptr;
  bool software_ = false;
  bool shortcuts_ = true;
  bool pendingClear_ = false;
  Color background_;
  std::unordered_map<std::string, TextTexture> texts_;
  // SDL's software rasteriser truncates vertex positions to whole pixels; half a pixel added
  // first makes that rounding, so edges land within half a pixel of where they belong.
  float vertexBias_ = 0;
  int64_t frame_ = 0;
};

}  // namespace engine
