// The drop of an egg or a bomb: its body turns dynamic and falls; 2 s later, if the hazard is
// still armed, it stops where it is (and `onStop` runs: a bomb explodes); 3 s after the drop, if
// still armed, it is removed. Real time throughout. A hazard that springs meanwhile leaves the
// cycle.
#pragma once

#include <functional>

class Trap;

namespace engine {
class Rigidbody2D;
}

namespace hazard_release {

constexpr float kStop = 2;    // seconds from the drop to the stop
constexpr float kRemove = 3;  // seconds from the drop to the removal

void Start(Trap& hazard, engine::Rigidbody2D* body, std::function<void()> onStop = {});

// Holds the body still where it is: no velocity, no turning, kinematic.
void Stop(engine::Rigidbody2D* body);

}  // namespace hazard_release
