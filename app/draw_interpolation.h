// Smooth motion in a window: bodies are drawn between their last two physics poses, by how far
// the frame has run into the next fixed step. Headless runs leave this off, so their frames show
// the physics poses exactly and stay deterministic.
#pragma once

namespace engine {
class World;
}

namespace app {

// Needs the world's Physics2D and RenderSystem; does nothing without them.
void InterpolateBodies(engine::World& world);

}  // namespace app
