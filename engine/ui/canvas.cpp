#include "engine/ui/canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/render/render_system.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_tree.h"

namespace engine::ui {

namespace {

// Draw orders inside one canvas: graphics share a slot until a renderer of the tree (a skeleton
// on the UI) takes the next one, so the renderer lands between the graphics around it.
constexpr int kOrdersPerCanvas = 1024;
constexpr int kMaxSortingOrder = 1'000'000;  // keeps sortingOrder x kOrdersPerCanvas inside an int

bool Singular(const Affine2& m) { return std::abs(m.a * m.d - m.b * m.c) < 1e-12f; }
bool SameRect(const Rect& a, const Rect& b) {
  return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

// Walks the tree giving renderers their slots; draws the graphics when `out` is given. `elements`
// gets every RectTransform laid out on the way.
void Visit(Canvas& canvas, bool applyLayout, DrawList* out, std::vector<Handle<RectTransform>>* elements = nullptr) {
  const int base = canvas.BaseOrder();
  int slot = 0;
  World& world = canvas.world();
  WalkCanvas(canvas, applyLayout, [&](const UiNode& n) {
    if (elements && n.rectTransform) elements->emplace_back(n.rectTransform);
    for (const auto& c : n.go->components()) {
      if (!c->enabled() || c->pendingDestroy()) continue;
      if (auto* g = dynamic_cast<Graphic*>(c.get())) {
        if (!out || Singular(n.toScreen)) continue;
        UiPainter painter(world, *out, base + slot, n.toScreen, n.alpha, n.clipped ? &n.clip : nullptr);
        g->Populate(painter, n.rect);
      } else if (auto* r = dynamic_cast<Renderer*>(c.get()); r && !dynamic_cast<Canvas*>(r)) {
        r->sortingOrder = base + std::min(slot + 1, kOrdersPerCanvas - 1);
        slot = std::min(slot + 2, kOrdersPerCanvas - 2);
      }
    }
  });
}

// The live objects and components under `go`, in walk order; a change of any shows as a different
// list. Pointers are at least 4-aligned, which leaves the two low bits for the flags.
void ShapeOf(const GameObject* go, std::vector<uintptr_t>& out) {
  if (!go->activeInHierarchy()) return;
  out.push_back(reinterpret_cast<uintptr_t>(go));
  for (const auto& c : go->components())
    out.push_back(reinterpret_cast<uintptr_t>(c.get()) | (c->enabled() ? 1u : 0u) | (c->pendingDestroy() ? 2u : 0u));
  for (const GameObject* child : go->children()) ShapeOf(child, out);
  out.push_back(0);  // end of this object's children
}

}  // namespace

Vec2 ScreenSizeOf(const World& world) {
  if (auto* render = world.Get<RenderSystem>())
    return {static_cast<float>(render->pixelWidth()), static_cast<float>(render->pixelHeight())};
  return {static_cast<float>(RenderSystem::kDefaultWidth), static_cast<float>(RenderSystem::kDefaultHeight)};
}

bool Canvas::isRootCanvas() const {
  for (const GameObject* g = gameObject()->parent(); g; g = g->parent())
    if (g->GetComponent<Canvas>()) return false;
  return true;
}

Canvas* Canvas::rootCanvas() const {
  Canvas* root = RootCanvasOf(gameObject());
  return root ? root : const_cast<Canvas*>(this);
}

float Canvas::scaleFactor() const {
  const Canvas* root = rootCanvas();
  auto* scaler = root->gameObject()->GetComponent<CanvasScaler>();
  return scaler && scaler->enabled() ? scaler->ScaleFactorFor(screenSize()) : 1.0f;
}

Vec2 Canvas::screenSize() const { return ScreenSizeOf(world()); }

Vec2 Canvas::size() const { return screenSize() / scaleFactor(); }

Rect Canvas::rect() const {
  Vec2 s = size();
  return {-s.x * 0.5f, -s.y * 0.5f, s.x, s.y};
}

Affine2 Canvas::CanvasToScreen() const {
  float s = scaleFactor();
  return Affine2::TRS(screenSize() * 0.5f, 0, {s, s});
}

int Canvas::BaseOrder() const {
  return std::clamp(sortingOrder, -kMaxSortingOrder, kMaxSortingOrder) * kOrdersPerCanvas;
}

void Canvas::UpdateLayout() {
  if (!isRootCanvas()) return;
  // The object sits where the canvas is on screen, so whatever reads the Transforms of the tree
  // (a skeleton on the UI, a move tween) sees screen pixels.
  Affine2 want = CanvasToScreen();
  GameObject* parent = gameObject()->parent();
  const Affine2 parentWorld = parent ? parent->transform().localToWorld() : Affine2{};
  if (!Singular(parentWorld)) {
    want = parentWorld.Inverse() * want;
    Transform& t = transform();
    t.SetLocalPosition({want.tx, want.ty, t.localPosition().z});
    t.SetLocalRotation(std::atan2(want.b, want.a) * kRad2Deg);
    t.SetLocalScale({std::sqrt(want.a * want.a + want.b * want.b), std::sqrt(want.c * want.c + want.d * want.d),
                     t.localScale().z});
  }
  if (!LayoutStale()) return;
  elements_.clear();
  Visit(*this, true, nullptr, &elements_);
  RememberLayout();
}

bool Canvas::LayoutStale() {
  if (!hasLayout_ || !SameRect(rect(), laidOutRect_) || BaseOrder() != laidOutBase_) return true;
  for (const Handle<RectTransform>& h : elements_) {
    const RectTransform* rt = h.get();
    if (!rt || rt->LayoutChanged()) return true;
  }
  shapeNow_.clear();
  ShapeOf(gameObject(), shapeNow_);
  return shapeNow_ != shape_;
}

void Canvas::RememberLayout() {
  hasLayout_ = true;
  laidOutRect_ = rect();
  laidOutBase_ = BaseOrder();
  shape_.clear();
  ShapeOf(gameObject(), shape_);
}

void Canvas::Awake() { UpdateLayout(); }
void Canvas::LateUpdate() { UpdateLayout(); }

void Canvas::Submit(DrawList& out) {
  if (!isRootCanvas()) return;
  Visit(*this, false, &out);
}

}  // namespace engine::ui
