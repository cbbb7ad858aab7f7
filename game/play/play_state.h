// What the board and the character ask of the level controller and the sound manager. Without a level
// controller (a character outside play) nothing counts as playing.
#pragma once

#include <string>

class GameController;

namespace play {

// The level controller, or null.
GameController* Controller();
// Playing and not ending: a drag or a head turn may go on.
bool PlayingNotEnding();
// Playing, not ending and hand picking not locked: a drag may start or continue.
bool HandsFree();
// A sound effect at volume 1.
void PlaySound(const std::string& name);

}  // namespace play
