// Walking a canvas's tree the way it is drawn, with what each element inherits from above:
// where it is on screen, the alpha and interaction rules of its canvas groups, and the clip of
// its masks. Drawing, touch raycasts and layout all walk the tree through here.
#pragma once

#include <optional>
#include <type_traits>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/transform.h"

namespace engine::ui {

class Canvas;
class RectTransform;

struct UiNode {
  GameObject* go = nullptr;
  RectTransform* rectTransform = nullptr;  // null on the root and on plain objects
  Affine2 toScreen;           // the element's space to screen pixels
  Rect rect;                  // the element's rectangle in its own space
  float alpha = 1;            // product of the canvas groups' alpha
  bool interactable = true;   // canvas groups allow interaction
  bool blocksRaycasts = true;  // canvas groups let touches stop here
  bool clipped = false;       // a mask above clips to `clip` (screen pixels)
  Rect clip;
};

// What a walk calls for each node: refers to the caller's callable without copying it, so a walk
// allocates nothing. Only for the length of the call that receives it.
class NodeVisitor {
 public:
  template <class F, class = std::enable_if_t<!std::is_same_v<std::decay_t<F>, NodeVisitor>>>
  NodeVisitor(F&& fn)  // NOLINT: implicit, a lambda is passed straight in
      : fn_(const_cast<void*>(static_cast<const void*>(&fn))),
        call_([](void* f, const UiNode& n) { (*static_cast<std::remove_reference_t<F>*>(f))(n); }) {}
  void operator()(const UiNode& n) const { call_(fn_, n); }

 private:
  void* fn_;
  void (*call_)(void*, const UiNode&);
};

// Visits every active object of a root canvas's tree, parents before children, siblings in
// order. `applyLayout` also writes each RectTransform's position to its Transform on the way.
void WalkCanvas(Canvas& root, bool applyLayout, NodeVisitor visit);

// The outermost canvas above or at `go`, or null when it is not in a UI tree.
Canvas* RootCanvasOf(const GameObject* go);
// The rectangle of `go` in its own space: a root canvas's, a RectTransform's, or an empty one.
Rect LocalRectOf(const GameObject* go);
// Maps the space of `go` to screen pixels (through its root canvas).
Affine2 LocalToScreenOf(const GameObject* go);

// The screen-pixel centre of a UI element's rectangle (where a scripted tap lands); nullopt
// when `go` is not an element of a canvas.
std::optional<Vec2> ScreenCentre(const GameObject* go);

// Root canvases of the world, bottom first (the order they draw in).
std::vector<Canvas*> RootCanvasesInDrawOrder(const World& world);

// Screen rectangle (bounds) of a local rectangle.
Rect ScreenBounds(const Affine2& toScreen, const Rect& local);
bool Intersect(const Rect& a, const Rect& b, Rect& out);

}  // namespace engine::ui
