// How the game asks the program around its World to end (the main menu's back does): the
// runner that added this service checks it after every frame.
#pragma once

#include "engine/core/world.h"

namespace engine {

class QuitRequest final : public Service {
 public:
  void Request() { requested_ = true; }
  bool requested() const { return requested_; }

 private:
  bool requested_ = false;
};

}  // namespace engine
