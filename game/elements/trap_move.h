// A marker component some level assets carry on a trap's moving part; it has no fields and does
// nothing.
#pragma once

#include "engine/core/component.h"

class TrapMove : public engine::Component {};
