#include "engine/render/window.h"

#include <SDL.h>

#include "engine/core/log.h"

namespace engine {

std::unique_ptr<Window> Window::Create(const Options& options, std::string* error) {
  auto fail = [error](const std::string& what) {
    if (error) *error = what + ": " + SDL_GetError();
    return std::unique_ptr<Window>();
  };
  std::unique_ptr<Window> w(new Window());
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return fail("render: cannot start video");
  w->videoStarted_ = true;
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  w->window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width,
                                options.height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!w->window_) return fail("render: cannot open a window");
  Uint32 flags = SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE;
  if (options.vsync) flags |= SDL_RENDERER_PRESENTVSYNC;
  w->renderer_ = SDL_CreateRenderer(w->window_, -1, flags);
  if (!w->renderer_) w->renderer_ = SDL_CreateRenderer(w->window_, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
  if (!w->renderer_) return fail("render: cannot make a renderer for the window");
  std::string sizeError;
  if (!w->RefreshSize(&sizeError)) {
    if (error) *error = sizeError;
    return nullptr;
  }
  return w;
}

Window::~Window() {
  if (frame_) SDL_DestroyTexture(frame_);
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
  if (videoStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

bool Window::RefreshSize(std::string* error) {
  int w = 0, h = 0;
  if (SDL_GetRendererOutputSize(renderer_, &w, &h) != 0 || w <= 0 || h <= 0) {
    if (error) *error = std::string("render: window has no drawable size: ") + SDL_GetError();
    return false;
  }
  if (frame_ && w == pixelWidth_ && h == pixelHeight_) return true;
  if (frame_) SDL_DestroyTexture(frame_);
  frame_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
  if (!frame_) {
    if (error) *error = std::string("render: cannot make the frame texture: ") + SDL_GetError();
    return false;
  }
  pixelWidth_ = w;
  pixelHeight_ = h;
  return true;
}

void Window::BeginDraw() { SDL_SetRenderTarget(renderer_, frame_); }

void Window::Present() {
  SDL_SetRenderTarget(renderer_, nullptr);
  SDL_RenderCopy(renderer_, frame_, nullptr, nullptr);
  SDL_RenderPresent(renderer_);
}

bool Window::ReadPixels(Image& out) const {
  out.width = pixelWidth_;
  out.height = pixelHeight_;
  out.pixels.assign(static_cast<size_t>(pixelWidth_) * pixelHeight_, Rgba8{});
  SDL_SetRenderTarget(renderer_, frame_);
  bool ok = SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, out.pixels.data(), pixelWidth_ * 4) == 0;
  SDL_SetRenderTarget(renderer_, nullptr);
  for (Rgba8& p : out.pixels) p.a = 255;  // the frame is opaque; its alpha is blending residue
  return ok;
}

void Window::SetSize(int width, int height) {
  if (width > 0 && height > 0) SDL_SetWindowSize(window_, width, height);
}

Vec2 Window::FromWindowPoint(float x, float y) const {
  int ww = 0, wh = 0;
  SDL_GetWindowSize(window_, &ww, &wh);
  float sx = ww > 0 ? static_cast<float>(pixelWidth_) / static_cast<float>(ww) : 1.0f;
  float sy = wh > 0 ? static_cast<float>(pixelHeight_) / static_cast<float>(wh) : 1.0f;
  // The centre of the pointed-at point, flipped so y grows upwards.
  return {(x + 0.5f) * sx, static_cast<float>(pixelHeight_) - (y + 0.5f) * sy};
}

void Window::HandleEvent(const SDL_Event& e) {
  switch (e.type) {
    case SDL_QUIT: quit_ = true; break;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
        std::string error;
        if (!RefreshSize(&error)) log::Error(error);
      }
      break;
    // Touch screens also send mouse events made from the touches; the touches themselves count.
    case SDL_MOUSEBUTTONDOWN:
      if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT) {
        mouseDown_ = true;
        Pointer(PointerPhase::Press, FromWindowPoint(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
      }
      break;
    case SDL_MOUSEMOTION:
      if (e.motion.which != SDL_TOUCH_MOUSEID && !fingerDown_)
        Pointer(PointerPhase::Move, FromWindowPoint(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
      break;
    case SDL_MOUSEBUTTONUP:
      if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT && mouseDown_) {
        mouseDown_ = false;
        Pointer(PointerPhase::Release, FromWindowPoint(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
      }
      break;
    case SDL_FINGERDOWN:
      if (!fingerDown_ && !mouseDown_) {
        fingerDown_ = true;
        finger_ = e.tfinger.fingerId;
        Pointer(PointerPhase::Press, {e.tfinger.x * static_cast<float>(pixelWidth_),
                                      (1.0f - e.tfinger.y) * static_cast<float>(pixelHeight_)});
      }
      break;
    case SDL_FINGERMOTION:
      if (fingerDown_ && e.tfinger.fingerId == finger_)
        Pointer(PointerPhase::Move, {e.tfinger.x * static_cast<float>(pixelWidth_),
                                     (1.0f - e.tfinger.y) * static_cast<float>(pixelHeight_)});
      break;
    case SDL_FINGERUP:
      if (fingerDown_ && e.tfinger.fingerId == finger_) {
        fingerDown_ = false;
        Pointer(PointerPhase::Release, {e.tfinger.x * static_cast<float>(pixelWidth_),
                                        (1.0f - e.tfinger.y) * static_cast<float>(pixelHeight_)});
      }
      break;
    default: break;
  }
}

bool Window::PollEvents() {
  SDL_Event e;
  while (SDL_PollEvent(&e)) HandleEvent(e);
  return !quit_;
}

}  // namespace engine
