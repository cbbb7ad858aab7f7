#include "game/character/sensor.h"

#include "engine/core/game_object.h"
#include "engine/physics/collision2d.h"
#include "game/play/play_state.h"
#include "game/character/player_controller.h"
#include "game/play/game_controller.h"
#include "game/play/level.h"

void Sensor::OnCollisionEnter2D(const engine::Collision2D& collision) {
  if (!enable) return;
  enable = false;  // only the first contact after a fall counts, whatever it touched
  if (!collision.gameObject || !collision.gameObject->CompareTag("Platform")) return;
  PlayerController* player = nullptr;
  if (GameController* gc = play::Controller(); gc && gc->level) player = gc->level->player.get();
  if (!player) player = gameObject()->GetComponentInParent<PlayerController>();
  if (player) player->FixedPos();
}
