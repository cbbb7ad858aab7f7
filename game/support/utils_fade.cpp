#include "engine/anim/skeleton_animation.h"
#include "engine/core/game_object.h"
#include "engine/render/sprite_renderer.h"
#include "engine/tween/tweens.h"
#include "game/support/runtime.h"
#include "game/support/utils.h"

void Utils::FadeSpriteRenderer(engine::SpriteRenderer* render, float duration, bool fadeIn,
                               std::function<void()> action) {
  if (!render) {
    if (action) action();
    return;
  }
  engine::Color c = render->color;
  float from = c.a;
  if (fadeIn) {
    from = 0;
    render->color.a = 0;
    render->gameObject()->SetActive(true);
  }
  float to = fadeIn ? 1.0f : 0.0f;
  engine::Handle<engine::SpriteRenderer> h = render;
  // Owned by nothing: the completion action must run even if the renderer goes first.
  game::Tweens()
      .Float(nullptr, from, to, duration,
             [h, c](float v) {
               if (auto* r = h.get()) r->color = {c.r, c.g, c.b, v};
             })
      .OnComplete([action] {
        if (action) action();
      });
}

void Utils::FadeSkeletonAnimation(engine::SkeletonComponent* skeleton, float duration, bool fadeIn,
                                  std::function<void()> action) {
  engine::Handle<engine::SkeletonComponent> h = skeleton;
  float from = fadeIn ? 0.0f : 1.0f;  // a fade-out always starts from full opacity
  float to = fadeIn ? 1.0f : 0.0f;
  game::Tweens()
      .Float(nullptr, from, to, duration,
             [h](float v) {
               auto* s = h.get();
               if (s && s->HasSkeleton()) s->Skeleton().color.a = v;
             })
      .OnComplete([action] {
        if (action) action();
      });
}

namespace {
// Sprites and skeletons of the object and of its active descendants.
void Collect(engine::GameObject* go, std::vector<engine::SpriteRenderer*>& sprites,
             std::vector<engine::SkeletonComponent*>& skeletons) {
  for (auto* s : go->GetComponentsInChildren<engine::SpriteRenderer>(false)) sprites.push_back(s);
  for (auto* s : go->GetComponentsInChildren<engine::SkeletonComponent>(false)) skeletons.push_back(s);
}
}  // namespace

void Utils::FadeHide(engine::GameObject* object, float time) {
  if (!object) return;
  std::vector<engine::SpriteRenderer*> sprites;
  std::vector<engine::SkeletonComponent*> skeletons;
  Collect(object, sprites, skeletons);
  size_t total = sprites.size() + skeletons.size();
  if (total == 0) return;  // nothing to fade: the object stays visible and active
  auto remaining = std::make_shared<size_t>(total);
  engine::Handle<engine::GameObject> h = object;
  auto done = [remaining, h] {
    if (--*remaining == 0)
      if (auto* go = h.get(); go && go->activeSelf()) go->SetActive(false);
  };
  for (auto* s : sprites) FadeSpriteRenderer(s, time, false, done);
  for (auto* s : skeletons) FadeSkeletonAnimation(s, time, false, done);
}

namespace {
// The sprites that will show once `root` is active: those on objects whose own flags are on,
// even while the root itself is still inactive (an inactive root would otherwise hide them all
// from the search and leave them at whatever alpha an earlier fade-out left).
void ShownSprites(engine::GameObject* go, bool isRoot, std::vector<engine::SpriteRenderer*>& out) {
  if (!isRoot && !go->activeSelf()) return;
  for (auto* s : go->GetComponents<engine::SpriteRenderer>()) out.push_back(s);
  for (auto* c : go->children()) ShownSprites(c, false, out);
}
}  // namespace

void Utils::FadeShow(engine::GameObject* object, float time) {
  if (!object) return;
  std::vector<engine::SpriteRenderer*> sprites;
  ShownSprites(object, true, sprites);
  for (auto* s : sprites) s->color.a = 0;
  object->SetActive(true);
  for (auto* s : sprites) FadeSpriteRenderer(s, time, true);
  for (auto* s : object->GetComponentsInChildren<engine::SkeletonComponent>(false)) {
    if (s->HasSkeleton()) s->Skeleton().color.a = 0;
    FadeSkeletonAnimation(s, time, true);
  }
}

void Utils::FadeShowColor(engine::GameObject* object, float time) {
  if (!object) return;
  std::vector<engine::SpriteRenderer*> sprites;
  ShownSprites(object, true, sprites);
  for (auto* s : sprites) s->color = {1, 1, 1, 0};
  object->SetActive(true);
  for (auto* s : sprites) FadeSpriteRenderer(s, time, true);
}
