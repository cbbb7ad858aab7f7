/*
 * Runs a star's collection from touch to landing. SetData supplies the index, slot position and
 * callback, the trigger starts the flight, and the landing reports the index before hiding the
 * star.
 */
#include "game/elements/start_hander.h"

#include <utility>

#include "engine/core/game_object.h"
#include "engine/render/particle_system.h"
#include "game/elements/item_flight.h"
#include "game/support/sound_manager.h"

void StartHander::Awake() { isActive = true; }

void StartHander::SetData(int starId, engine::Vec2 target, std::function<void(int)> onArrived) {
  id = starId;
  posTarget = target;
  callback = std::move(onArrived);
}

void StartHander::OnTriggerEnter2D(engine::Collider2D* other) {
  if (!isActive || !item_flight::IsCollector(other)) return;
  // Cleared before the flight starts, so another touch on the way cannot collect the star twice.
  isActive = false;
  SoundManager::PlayEffect("sfx_eat_item");
  item_flight::Burst(particle.get());
  // Above its own slot, at the indicator's height.
  engine::Vec3 to = item_flight::IndicatorPoint(gameObject());
  to.x = posTarget.x;
  engine::Handle<StartHander> self = this;
  item_flight::Fly(gameObject(), to, false, [self] {
    StartHander* star = self.get();
    // The star may be destroyed in mid-flight; then nothing is reported.
    if (!star) return;
    if (star->callback) star->callback(star->id);
    star->gameObject()->SetActive(false);
  });
}
