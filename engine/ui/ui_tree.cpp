/*
 * Computes where UI elements are on screen and what they inherit from above. Walk carries a UiNode
 * down the tree by value: each object starts from its parent's node, adds its own placement, group
 * and mask, and passes the result to its children, so siblings do not affect each other.
 * LocalToScreenOf follows the same placement rules for a single object, so a change to one must be
 * made in both.
 */
#include "engine/ui/ui_tree.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/rect_transform.h"

namespace engine::ui {

namespace {

Affine2 PlainLocal(const GameObject* go) {
  const Transform& t = go->transform();
  return Affine2::TRS(t.localPosition().xy(), t.localRotation(), t.localScale().xy());
}

void ApplyGroup(const GameObject* go, UiNode& n) {
  const auto* g = go->GetComponent<CanvasGroup>();
  if (!g || !g->enabled()) return;
  // Replaces what was inherited; otherwise alphas multiply (0.5 inside 0.5 gives 0.25) and one
  // refusing group is enough to refuse.
  if (g->ignoreParentGroups) {
    n.alpha = g->alpha;
    n.interactable = g->interactable;
    n.blocksRaycasts = g->blocksRaycasts;
  } else {
    n.alpha *= g->alpha;
    n.interactable = n.interactable && g->interactable;
    n.blocksRaycasts = n.blocksRaycasts && g->blocksRaycasts;
  }
}

void ApplyMask(const GameObject* go, UiNode& n) {
  const auto* m = go->GetComponent<RectMask2D>();
  if (!m || !m->enabled()) return;
  Rect r = ScreenBounds(n.toScreen, n.rect);
  if (n.clipped) {
    Rect cut;
    // No overlap leaves an empty clip inside the old one, so the node below still counts as
    // clipped.
    if (!Intersect(n.clip, r, cut)) cut = Rect{n.clip.x, n.clip.y, 0, 0};
    r = cut;
  }
  n.clipped = true;
  n.clip = r;
}

void Walk(GameObject* go, const UiNode& parent, bool isRoot, bool applyLayout, NodeVisitor visit) {
  if (!go->activeInHierarchy()) return;
  UiNode n = parent;
  n.go = go;
  n.rectTransform = nullptr;
  if (!isRoot) {
    if (auto* rt = go->GetComponent<RectTransform>()) {
      n.rectTransform = rt;
      if (applyLayout) rt->Apply(parent.rect);
      n.toScreen = parent.toScreen * rt->LocalMatrixIn(parent.rect);
      n.rect = rt->RectIn(parent.rect);
    } else {
      n.toScreen = parent.toScreen * PlainLocal(go);
      // A plain object has no size, so RectTransforms directly below it are laid out in an empty
      // rectangle.
      n.rect = Rect{};
    }
  }
  // The group applies before the visit and so covers this element too; the mask applies after it
  // and clips only what is below.
  ApplyGroup(go, n);
  visit(n);
  ApplyMask(go, n);
  for (GameObject* child : go->children()) Walk(child, n, false, applyLayout, visit);
}

}  // namespace

void WalkCanvas(Canvas& root, bool applyLayout, NodeVisitor visit) {
  UiNode n;
  n.toScreen = root.CanvasToScreen();
  n.rect = root.rect();
  Walk(root.gameObject(), n, true, applyLayout, visit);
}

Canvas* RootCanvasOf(const GameObject* go) {
  Canvas* found = nullptr;
  // Keeps the last canvas met on the way up, so a nested canvas gives way to the outermost one.
  for (const GameObject* g = go; g; g = g->parent())
    if (auto* c = g->GetComponent<Canvas>()) found = c;
  return found;
}

Rect LocalRectOf(const GameObject* go) {
  if (auto* c = go->GetComponent<Canvas>(); c && c->isRootCanvas()) return c->rect();
  if (auto* rt = go->GetComponent<RectTransform>()) return rt->rect();
  return Rect{};
}

Affine2 LocalToScreenOf(const GameObject* go) {
  Canvas* root = RootCanvasOf(go);
  if (!root) return go->transform().localToWorld();
  // Collected from the object upward but applied from the root down, as each step needs its
  // parent's rectangle.
  std::vector<const GameObject*> chain;
  for (const GameObject* g = go; g && g != root->gameObject(); g = g->parent()) chain.push_back(g);
  Affine2 m = root->CanvasToScreen();
  Rect parentRect = root->rect();
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    const GameObject* g = *it;
    if (auto* rt = g->GetComponent<RectTransform>()) {
      m = m * rt->LocalMatrixIn(parentRect);
      parentRect = rt->RectIn(parentRect);
    } else {
      m = m * PlainLocal(g);
      parentRect = Rect{};
    }
  }
  return m;
}

std::optional<Vec2> ScreenCentre(const GameObject* go) {
  if (!go || !RootCanvasOf(go)) return std::nullopt;
  return LocalToScreenOf(go).Apply(LocalRectOf(go).Center());
}

std::vector<Canvas*> RootCanvasesInDrawOrder(const World& world) {
  std::vector<Canvas*> out;
  for (Canvas* c : world.FindObjectsOfType<Canvas>())
    if (c->enabled() && c->isRootCanvas()) out.push_back(c);
  // Stable, so canvases with equal sortingOrder keep the order in which they were found.
  std::stable_sort(out.begin(), out.end(), [](Canvas* a, Canvas* b) { return a->sortingOrder < b->sortingOrder; });
  return out;
}

Rect ScreenBounds(const Affine2& m, const Rect& r) {
  // All four corners are needed since the matrix may rotate: a 100 by 100 square turned 45 degrees
  // has bounds about 141 wide.
  const Vec2 corners[4] = {m.Apply({r.x, r.y}), m.Apply({r.x + r.width, r.y}), m.Apply({r.x, r.y + r.height}),
                           m.Apply({r.x + r.width, r.y + r.height})};
  float x0 = corners[0].x, x1 = corners[0].x, y0 = corners[0].y, y1 = corners[0].y;
  for (const Vec2& c : corners) {
    x0 = std::min(x0, c.x);
    x1 = std::max(x1, c.x);
    y0 = std::min(y0, c.y);
    y1 = std::max(y1, c.y);
  }
  return {x0, y0, x1 - x0, y1 - y0};
}

bool Intersect(const Rect& a, const Rect& b, Rect& out) {
  float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  float x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
  // Rectangles that only touch do not overlap, and `out` is then left unwritten.
  if (x1 <= x0 || y1 <= y0) return false;
  out = {x0, y0, x1 - x0, y1 - y0};
  return true;
}

}  // namespace engine::ui
