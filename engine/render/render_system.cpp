/*
 * Gathers the draw items of the world's renderers and the overlays into one list, sorts it and
 * paints it on the backend. The painter and the picture textures depend on the backend's SDL
 * renderer, so they are dropped before the backend changes and set up again by the next
 * RenderFrame. EndFrame leads to RenderFrame unless automatic rendering is off. Reading a frame
 * back works only after one has been drawn on the current backend.
 */
#include "engine/render/render_system.h"

#include "engine/assets/asset_database.h"
#include "engine/core/log.h"
#include "engine/render/camera.h"
#include "engine/render/font_library.h"
#include "engine/render/painter.h"
#include "engine/render/picture_library.h"
#include "engine/render/renderer.h"

namespace engine {

// The library gets a callback, not a database, so roots or a world database set later are seen at
// the next look-up.
RenderSystem::RenderSystem(World& world, std::unique_ptr<RenderBackend> backend)
    : world_(world), pictures_(std::make_unique<PictureLibrary>([this] { return Assets(); })) {
  SetBackend(std::move(backend));
}

RenderSystem::~RenderSystem() {
  // Textures go before the renderer that made them.
  painter_.reset();
  pictures_->SetRenderer(nullptr);
}

// Roots set by hand win, then the world's database, then one built on the default roots at first
// need and kept. The world is asked on each call, so a database added to it later takes over from
// the default one.
const AssetDatabase* RenderSystem::Assets() {
  if (explicitRoots_) return ownAssets_.get();
  if (auto* db = world_.Get<AssetDatabase>()) return db;
  if (!ownAssets_) ownAssets_ = std::make_unique<AssetDatabase>(AssetDatabase::DefaultRoots());
  return ownAssets_.get();
}

void RenderSystem::SetAssetRoots(std::vector<std::filesystem::path> roots) {
  ownAssets_ = std::make_unique<AssetDatabase>(std::move(roots));
  explicitRoots_ = true;
}

FontLibrary& RenderSystem::fonts() {
  if (!fonts_) fonts_ = std::make_unique<FontLibrary>();
  return *fonts_;
}

// The painter and textures must go while the old SDL renderer still exists. Clearing `drewFrame_`
// makes read-backs fail until the new backend has drawn; `framesDrawn_` keeps counting.
void RenderSystem::SetBackend(std::unique_ptr<RenderBackend> backend) {
  painter_.reset();
  pictures_->SetRenderer(nullptr);
  backend_ = std::move(backend);
  drewFrame_ = false;
}

int RenderSystem::pixelWidth() const { return backend_ ? backend_->pixelWidth() : width_; }
int RenderSystem::pixelHeight() const { return backend_ ? backend_->pixelHeight() : height_; }

// Ignored unless both sides are positive, and hidden by the backend's own size while there is one.
void RenderSystem::SetScreenSize(int width, int height) {
  if (width > 0 && height > 0) width_ = width, height_ = height;
}

// Ids start at 1 and are not reused, so removing a stale id does nothing.
int RenderSystem::AddOverlay(Overlay submit) {
  overlays_.emplace_back(nextOverlay_, std::move(submit));
  return nextOverlay_++;
}

void RenderSystem::RemoveOverlay(int id) {
  std::erase_if(overlays_, [id](const auto& o) { return o.first == id; });
}

// The setting is kept as well as passed on, because the painter may not exist yet; RenderFrame
// hands it over on creation.
void RenderSystem::SetSoftwareShortcuts(bool on) {
  shortcuts_ = on;
  if (painter_) painter_->SetShortcuts(on);
}

void RenderSystem::EndFrame() {
  if (autoRender_) RenderFrame();
}

void RenderSystem::RenderFrame() {
  if (!backend_) return;
  // Made on the first frame after a backend change, with the pictures moved to the new renderer
  // before the painter uses them.
  if (!painter_) {
    pictures_->SetRenderer(backend_->sdlRenderer());
    painter_ = std::make_unique<Painter>(backend_->sdlRenderer(), *pictures_, [this]() -> FontLibrary& { return fonts(); });
    painter_->SetShortcuts(shortcuts_);
    painter_->SetMemoryFrame(backend_->memoryFrame());
  }

  list_.Clear();
  if (placePoses_) placePoses_();
  for (Renderer* r : world_.FindObjectsOfType<Renderer>())
    if (r->enabled()) r->Submit(list_);
  auto overlays = overlays_;  // an overlay may remove itself
  for (auto& [id, submit] : overlays) submit(list_);
  list_.Sort();

  Camera* camera = Camera::Main(world_);
  PixelView worldView;
  if (camera) {
    worldView.toPixels = camera->WorldToPixels();
    worldView.pixelsPerUnit = camera->pixelsPerUnit();
  }
  // Poses go back only after the camera's mapping has been read, so the items and the camera are
  // both taken at the placed positions.
  if (restorePoses_) restorePoses_();
  PixelView screenView;
  // Flips y, as screen items count up from the bottom: on a frame 960 pixels high, y = 0 maps to
  // 960 and y = 960 to 0.
  screenView.toPixels.d = -1;
  screenView.toPixels.ty = static_cast<float>(pixelHeight());

  // A null view means a world item without a camera; such items are skipped in all the loops
  // below.
  auto viewOf = [&](const DrawItem& item) -> const PixelView* {
    if (item.layer != DrawList::kWorldLayer) return &screenView;
    return camera ? &worldView : nullptr;
  };
  const std::vector<DrawItem>& items = list_.items();
  // What lies under an opaque picture over the whole frame (a loading screen over the game) is
  // not drawn. Its pictures are made ready from the second frame on, so that the first frame
  // comes up sooner and they still show at once when they are uncovered.
  size_t firstShown = 0;
  // Searches from the topmost item down, so the first hit hides the most. With ten items and a
  // cover at index 7, items 0 to 6 are left out; with no cover `firstShown` stays 0.
  for (size_t i = items.size(); i-- > 0;) {
    const PixelView* view = viewOf(items[i]);
    if (view && painter_->Covers(items[i], *view)) {
      firstShown = i;
      break;
    }
  }
  if (framesDrawn_ > 0)
    for (size_t i = 0; i < firstShown; ++i)
      if (const PixelView* view = viewOf(items[i])) painter_->Prepare(items[i], *view);

  backend_->BeginDraw();
  painter_->BeginFrame(camera ? camera->backgroundColor : Color::Black());
  for (size_t i = firstShown; i < items.size(); ++i)
    if (const PixelView* view = viewOf(items[i])) painter_->Draw(items[i], *view);
  painter_->FinishFrame();
  backend_->Present();
  painter_->EndFrame();
  // Sweeping may free textures, so it waits until the painter is done with the frame.
  pictures_->Sweep();
  drewFrame_ = true;
  ++framesDrawn_;
}

bool RenderSystem::ReadPixels(Image& out) const { return backend_ && drewFrame_ && backend_->ReadPixels(out); }

bool RenderSystem::SaveScreenshot(const std::string& path) const {
  if (!backend_ || !drewFrame_) {
    log::Error("render: no frame has been drawn to save as " + path);
    return false;
  }
  return backend_->SaveScreenshot(path);
}

}  // namespace engine
