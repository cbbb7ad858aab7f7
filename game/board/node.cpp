/*
 * Toggles the highlight and the sprite by activating their whole objects, and fades the node out.
 */
#include "game/board/node.h"

#include "engine/core/game_object.h"

#include "engine/anim/skeleton_animation.h"
#include "engine/render/sprite_renderer.h"
#include "game/support/utils.h"

void Node::Awake() {
  Focus(false);
  isHide = false;
}

void Node::Focus(bool isfocus) {
  if (auto* s = skeleton.get()) s->gameObject()->SetActive(isfocus);
}

void Node::ShowRender(bool isShow) {
  if (auto* r = render.get()) r->gameObject()->SetActive(isShow);
}

void Node::FadeOut(float time) {
  if (!gameObject()->activeSelf() || isHide) return;
  // Set before the fade, so a call while it still runs returns early.
  isHide = true;
  Utils::FadeHide(gameObject(), time);
}
