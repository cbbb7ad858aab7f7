// The level controller's side of collecting, as the items see it: the reaction to a collected
// item, the coin counter, and the level on screen (the parent of the bursts, the item indicator).
// The level controller implements and registers it, so the items never depend on play.
#pragma once

namespace engine {
class GameObject;
class SpriteRenderer;
}  // namespace engine

class Items;

class ItemsHost {
 public:
  virtual void ItemsHandler(Items* items) = 0;
  virtual void OnCoinChange(int value, bool in_match) = 0;
  // The level on screen, or null between levels.
  virtual engine::GameObject* LevelObject() = 0;
  // The level's item indicator (`spItems`), or null when the level has none.
  virtual engine::SpriteRenderer* ItemsIndicator() = 0;
  // Puts the level's lit picture (`spItemActive`) on the indicator.
  virtual void LightItemsIndicator() = 0;

  // The registered host, or null (items outside play).
  static ItemsHost* Current();

 protected:
  ~ItemsHost() = default;
};
