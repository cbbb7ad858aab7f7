// What the four kinds of shop cell share: the picture, the frame, the tap area, the tick on the
// chosen skin and the video badge on a locked one. Each kind says which skin it stands for and
// how it is drawn; the looks and the tap are the same for all of them.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace engine {
class GameObject;
}
namespace engine::ui {
class Button;
class Image;
}  // namespace engine::ui

class ShopCell : public engine::Component {
 public:
  engine::Handle<engine::ui::Image> image;
  engine::Handle<engine::ui::Image> background;
  engine::Handle<engine::ui::Button> button;
  engine::Handle<engine::GameObject> tick;
  engine::Handle<engine::GameObject> ads;
  std::string spLock;
  std::string spUnlock;

  void Awake() override;
  // A tap: an owned skin is chosen at once, a locked one only after a rewarded video.
  void OnClick();

 protected:
  virtual bool IsChosen() const = 0;
  virtual bool IsOwned() const = 0;
  virtual void Choose() = 0;  // hands the cell's value to the shop
  // Chosen: tick, no badge, not tappable. Owned: tappable. Locked: badge and the locked frame.
  void ShowLook();

  template <class T>
  static bool Owns(const std::vector<T>& owned, T value) {
    return std::find(owned.begin(), owned.end(), value) != owned.end();
  }
};
