// Board distances are planar: only the x and y of world positions count.
#pragma once

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"

inline engine::Vec2 Planar(const engine::GameObject* go) { return go->transform().position().xy(); }
inline engine::Vec2 Planar(const engine::Component* c) { return c->transform().position().xy(); }
