/*
 * Picks the camera a world is seen through and converts points between world, screen, viewport and
 * SDL pixels. The pick is kept in a service of the world; the hooks and SetMain merely mark it
 * stale, and the next call to Main searches again. The conversions read the transform, zoom and
 * screen size afresh on each call, so moving the camera needs no notice to this code.
 */
#include "engine/render/camera.h"

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/render/render_system.h"

namespace engine {

namespace {

// The main camera as last found. It exists once any camera has been enabled in the world.
struct MainCameraCache : Service {
  Camera* camera = nullptr;
  bool valid = false;
};

void Forget(World& world) {
  // The pointer may stay behind, since Main tests `valid` before it follows it.
  if (auto* cache = world.Get<MainCameraCache>()) cache->valid = false;
}

Camera* FindMain(const World& world) {
  Camera* first = nullptr;
  for (Camera* c : world.FindObjectsOfType<Camera>()) {
    if (!c->enabled()) continue;
    // With several flagged cameras, the first in search order wins.
    if (c->main) return c;
    if (!first) first = c;
  }
  return first;
}

}  // namespace

void Camera::OnEnable() {
  if (!world().Get<MainCameraCache>()) world().AddService<MainCameraCache>();
  Forget(world());
}

void Camera::OnDisable() { Forget(world()); }

void Camera::SetMain(bool value) {
  if (main == value) return;
  main = value;
  Forget(world());
}

Camera* Camera::Main(const World& world) {
  auto* cache = world.Get<MainCameraCache>();
  if (!cache) return nullptr;  // no camera was ever enabled
  // A destroy takes the camera out of the search at once; its disable hook comes at the end of
  // the frame.
  if (Camera* c = cache->camera; cache->valid && c && (c->pendingDestroy() || !c->isActiveAndEnabled()))
    cache->valid = false;
  if (!cache->valid) {
    cache->camera = FindMain(world);
    // A null result counts as valid too, so a world without an enabled camera is not searched on
    // each call.
    cache->valid = true;
  }
  return cache->camera;
}

int Camera::pixelWidth() const {
  auto* rs = world().Get<RenderSystem>();
  return rs ? rs->pixelWidth() : RenderSystem::kDefaultWidth;
}

int Camera::pixelHeight() const {
  auto* rs = world().Get<RenderSystem>();
  return rs ? rs->pixelHeight() : RenderSystem::kDefaultHeight;
}

float Camera::aspect() const { return static_cast<float>(pixelWidth()) / static_cast<float>(pixelHeight()); }

float Camera::pixelsPerUnit() const {
  // The floor keeps a zero or negative size from dividing by zero or mirroring the view. Size 5 on
  // a 960 pixel high screen gives 96 pixels per unit.
  float size = orthographicSize > 1e-6f ? orthographicSize : 1e-6f;
  return static_cast<float>(pixelHeight()) / (2.0f * size);
}

Vec3 Camera::WorldToScreenPoint(Vec3 p) const {
  Vec3 eye = transform().position();
  float ppu = pixelsPerUnit();
  return {(p.x - eye.x) * ppu + static_cast<float>(pixelWidth()) * 0.5f,
          (p.y - eye.y) * ppu + static_cast<float>(pixelHeight()) * 0.5f, p.z - eye.z};
}

Vec3 Camera::ScreenToWorldPoint(Vec3 s) const {
  Vec3 eye = transform().position();
  float ppu = pixelsPerUnit();
  return {(s.x - static_cast<float>(pixelWidth()) * 0.5f) / ppu + eye.x,
          (s.y - static_cast<float>(pixelHeight()) * 0.5f) / ppu + eye.y, eye.z + s.z};
}

Vec3 Camera::WorldToViewportPoint(Vec3 p) const {
  Vec3 s = WorldToScreenPoint(p);
  return {s.x / static_cast<float>(pixelWidth()), s.y / static_cast<float>(pixelHeight()), s.z};
}

Vec3 Camera::ViewportToWorldPoint(Vec3 v) const {
  return ScreenToWorldPoint({v.x * static_cast<float>(pixelWidth()), v.y * static_cast<float>(pixelHeight()), v.z});
}

Affine2 Camera::WorldToPixels() const {
  Vec3 eye = transform().position();
  float ppu = pixelsPerUnit();
  Affine2 m;
  m.a = ppu;
  m.d = -ppu;
  m.tx = static_cast<float>(pixelWidth()) * 0.5f - eye.x * ppu;
  // Flipping y turns -eye.y into +eye.y. At 540x960, size 5 and the eye at the origin, world (1,
  // 2) lands on (366, 288), while WorldToScreenPoint gives (366, 672).
  m.ty = static_cast<float>(pixelHeight()) * 0.5f + eye.y * ppu;
  return m;
}

}  // namespace engine
