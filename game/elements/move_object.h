// A shuttle that carries its object between two markers while a level is played. Only the stop
// that a knocked-out native needs is declared here.
#pragma once

#include "engine/core/component.h"

class MoveObject : public engine::Component {
 public:
  bool isMove = false;  // moving

  void StopMove() { isMove = false; }
};
