// Draws the frame at the end of every World step: collects each active, enabled Renderer into a
// DrawList, sorts it and draws it through the backend (a Window or a HeadlessSurface).
//
//   auto& render = world.AddService<RenderSystem>(world, HeadlessSurface::Create(540, 960));
//   render.SaveScreenshot("shot.png");
//
// Layer 0 items are in world units through the main camera; layer 1 (DrawList::kScreenLayer)
// items are in screen pixels with the origin bottom-left, y up (the UI overlay). Code that is not
// a component can add items each frame with AddOverlay.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/render/draw_list.h"
#include "engine/render/render_backend.h"

namespace engine {

class AssetDatabase;
class Camera;
class FontLibrary;
class Painter;
class PictureLibrary;

class RenderSystem final : public System {
 public:
  static constexpr int kDefaultWidth = 540;
  static constexpr int kDefaultHeight = 960;

  // Without a backend nothing is drawn; cameras still map with the screen size.
  explicit RenderSystem(World& world, std::unique_ptr<RenderBackend> backend = nullptr);
  ~RenderSystem() override;

  int order() const override { return 100; }  // after the other end-of-frame systems
  void EndFrame() override;

  void SetBackend(std::unique_ptr<RenderBackend> backend);
  RenderBackend* backend() const { return backend_.get(); }
  // On (the default), every EndFrame draws a frame; off, frames are drawn only by RenderFrame.
  void SetAutoRender(bool on) { autoRender_ = on; }
  bool autoRender() const { return autoRender_; }
  // Collects, sorts and draws a frame now.
  void RenderFrame();
  // On (the default), a software backend takes cheaper ways to the same pixels: stretched
  // copies kept from frame to frame, triangles drawn straight into a frame in memory, no clear
  // under an opaque picture that covers the frame, and nothing drawn of what such a picture
  // hides. Off, everything is drawn the general way (to check the look against).
  void SetSoftwareShortcuts(bool on);
  // The last drawn frame; false without a backend or a frame.
  bool ReadPixels(Image& out) const;
  bool SaveScreenshot(const std::string& path) const;

  // The drawable size: the backend's, or the size set here while there is none.
  int pixelWidth() const;
  int pixelHeight() const;
  void SetScreenSize(int width, int height);

  // Pictures are found on these roots; by default on the world's AssetDatabase, or else on
  // AssetDatabase::DefaultRoots().
  void SetAssetRoots(std::vector<std::filesystem::path> roots);

  // Run around the collecting of each frame's draw items: `place` may move objects to where they
  // should be seen (bodies between two physics steps), `restore` puts them back.
  void SetPoseHooks(std::function<void()> place, std::function<void()> restore) {
    placePoses_ = std::move(place);
    restorePoses_ = std::move(restore);
  }

  using Overlay = std::function<void(DrawList&)>;
  int AddOverlay(Overlay submit);
  void RemoveOverlay(int id);

  FontLibrary& fonts();
  PictureLibrary& pictures() { return *pictures_; }
  // What the last frame drew, sorted.
  const DrawList& lastFrame() const { return list_; }
  int64_t framesDrawn() const { return framesDrawn_; }

 private:
  const AssetDatabase* Assets();

  World& world_;
  std::unique_ptr<RenderBackend> backend_;
  std::unique_ptr<AssetDatabase> ownAssets_;
  bool explicitRoots_ = false;
  std::unique_ptr<PictureLibrary> pictures_;
  std::unique_ptr<FontLibrary> fonts_;
  std::unique_ptr<Painter> painter_;
  DrawList list_;
  std::vector<std::pair<int, Overlay>> overlays_;
  std::function<void()> placePoses_, restorePoses_;
  int nextOverlay_ = 1;
  bool autoRender_ = true;
  bool shortcuts_ = true;
  bool drewFrame_ = false;
  int width_ = kDefaultWidth, height_ = kDefaultHeight;
  int64_t framesDrawn_ = 0;
};

}  // namespace engine
