/*
 * Tweens a spawned meteor to pos1 and destroys it on arrival, through a handle in case it has gone
 * earlier; without pos1 it stays in place for the 5 s.
 */
#include "game/elements/trap_meteorite.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/tween/tweens.h"
#include "game/support/runtime.h"

void TrapMeteorite::Launch(engine::GameObject& meteor) {
  engine::Vec3 to = pos1 ? pos1->transform().position() : meteor.transform().position();
  engine::Handle<engine::GameObject> flying = &meteor;
  game::Tweens().Move(&meteor, to, kFlight).SetEase(engine::Ease::Flash).OnComplete([flying] {
    if (auto* go = flying.get()) go->world().Destroy(go);
  });
}
