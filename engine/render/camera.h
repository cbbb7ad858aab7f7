// An orthographic 2D camera. The main camera (the first enabled one flagged `main`, else the
// first enabled one) clears the frame with its background colour and maps the world to pixels.
//
// Screen points are drawable pixels with the origin at the bottom-left, y up; viewport points run
// 0..1 across the screen. The camera looks from its transform's position; rotation and scale of
// the camera object are not used.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/transform.h"

namespace engine {

class World;

class Camera : public Component {
 public:
  float orthographicSize = 5;  // half the view height in world units
  Color backgroundColor{0, 0, 0, 1};
  bool main = false;  // once the camera is live, change it through SetMain

  const char* TypeName() const override { return "Camera"; }
  void OnEnable() override;
  void OnDisable() override;
  void SetMain(bool value);

  // The camera the frame is drawn through, or null when no camera is enabled. Kept between
  // calls; a camera that is enabled, disabled, destroyed or re-flagged makes it be found again.
  static Camera* Main(const World& world);

  // The screen the camera draws to: the render system's drawable size (540x960 without one).
  int pixelWidth() const;
  int pixelHeight() const;
  float aspect() const;  // width / height
  float pixelsPerUnit() const;

  // Positions keep z: a world point's screen z is its distance in front of the camera, and
  // a screen point's z is carried to the world point's distance from the camera.
  Vec3 WorldToScreenPoint(Vec3 world) const;
  Vec3 ScreenToWorldPoint(Vec3 screen) const;
  Vec3 WorldToViewportPoint(Vec3 world) const;
  Vec3 ViewportToWorldPoint(Vec3 viewport) const;

  // World to SDL pixels (origin top-left, y down), what the painter draws with.
  Affine2 WorldToPixels() const;
};

}  // namespace engine
