// Where a change of skin shows at once: the level on the play screen. The level controller
// implements it, so the game state never depends on play.
#pragma once

class SkinView {
 public:
  virtual void ChangeBackground() = 0;
  virtual void ChangeHandType() = 0;
  virtual void ChangeHatType() = 0;
  virtual void ChangeArmsType() = 0;

  // The level controller on screen, or null.
  static SkinView* Current();

 protected:
  ~SkinView() = default;
};
