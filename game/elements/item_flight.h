// The pieces every collectible's flight shares: who may collect, the burst that outlives the
// item, and the 0.5 s flight to the level's item indicator.
#pragma once

#include <functional>

#include "engine/core/math.h"

namespace engine {
class Collider2D;
class GameObject;
class ParticleSystem;
}  // namespace engine

namespace item_flight {

constexpr float kDuration = 0.5f;
constexpr float kEndScale = 0.4f;

// The character's body, a hand or an arm.
bool IsCollector(const engine::Collider2D* other);
// Moves the burst under the level (so it outlives the item) and plays it; nothing when absent.
void Burst(engine::ParticleSystem* particle);
// Where a flight ends: the indicator's world position at z 0 (the item's own place without one).
engine::Vec3 IndicatorPoint(const engine::GameObject* item);
// Shrinks `item` to 0.4 and moves it to `to` (flash-eased) over 0.5 s, turning it upright when
// `upright`; `done` runs when the move completes.
void Fly(engine::GameObject* item, engine::Vec3 to, bool upright, std::function<void()> done);

}  // namespace item_flight
