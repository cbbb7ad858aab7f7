#include "engine/ui/canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/render/render_system.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/graphic.h"
#include "engine/ui/ui_tree.h"

namespace engine::ui {

namespace {

// Draw orders inside one canvas: graphics share a slot until a renderer of the tree (a skeleton
// on the UI) takes the next one, so the renderer lands between the graphics around it.
constexpr int kOrdersPerCanvas = 1024;
constexpr int kMaxSortingOrder = 1'000'000;  // keeps sortingOrder x kOrdersPerCanvas inside an int

bool Singular(const Affine2& m) { return std::abs(m.a * m.d - m.b * m.c) < 1e-12f; }

// Walks the tree giving renderers their slots; draws the graphics when `out` is given.
void Visit(Canvas& canvas, bool applyLayout, DrawList* out) {
  const int base = canvas.BaseOrder();
  int slot = 0;
  World& world = canvas.world();
  WalkCanvas(canvas, applyLayout, [&](const UiNode& n) {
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
  Visit(*this, true, nullptr);
}

void Canvas::Awake() { UpdateLayout(); }
void Canvas::LateUpdate() { UpdateLayout(); }

void Canvas::Submit(DrawList& out) {
  if (!isRootCanvas()) return;
  Visit(*this, false, &out);
}

}  // namespace engine::ui
