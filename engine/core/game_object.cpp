/*
 * Keeps a tree of named objects that own their children and components, and works out which are
 * active. children_ owns each child and childView_ lists the same children as plain pointers, so
 * both are changed together and kept in the same order; the World owns the roots. A change of
 * activeSelf_ or parent goes through RefreshActive, which calls ApplyActive only when the
 * effective state differs. That runs the component hooks, then moves down to the children.
 */
#include "engine/core/game_object.h"

#include <algorithm>

#include "engine/core/world.h"

namespace engine {

GameObject::GameObject(World* world, std::string name)
    : world_(world), name_(std::move(name)), transform_(this) {}

GameObject::~GameObject() {
  Expire();
  // Children and components go with their parent; their tokens expire in their destructors.
  children_.clear();
  childView_.clear();
  components_.clear();
}

GameObject* GameObject::GetChild(int i) const {
  return i >= 0 && i < childCount() ? childView_[static_cast<size_t>(i)] : nullptr;
}

// Follows one name per slash, taking the first child that matches: "Body/Arm" looks for Arm only
// under the first Body, even if a second Body has one. An empty path gives null, not this object.
GameObject* GameObject::FindChild(std::string_view path) const {
  const GameObject* cur = this;
  while (!path.empty() && cur) {
    size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    const GameObject* next = nullptr;
    for (auto* c : cur->childView_)
      if (c->name_ == part) { next = c; break; }
    cur = next;
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  return const_cast<GameObject*>(cur == this ? nullptr : cur);
}

std::string GameObject::Path() const {
  std::string p = name_;
  for (const GameObject* g = parent_; g; g = g->parent_) p = g->name_ + "/" + p;
  return p;
}

bool GameObject::IsChildOf(const GameObject* ancestor) const {
  for (const GameObject* g = this; g; g = g->parent_)
    if (g == ancestor) return true;
  return false;
}

Component* GameObject::Attach(std::unique_ptr<Component> c) {
  Component* raw = c.get();
  raw->gameObject_ = this;
  components_.push_back(std::move(c));
  world_->OnComponentAdded(raw);
  // Added to an object on its way out (by a teardown hook, say): it goes with the object, silently.
  if (pendingDestroy_) {
    raw->pendingDestroy_ = true;
    return raw;
  }
  if (activeInHierarchy_) {
    raw->awoken_ = true;
    raw->Awake();
    // Awake may have disabled, deactivated or destroyed the component, so all of it is tested
    // again. enableCalled_ stops a second OnEnable if Awake already caused one.
    if (raw->enabled_ && !raw->enableCalled_ && activeInHierarchy_ && !raw->pendingDestroy_) {
      raw->enableCalled_ = true;
      raw->OnEnable();
    }
  }
  return raw;
}

void GameObject::SetActive(bool value) {
  if (activeSelf_ == value) return;
  activeSelf_ = value;
  RefreshActive();
}

void GameObject::RefreshActive() {
  bool parentActive = parent_ ? parent_->activeInHierarchy_ : true;
  // While loading_ is set the object stays inactive, whatever the other flags say.
  bool now = parentActive && activeSelf_ && !loading_;
  if (now != activeInHierarchy_) ApplyActive(now);
}

void GameObject::ApplyActive(bool nowActive) {
  // Stored before the hooks run, so that they, and components they attach, see the new state.
  activeInHierarchy_ = nowActive;
  // Index loops: a hook may add components or children; new ones get their hooks on attach.
  for (size_t i = 0; i < components_.size(); ++i) {
    Component* c = components_[i].get();
    if (c->pendingDestroy_) continue;
    if (nowActive) {
      if (!activeInHierarchy_) break;  // a hook deactivated us again
      if (!c->awoken_) {
        c->awoken_ = true;
        c->Awake();
      }
      if (c->enabled_ && !c->enableCalled_ && activeInHierarchy_) {
        c->enableCalled_ = true;
        c->OnEnable();
      }
    } else if (c->enableCalled_) {
      c->enableCalled_ = false;
      c->OnDisable();
    }
  }
  // A hook switched the object back, and that nested call has already updated the children.
  if (activeInHierarchy_ != nowActive) return;
  for (size_t i = 0; i < childView_.size(); ++i) childView_[i]->RefreshActive();
}

void GameObject::SetParent(GameObject* newParent, bool keepWorld) {
  if (newParent == parent_ || newParent == this) return;
  if (newParent && newParent->IsChildOf(this)) return;  // would make a cycle
  // Read while the old parent is still linked; afterwards the same calls would answer for the new
  // one.
  Vec3 pos = transform_.position();
  float rot = transform_.rotation();
  Vec3 scale = transform_.lossyScale();
  std::unique_ptr<GameObject> self;
  if (parent_) {
    auto& sib = parent_->children_;
    auto it = std::find_if(sib.begin(), sib.end(), [&](auto& p) { return p.get() == this; });
    // Ownership moves out before the erase, which would otherwise delete this object.
    self = std::move(*it);
    sib.erase(it);
    auto& view = parent_->childView_;
    view.erase(std::find(view.begin(), view.end(), this));
  } else {
    self = world_->TakeRoot(this);
  }
  parent_ = newParent;
  if (newParent) {
    newParent->children_.push_back(std::move(self));
    newParent->childView_.push_back(this);
  } else {
    world_->AddRoot(std::move(self));
  }
  if (keepWorld) {
    transform_.SetPosition(pos);
    transform_.SetRotation(rot);
    Vec3 ps = newParent ? newParent->transform_.lossyScale() : Vec3{1, 1, 1};
    // World scale 2 under a parent of 4 gives local 0.5. A parent scale near 0 cannot be divided
    // by, so the world scale is used unchanged.
    auto safe = [](float s, float p) { return std::abs(p) > 1e-9f ? s / p : s; };
    transform_.SetLocalScale({safe(scale.x, ps.x), safe(scale.y, ps.y), safe(scale.z, ps.z)});
  }
  // Comes after the pose is set, so hooks called from here see the object in its final place.
  RefreshActive();
  // Moved into a tree on its way out: out of play with it from now on.
  if (newParent && newParent->pendingDestroy_ && !pendingDestroy_) world_->Destroy(this);
}

void GameObject::SetAsLastSibling() {
  if (!parent_) {
    world_->AddRoot(world_->TakeRoot(this));
    return;
  }
  auto& sib = parent_->children_;
  auto it = std::find_if(sib.begin(), sib.end(), [&](auto& p) { return p.get() == this; });
  // Moves the object to the end and keeps the others in order: with B chosen, A B C D becomes A C
  // D B.
  std::rotate(it, it + 1, sib.end());
  auto& view = parent_->childView_;
  auto at = std::find(view.begin(), view.end(), this);
  std::rotate(at, at + 1, view.end());
}

// Hands ownership to the caller, so dropping the result destroys the child. The child's own
// parent_ and active state are left as they were.
std::unique_ptr<GameObject> GameObject::RemoveChild(GameObject* child) {
  auto it = std::find_if(children_.begin(), children_.end(), [&](auto& p) { return p.get() == child; });
  if (it == children_.end()) return nullptr;
  std::unique_ptr<GameObject> out = std::move(*it);
  children_.erase(it);
  childView_.erase(std::find(childView_.begin(), childView_.end(), child));
  return out;
}

}  // namespace engine
