/*
 * Gives each star its index, a target and a callback, then on each arrival lights that star's slot
 * and rescans the list to see whether the group is complete.
 */
#include "game/elements/item_star_group.h"

#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/render/sprite_renderer.h"
#include "engine/tween/tweens.h"
#include "game/elements/start_hander.h"

void ItemStarGroup::Awake() {
  Items::Awake();
  itemsType = ItemsType::StarGroup;
  // The slots' places are read a moment later, once the indicator row has been laid out.
  engine::Tweens* tweens = world().Get<engine::Tweens>();
  // With no tweens to wait on, the stars are wired at once.
  if (!tweens) return WireStars();
  engine::Handle<ItemStarGroup> self = this;
  tweens->DelayedCall(self, kWireDelay, [self] { self->WireStars(); }, true);
}

void ItemStarGroup::WireStars() {
  engine::Handle<ItemStarGroup> self = this;
  for (size_t i = 0; i < liststars.size(); ++i) {
    StartHander* star = liststars[i].get();
    if (!star) continue;
    engine::SpriteRenderer* slot = i < listItems.size() ? listItems[i].get() : nullptr;
    // A star without a slot gets its own position as the target.
    engine::Vec2 target = slot ? slot->transform().position().xy() : star->transform().position().xy();
    star->SetData(static_cast<int>(i), target, [self](int id) {
      if (auto* group = self.get()) group->ActiveStar(id);
    });
  }
}

void ItemStarGroup::ActiveStar(int id) {
  auto i = static_cast<size_t>(id);
  // The three lists may differ in length, so a slot is lit only where both it and its picture
  // exist; the completion check below runs either way.
  if (id >= 0 && i < listItems.size() && i < listSpActive.size())
    if (engine::SpriteRenderer* slot = listItems[i].get()) slot->picture = listSpActive[i];
  if (liststars.empty()) return;
  for (auto& h : liststars)
    if (StartHander* star = h.get(); star && star->isActive) return;
  Active();
}

std::vector<int> ItemStarGroup::LoseReason() const {
  std::vector<int> collected;
  // With stars 0 and 2 still active and star 1 taken, this gives {1}. Empty handles are left out.
  for (size_t i = 0; i < liststars.size(); ++i)
    if (StartHander* star = liststars[i].get(); star && !star->isActive) collected.push_back(static_cast<int>(i));
  return collected;
}
