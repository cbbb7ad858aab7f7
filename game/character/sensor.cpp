#include "game/character/sensor.h"

#include "engine/core/game_object.h"
#include "engine/physics/collision2d.h"
#include "game/character/player_controller.h"

void Sensor::OnCollisionEnter2D(const engine::Collision2D& collision) {
  if (!enable) return;
  enable = false;  // only the first contact after a fall counts, whatever it touched
  if (!collision.gameObject || !collision.gameObject->CompareTag("Platform")) return;
  if (auto* player = gameObject()->GetComponentInParent<PlayerController>()) player->FixedPos();
}
