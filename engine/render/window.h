// The game window: SDL2, portrait 540x960 by default (or the largest 9:16 window that fits the
// display), resizable, high-density aware. Frames are drawn at the drawable size into an
// offscreen frame, so the last frame can be read back. On a machine whose only OpenGL is a
// software rasteriser it draws with SDL's software renderer and never starts OpenGL.
//
// It feeds the engine's input (pointer and the back key: Esc, a phone's Back) and tells whether
// it is away (minimised, hidden or out of focus), when the game should pause.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/math.h"
#include "engine/input/input.h"
#include "engine/render/render_backend.h"
#include "engine/render/window_fit.h"

struct SDL_Window;
struct SDL_Texture;
union SDL_Event;

namespace engine {

class Window final : public RenderBackend {
 public:
  struct Options {
    std::string title = "Long Reach";
    int width = 540;  // screen points; the drawable may have more pixels
    int height = 960;
    // Instead of width x height: the largest 9:16 window inside 90 % of the display's usable area.
    bool fitDisplay = false;
    bool vsync = true;
    // Refuse SDL's video drivers that show nothing (dummy, offscreen): a game window nobody can
    // see is an error, not a fallback.
    bool requireDisplay = false;
    enum class Drawing { Auto, Software, Accelerated } drawing = Drawing::Auto;
    std::string iconFile;  // an SVG or any picture SDL_image reads; empty: none
  };
  enum class PointerPhase { Press, Move, Release };
  // The primary pointer (left mouse button, or the first finger down) in drawable pixels,
  // origin bottom-left.
  using PointerHandler = std::function<void(PointerPhase, Vec2)>;

  // Null (with `error` set) when no window can be opened (no display, no video driver).
  static std::unique_ptr<Window> Create(const Options& options, std::string* error = nullptr);
  ~Window() override;

  int pixelWidth() const override { return pixelWidth_; }
  int pixelHeight() const override { return pixelHeight_; }
  SDL_Renderer* sdlRenderer() const override { return renderer_; }
  void BeginDraw() override;
  void Present() override;
  bool PollEvents() override;
  bool ReadPixels(Image& out) const override;

  // Resizes the window (screen points); the drawable follows at the next PollEvents.
  void SetSize(int width, int height);
  // The window's size in screen points.
  PixelSize size() const;
  // Minimised, hidden or without the focus: play and sound should wait. A press or a key in
  // the window counts as the focus coming back.
  bool away() const { return minimised_ || !focused_; }
  // True when frames are drawn by SDL's software renderer.
  bool softwareDrawing() const { return software_; }
  // The display's refresh rate (60 when it does not say).
  int refreshRate() const;
  // Waits so that frames come no faster than the display refreshes, for drivers that do not
  // honour vsync. Call once per frame.
  void PaceFrame();
  // Blocks until an event arrives or `seconds` pass (for a loop that sleeps while away).
  void WaitForEvent(double seconds);

  void SetPointerHandler(PointerHandler handler) { pointer_ = std::move(handler); }
  void SetBackHandler(std::function<void()> handler) { back_ = std::move(handler); }
  // Feeds the pointer and the back key to the engine's input (null stops them).
  void SetInput(Input* input) {
    if (!input) {
      pointer_ = nullptr;
      back_ = nullptr;
      return;
    }
    back_ = [input] { input->PressBack(); };
    pointer_ = [input](PointerPhase phase, Vec2 p) {
      switch (phase) {
        case PointerPhase::Press: input->Press(p); break;
        case PointerPhase::Move: input->Move(p); break;
        case PointerPhase::Release: input->Release(p); break;
      }
    };
  }
  // Handles one event as PollEvents would (events can also be pushed into SDL's queue).
  void HandleEvent(const SDL_Event& event);

 private:
  Window() = default;
  bool MakeRenderer(const Options& options, std::string* error);
  bool RefreshSize(std::string* error);
  void Pointer(PointerPhase phase, Vec2 p) {
    if (pointer_) pointer_(phase, p);
  }
  Vec2 FromWindowPoint(float x, float y) const;

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* frame_ = nullptr;
  int pixelWidth_ = 0, pixelHeight_ = 0;
  bool videoStarted_ = false;
  bool quit_ = false;
  bool software_ = false;
  bool focused_ = true;  // a window manager may never say; it counts as focused until told
  bool minimised_ = false;
  bool mouseDown_ = false;
  bool fingerDown_ = false;
  int64_t finger_ = 0;  // the finger that drives the pointer while fingerDown_
  PointerHandler pointer_;
  std::function<void()> back_;
  FramePacer pacer_{60};
};

}  // namespace engine
