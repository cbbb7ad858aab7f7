// A one-shot particle effect (breaks, lightning strikes): plays its sound, starts its particles
// after a short delay and removes its object when it is over. Delays run on real time.
#pragma once

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace engine {
class ParticleSystem;
}

class FxPlayer : public engine::Component {
 public:
  engine::Handle<engine::ParticleSystem> particle;

  void Play(float timeDelay, float timeDetroy);
};
