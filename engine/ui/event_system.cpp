#include "engine/ui/event_system.h"

#include <algorithm>
#include <cmath>

#include "engine/input/input.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_tree.h"

namespace engine::ui {

namespace {

// A widget that is not interactable takes no events (a press on it still stops there).
bool Accepts(Component* c) {
  if (!c->isActiveAndEnabled()) return false;
  auto* s = dynamic_cast<Selectable*>(c);
  return !s || s->IsInteractable();
}

// The nearest object from `from` up that has an active component taking events of type I.
template <class I>
GameObject* FindHandler(GameObject* from) {
  for (GameObject* go = from; go; go = go->parent())
    for (const auto& c : go->components())
      if (!c->pendingDestroy() && c->isActiveAndEnabled() && dynamic_cast<I*>(c.get())) return go;
  return nullptr;
}

// Components of `go` taking I, as handles: a handler may change the object while we call.
template <class I>
std::vector<Handle<Component>> HandlersOn(GameObject* go) {
  std::vector<Handle<Component>> out;
  if (!go) return out;
  for (const auto& c : go->components())
    if (!c->pendingDestroy() && dynamic_cast<I*>(c.get())) out.emplace_back(c.get());
  return out;
}

template <class I, class Fn>
void Send(GameObject* go, Fn&& call) {
  for (const Handle<Component>& h : HandlersOn<I>(go))
    if (Component* c = h.get(); c && Accepts(c)) call(*dynamic_cast<I*>(c));
}

}  // namespace

std::vector<RaycastHit> EventSystem::RaycastAll(Vec2 p) const {
  std::vector<RaycastHit> hits;
  for (Canvas* canvas : RootCanvasesInDrawOrder(world_)) {
    WalkCanvas(*canvas, false, [&](const UiNode& n) {
      if (!n.blocksRaycasts || (n.clipped && !n.clip.Contains(p))) return;
      const Affine2& m = n.toScreen;
      if (std::abs(m.a * m.d - m.b * m.c) < 1e-12f) return;  // scaled to nothing
      const Vec2 local = m.Inverse().Apply(p);
      for (const auto& c : n.go->components()) {
        auto* g = dynamic_cast<Graphic*>(c.get());
        if (!g || c->pendingDestroy() || !g->enabled() || !g->raycastTarget) continue;
        if (g->HitTest(local, n.rect)) hits.push_back({g, n.go});
      }
    });
  }
  std::reverse(hits.begin(), hits.end());  // drawn last, hit first
  return hits;
}

GameObject* EventSystem::Raycast(Vec2 screen) const {
  auto hits = RaycastAll(screen);
  return hits.empty() ? nullptr : hits.front().gameObject;
}

bool EventSystem::IsPointerOverUi() const {
  const Input* input = world_.Get<Input>();
  return input && Raycast(input->mousePosition()) != nullptr;
}

void EventSystem::BeginFrame() {
  Input* input = world_.Get<Input>();
  if (!input) return;
  const Vec2 p = input->mousePosition();
  data_.delta = p - lastPosition_;
  const bool down = input->GetMouseButtonDown(0);
  const bool up = input->GetMouseButtonUp(0);
  if (down) {
    if (pressed_) {  // a press we never saw end: close it without a click
      clickObject_.reset();
      PointerUp(lastPosition_);
    }
    PointerDown(p);
  } else if (pressed_) {
    PointerMove(p);
  }
  if (up && pressed_) PointerUp(p);
  lastPosition_ = p;
}

void EventSystem::PointerDown(Vec2 p) {
  data_ = PointerEventData{};
  data_.position = data_.pressPosition = p;
  GameObject* hit = Raycast(p);
  hovered_ = hit;
  pressed_ = true;
  dragging_ = false;

  dragObject_ = FindHandler<IDragHandler>(hit);
  Send<IInitializePotentialDragHandler>(dragObject_.get(), [&](auto& h) { h.OnInitializePotentialDrag(Refresh()); });

  GameObject* downObject = FindHandler<IPointerDownHandler>(hit);
  clickObject_ = FindHandler<IPointerClickHandler>(hit);
  pressObject_ = downObject ? downObject : clickObject_.get();
  pressReceivers_.clear();
  Refresh();
  for (const Handle<Component>& h : HandlersOn<IPointerDownHandler>(downObject)) {
    Component* c = h.get();
    if (!c || !Accepts(c)) continue;
    pressReceivers_.push_back(h);
    dynamic_cast<IPointerDownHandler*>(c)->OnPointerDown(Refresh());
  }
}

void EventSystem::PointerMove(Vec2 p) {
  data_.position = p;
  if (!dragging_ && dragObject_ && Vec2::Distance(p, data_.pressPosition) >= dragThreshold) {
    dragging_ = true;
    data_.dragging = true;
    Send<IBeginDragHandler>(dragObject_.get(), [&](auto& h) { h.OnBeginDrag(Refresh()); });
    // A drag taken by something else (the list around a button) ends the press without a click.
    if (pressObject_.get() != dragObject_.get()) CancelPress();
  }
  if (dragging_ && data_.delta != Vec2{})
    Send<IDragHandler>(dragObject_.get(), [&](auto& h) { h.OnDrag(Refresh()); });
}

void EventSystem::ReleaseReceivers() {
  // The components that took the down get the up, even if they stopped being interactable.
  std::vector<Handle<Component>> receivers;
  receivers.swap(pressReceivers_);
  for (const Handle<Component>& h : receivers) {
    Component* c = h.get();
    if (!c || !c->isActiveAndEnabled()) continue;
    if (auto* up = dynamic_cast<IPointerUpHandler*>(c)) up->OnPointerUp(Refresh());
  }
}

void EventSystem::CancelPress() {
  ReleaseReceivers();
  pressObject_.reset();
  clickObject_.reset();
}

void EventSystem::PointerUp(Vec2 p) {
  data_.position = p;
  ReleaseReceivers();
  GameObject* hit = Raycast(p);
  hovered_ = hit;
  GameObject* clickObject = clickObject_.get();
  if (clickObject && FindHandler<IPointerClickHandler>(hit) == clickObject)
    Send<IPointerClickHandler>(clickObject, [&](auto& h) { h.OnPointerClick(Refresh()); });
  if (dragging_) Send<IEndDragHandler>(dragObject_.get(), [&](auto& h) { h.OnEndDrag(Refresh()); });

  pressed_ = false;
  dragging_ = false;
  pressObject_.reset();
  clickObject_.reset();
  dragObject_.reset();
  data_.dragging = false;
  Refresh();
}

const PointerEventData& EventSystem::Refresh() {
  // Objects may have gone since the press: handlers see null, never a dangling pointer.
  data_.pointerPress = pressObject_.get();
  data_.hovered = hovered_.get();
  return data_;
}

void EventSystem::Scroll(Vec2 screen, float steps) {
  PointerEventData e;
  e.position = screen;
  e.scrollDelta = steps;
  e.hovered = Raycast(screen);
  e.pointerPress = pressObject_.get();
  Send<IScrollHandler>(FindHandler<IScrollHandler>(e.hovered), [&](auto& h) { h.OnScroll(e); });
}

}  // namespace engine::ui
