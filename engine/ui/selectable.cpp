/*
 * Combines a widget's own state with its canvas groups, searched upward from the widget itself.
 */
#include "engine/ui/selectable.h"

#include "engine/core/game_object.h"
#include "engine/ui/canvas_group.h"

namespace engine::ui {

bool GroupsAllowInteraction(const GameObject* go) {
  for (const GameObject* g = go; g; g = g->parent()) {
    const auto* group = g->GetComponent<CanvasGroup>();
    if (!group || !group->enabled()) continue;
    if (!group->interactable) return false;
    // This group's own flag was already checked; groups above it no longer count.
    if (group->ignoreParentGroups) break;
  }
  return true;
}

bool Selectable::IsInteractable() const {
  return interactable && isActiveAndEnabled() && GroupsAllowInteraction(gameObject());
}

}  // namespace engine::ui
