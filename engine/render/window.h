// The game window: SDL2, portrait 540x960 by default, resizable, high-density aware. Frames are
// drawn at the drawable size into an offscreen frame, so the last frame can be read back.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/math.h"
#include "engine/input/input.h"
#include "engine/render/render_backend.h"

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
    bool vsync = true;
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

  void SetPointerHandler(PointerHandler handler) { pointer_ = std::move(handler); }
  // Feeds the pointer to the engine's input (null stops it).
  void SetInput(Input* input) {
    if (!input) {
      pointer_ = nullptr;
      return;
    }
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
  bool mouseDown_ = false;
  bool fingerDown_ = false;
  int64_t finger_ = 0;  // the finger that drives the pointer while fingerDown_
  PointerHandler pointer_;
};

}  // namespace engine
