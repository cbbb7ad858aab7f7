#include "engine/render/window.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstdlib>
#include <filesystem>

#include "engine/core/log.h"

namespace engine {

namespace {

constexpr const char* kNoDisplay = "no display to open a window on (use --headless to run without one)";

// Nothing to connect to: no X display, no Wayland socket, and no video driver chosen by hand.
// Said before SDL starts, so its drivers print nothing of their own on the way to failing.
bool NoDisplayToConnectTo() {
#if defined(__linux__) && !defined(__ANDROID__) && !defined(__EMSCRIPTEN__)
  auto set = [](const char* name) {
    const char* v = std::getenv(name);
    return v && *v;
  };
  if (set("SDL_VIDEODRIVER") || set("DISPLAY") || set("WAYLAND_DISPLAY")) return false;
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  return !(runtime && *runtime && std::filesystem::exists(std::filesystem::path(runtime) / "wayland-0"));
#else
  return false;
#endif
}

bool DriverShowsNothing(const char* driver) {
  return driver && (SDL_strcmp(driver, "dummy") == 0 || SDL_strcmp(driver, "offscreen") == 0);
}

// No graphics device node at all: whatever OpenGL there is would be a software rasteriser, and
// starting it only costs time and memory.
bool NoGraphicsDevice() {
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
  return !std::filesystem::exists("/dev/dri") && !std::filesystem::exists("/dev/nvidia0");
#else
  return false;
#endif
}

// The OpenGL behind an accelerated renderer is a software rasteriser (llvmpipe, softpipe, swrast).
bool DrawsOnSoftwareGl(SDL_Renderer* renderer) {
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(renderer, &info) != 0 || !info.name || SDL_strncmp(info.name, "opengl", 6) != 0) return false;
  using GetString = const unsigned char* (*)(unsigned int);
  auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  constexpr unsigned int kGlRenderer = 0x1F01;
  const unsigned char* name = getString ? getString(kGlRenderer) : nullptr;
  if (!name) return false;
  std::string text(reinterpret_cast<const char*>(name));
  for (const char* soft : {"llvmpipe", "softpipe", "swrast", "Software Rasterizer"})
    if (text.find(soft) != std::string::npos) return true;
  return false;
}

SDL_Surface* LoadIcon(const std::string& file) {
  constexpr int kIconSize = 128;
  if (file.size() > 4 && file.compare(file.size() - 4, 4, ".svg") == 0) {
    SDL_RWops* rw = SDL_RWFromFile(file.c_str(), "rb");
    if (!rw) return nullptr;
    SDL_Surface* s = IMG_LoadSizedSVG_RW(rw, kIconSize, kIconSize);
    SDL_RWclose(rw);
    return s;
  }
  return IMG_Load(file.c_str());
}

// Starting X11 video opens the display's input method, which reads and parses the locale's
// compose table (about 6,000 lines for a UTF-8 locale: 15 ms before the first frame). The game
// reads no typed text, so an empty table is given for the start (unless one is set by hand),
// and the setting is taken back at once: programs started from the game keep their own.
bool StartVideo() {
#if defined(__linux__) && !defined(__ANDROID__) && !defined(__EMSCRIPTEN__)
  const bool ownTable = std::getenv("XCOMPOSEFILE") != nullptr;
  if (!ownTable) setenv("XCOMPOSEFILE", "/dev/null", 1);
  const bool started = SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0;
  if (!ownTable) unsetenv("XCOMPOSEFILE");
  return started;
#else
  return SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0;
#endif
}

}  // namespace

std::unique_ptr<Window> Window::Create(const Options& options, std::string* error) {
  auto fail = [error](const std::string& what) {
    if (error) *error = what + ": " + SDL_GetError();
    return std::unique_ptr<Window>();
  };
  auto noDisplay = [error] {
    if (error) *error = kNoDisplay;
    return std::unique_ptr<Window>();
  };
  if (options.requireDisplay && NoDisplayToConnectTo()) return noDisplay();
  std::unique_ptr<Window> w(new Window());
  if (!StartVideo()) return fail("render: cannot start video");
  w->videoStarted_ = true;
  if (options.requireDisplay && DriverShowsNothing(SDL_GetCurrentVideoDriver())) return noDisplay();
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");

  int width = options.width, height = options.height;
  SDL_Rect usable;
  if (options.fitDisplay && SDL_GetDisplayUsableBounds(0, &usable) == 0) {
    PixelSize fit = FitWindow({usable.w, usable.h}, 9, 16, 0.9);
    width = fit.width;
    height = fit.height;
  }
  w->software_ = options.drawing == Options::Drawing::Software ||
                 (options.drawing == Options::Drawing::Auto && NoGraphicsDevice());
  w->window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!w->window_) return fail("render: cannot open a window");
  if (!options.iconFile.empty()) {
    if (SDL_Surface* icon = LoadIcon(options.iconFile)) {
      SDL_SetWindowIcon(w->window_, icon);
      SDL_FreeSurface(icon);
    } else {
      log::Warning("render: cannot read the window icon " + options.iconFile + ": " + IMG_GetError());
    }
  }
  if (!w->MakeRenderer(options, error)) return nullptr;
  std::string sizeError;
  if (!w->RefreshSize(&sizeError)) {
    if (error) *error = sizeError;
    return nullptr;
  }
  // Where the renderer waits for vsync, the pacer sits a little above the refresh rate so it
  // never costs a refresh; it only stops a driver that ignores vsync from spinning.
  SDL_RendererInfo info;
  bool vsync = !w->software_ && SDL_GetRendererInfo(w->renderer_, &info) == 0 && (info.flags & SDL_RENDERER_PRESENTVSYNC);
  w->pacer_ = FramePacer(w->refreshRate() * (vsync ? 1.05 : 1.0));
  return w;
}

bool Window::MakeRenderer(const Options& options, std::string* error) {
  const Uint32 vsync = options.vsync ? SDL_RENDERER_PRESENTVSYNC : 0;
  if (!software_) {
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE | vsync);
    if (renderer_ && options.drawing == Options::Drawing::Auto && DrawsOnSoftwareGl(renderer_)) {
      SDL_DestroyRenderer(renderer_);
      renderer_ = nullptr;
    }
  }
  if (!renderer_) {
    software_ = true;
    // The software renderer must not reach the window through an OpenGL framebuffer either.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
  }
  if (!renderer_) {
    if (error) *error = std::string("render: cannot make a renderer for the window: ") + SDL_GetError();
    return false;
  }
  return true;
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

PixelSize Window::size() const {
  PixelSize s;
  SDL_GetWindowSize(window_, &s.width, &s.height);
  return s;
}

int Window::refreshRate() const {
  SDL_DisplayMode mode;
  int display = SDL_GetWindowDisplayIndex(window_);
  if (SDL_GetCurrentDisplayMode(display < 0 ? 0 : display, &mode) == 0 && mode.refresh_rate > 0) return mode.refresh_rate;
  return 60;
}

void Window::PaceFrame() {
  const double now = static_cast<double>(SDL_GetPerformanceCounter()) / static_cast<double>(SDL_GetPerformanceFrequency());
  const double wait = pacer_.WaitBefore(now);
  if (wait > 0) SDL_Delay(static_cast<Uint32>(wait * 1000));
}

void Window::WaitForEvent(double seconds) { SDL_WaitEventTimeout(nullptr, static_cast<int>(seconds * 1000)); }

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
      switch (e.window.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED: {
          std::string error;
          if (!RefreshSize(&error)) log::Error(error);
          break;
        }
        case SDL_WINDOWEVENT_FOCUS_LOST: focused_ = false; break;
        case SDL_WINDOWEVENT_FOCUS_GAINED: focused_ = true; break;
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN: minimised_ = true; break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_SHOWN: minimised_ = false; break;
        default: break;
      }
      break;
    case SDL_KEYDOWN:
      focused_ = true;  // see SDL_MOUSEBUTTONDOWN
      if (!e.key.repeat && (e.key.keysym.scancode == SDL_SCANCODE_ESCAPE || e.key.keysym.scancode == SDL_SCANCODE_AC_BACK))
        if (back_) back_();
      break;
    // Touch screens also send mouse events made from the touches; the touches themselves count.
    case SDL_MOUSEBUTTONDOWN:
      // A press in the window means the player is back, even where no window manager hands the
      // focus back (a bare X server).
      focused_ = true;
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
      focused_ = true;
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
