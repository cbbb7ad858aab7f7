/*
 * Runs the frame and controls how long scene objects, components and services live. Step()
 * advances the clock, then calls component hooks and systems phase by phase over one flat
 * component list. Destroying is split in two: Destroy() marks an object and queues a handle, and
 * FlushDestroys() later runs its teardown hooks and frees it. Freed components leave null slots in
 * the list, so running index loops stay valid until CompactComponents() closes the gaps at the end
 * of the step. Instantiate() builds a whole copy first and only then fills in fields.
 */
#include "engine/core/world.h"

#include <algorithm>

#include "engine/core/log.h"

namespace engine {

// Component::isActiveAndEnabled, inline for the per-component loops of the step.
bool World::Live(const Component* c) {
  return c->enabled_ && !c->pendingDestroy_ && c->gameObject_ && c->gameObject_->activeInHierarchy_ &&
         !c->gameObject_->pendingDestroy_;
}

void World::MarkPending(GameObject* go) {
  go->pendingDestroy_ = true;
  for (auto& c : go->components_) c->pendingDestroy_ = true;
  for (auto* child : go->childView_) MarkPending(child);
}

World::World(uint64_t seed) : random_(seed) {
  layerNames_ = {{0, "Default"}, {1, "TransparentFX"}, {2, "Ignore Raycast"}, {4, "Water"}, {5, "UI"}};
  // Mirrors log messages into the trace. The temporary TraceLine writes itself at the end of the
  // statement. The lambda holds `this`, so the destructor has to remove the sink.
  logSink_ = log::AddSink([this](log::Level level, std::string_view text) {
    if (!trace_.enabled()) return;
    TraceLine(trace_, "log").Str("text", text).Str("level", log::LevelName(level));
  });
}

World::~World() {
  tearingDown_ = true;
  log::RemoveSink(logSink_);
  // Objects go first so their OnDestroy can still reach the services they registered with.
  while (!rootView_.empty()) DestroyNow(rootView_.back());
  pendingDestroy_.clear();
  components_.clear();
  systems_.clear();
  // Emptied before the services are freed, so a service destructor that calls Get() receives null
  // and not a pointer to a freed neighbour.
  services_.clear();
  while (!ownedServices_.empty()) ownedServices_.pop_back();  // reverse order of addition
}

GameObject* World::CreateGameObject(std::string name, GameObject* parent) {
  auto go = std::make_unique<GameObject>(this, std::move(name));
  GameObject* raw = go.get();
  raw->parent_ = parent;
  raw->pendingDestroy_ = parent && parent->pendingDestroy_;  // born into a dying tree: goes with it
  if (parent) {
    // children_ owns the object and childView_ mirrors it with raw pointers for tree walks; both
    // must change together, as roots_ and rootView_ do.
    parent->children_.push_back(std::move(go));
    parent->childView_.push_back(raw);
  } else {
    AddRoot(std::move(go));
  }
  raw->RefreshActive();
  return raw;
}

// Hands ownership to the caller, or returns null and changes nothing when `go` is not a root.
std::unique_ptr<GameObject> World::TakeRoot(GameObject* go) {
  auto it = std::find_if(roots_.begin(), roots_.end(), [&](auto& p) { return p.get() == go; });
  if (it == roots_.end()) return nullptr;
  auto out = std::move(*it);
  roots_.erase(it);
  rootView_.erase(std::find(rootView_.begin(), rootView_.end(), go));
  return out;
}

void World::AddRoot(std::unique_ptr<GameObject> go) {
  rootView_.push_back(go.get());
  roots_.push_back(std::move(go));
}

void World::OnComponentAdded(Component* c) {
  // The component remembers its slot, so removal needs no search; CompactComponents() must rewrite
  // it whenever it moves an entry.
  c->worldIndex_ = components_.size();
  components_.push_back(c);
}

void World::Destroy(Object* object) {
  if (!object || object->pendingDestroy()) return;
  if (auto* go = dynamic_cast<GameObject*>(object)) {
    MarkPending(go);
  } else {
    object->pendingDestroy_ = true;
  }
  // Queued as a handle, so an object freed before the flush, for instance along with its parent,
  // reads as null there and is skipped.
  pendingDestroy_.emplace_back(object);
  // Index loop: a system may react by adding another (a service made on first use).
  for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->OnDestroyRequested(object);
}

void World::DestroyImmediate(Object* object) {
  if (!object) return;
  if (auto* go = dynamic_cast<GameObject*>(object)) {
    DestroyNow(go);
  } else if (auto* c = dynamic_cast<Component*>(object)) {
    DestroyComponentNow(c);
  }
}

void World::DestroyComponentNow(Component* c) {
  GameObject* go = c->gameObject_;
  if (c->enableCalled_) {
    // Each flag changes before its hook runs, so a hook that leads back into teardown does not run
    // twice. A component that never awoke gets no OnDestroy.
    c->enableCalled_ = false;
    c->OnDisable();
  }
  if (c->awoken_ && !c->destroyCalled_) {
    c->destroyCalled_ = true;
    c->OnDestroy();
  }
  if (c->worldIndex_ < components_.size() && components_[c->worldIndex_] == c) {
    // Nulled rather than erased: erasing would shift later entries under a running loop and make
    // their worldIndex_ wrong.
    components_[c->worldIndex_] = nullptr;
    componentsDirty_ = true;
  }
  auto& list = go->components_;
  auto it = std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == c; });
  if (it != list.end()) list.erase(it);
}

// Runs teardown hooks until the subtree is quiet, then unlinks its components and frees it. In the
// plain case the first pass announces and runs the hooks, and the second finds nothing and breaks.
void World::DestroyNow(GameObject* go) {
  // Teardown hooks may add or remove components and objects, so each pass works on handles to
  // what the subtree holds now, and passes repeat until one finds no hook left to run (an object
  // moved into the dying tree by a hook gets its hooks too). What is added to the dying tree is
  // marked pending on arrival and needs none.
  Handle<GameObject> self = go;
  std::vector<Handle<GameObject>> objects;
  std::vector<Handle<Component>> hooked;
  // The cap ends the loop even if hooks keep bringing in objects with hooks of their own; the tree
  // is freed after the last pass regardless.
  for (int pass = 0; pass < 16; ++pass) {
    MarkPending(go);
    objects.clear();
    hooked.clear();
    bool announce = false;
    std::vector<GameObject*> stack{go};
    while (!stack.empty()) {
      GameObject* g = stack.back();
      stack.pop_back();
      objects.emplace_back(g);
      // destroyAnnounced_ makes a later pass report just the objects that joined since, while
      // those already reported are passed over.
      announce = announce || !g->destroyAnnounced_;
      for (auto& c : g->components_)
        if (c->enableCalled_ || (c->awoken_ && !c->destroyCalled_)) hooked.emplace_back(c.get());
      for (auto* ch : g->childView_) stack.push_back(ch);
    }
    if (!announce && hooked.empty()) break;
    for (System* s : systems_)
      for (auto& h : objects)
        if (GameObject* g = h.get(); g && !g->destroyAnnounced_) s->OnObjectDestroyed(g);
    for (auto& h : objects)
      if (GameObject* g = h.get()) g->destroyAnnounced_ = true;
    // Every OnDisable collected in this pass runs before the first OnDestroy. Handles and flags
    // are tested again because an earlier hook may have freed a component or already run its
    // teardown.
    for (auto& h : hooked)
      if (Component* c = h.get(); c && c->enableCalled_) {
        c->enableCalled_ = false;
        c->OnDisable();
      }
    for (auto& h : hooked)
      if (Component* c = h.get(); c && c->awoken_ && !c->destroyCalled_) {
        c->destroyCalled_ = true;
        c->OnDestroy();
      }
    if (!self) return;  // a hook destroyed it outright
  }
  // components_ holds raw pointers, so the slots of the whole subtree must be cleared before the
  // memory goes.
  std::vector<GameObject*> stack{go};
  while (!stack.empty()) {
    GameObject* g = stack.back();
    stack.pop_back();
    g->activeInHierarchy_ = false;
    for (auto& c : g->components_)
      if (c->worldIndex_ < components_.size() && components_[c->worldIndex_] == c.get()) {
        components_[c->worldIndex_] = nullptr;
        componentsDirty_ = true;
      }
    for (auto* ch : g->childView_) stack.push_back(ch);
  }
  // Ownership is taken out of the parent or root list first, so the tree no longer lists the
  // object while its destructor runs.
  std::unique_ptr<GameObject> owned = go->parent_ ? go->parent_->RemoveChild(go) : TakeRoot(go);
  owned.reset();
}

void World::FlushDestroys() {
  // Destroys requested by OnDestroy hooks are handled in the same frame.
  for (int round = 0; round < 16 && !pendingDestroy_.empty(); ++round) {
    // The queue is moved out because hooks may call Destroy() and append to it; those entries wait
    // for the next round. Whatever is left after 16 rounds stays queued for a later flush.
    auto pending = std::move(pendingDestroy_);
    pendingDestroy_.clear();
    for (auto& h : pending) {
      Object* o = h.get();
      if (!o) continue;
      if (auto* go = dynamic_cast<GameObject*>(o)) {
        DestroyNow(go);
      } else if (auto* c = dynamic_cast<Component*>(o)) {
        DestroyComponentNow(c);
      }
    }
  }
}

// Closes the null slots while keeping creation order: [A, null, B] becomes [A, B] and B's
// worldIndex_ drops from 2 to 1. It must not run inside a loop over components_, which would then
// skip entries.
void World::CompactComponents() {
  if (!componentsDirty_) return;
  size_t w = 0;
  for (size_t r = 0; r < components_.size(); ++r) {
    if (!components_[r]) continue;
    components_[w] = components_[r];
    components_[w]->worldIndex_ = w;
    ++w;
  }
  components_.resize(w);
  componentsDirty_ = false;
}

void World::CallStartIfNeeded(Component* c) {
  if (c->started_) return;
  // Set before the call, so Start() runs once even if it leads back here. The first fixed step or
  // Update that finds the component live triggers it.
  c->started_ = true;
  c->Start();
}

// The returned reference is to a shared buffer that the next call overwrites. A system added
// during a phase joins from the next phase on.
const std::vector<System*>& World::SystemsSnapshot() {
  // Phases walk a copy: a system may be added while they run (a service made on first use). The
  // copy reuses one buffer, so a frame allocates nothing for it.
  systemsSnapshot_.assign(systems_.begin(), systems_.end());
  return systemsSnapshot_;
}

void World::RunFixedStep(float dt) {
  time_.inFixedStep = true;
  // Hooks inside the step read the fixed step as deltaTime; the frame's own value is put back at
  // the end for Update.
  float frameDelta = time_.deltaTime;
  time_.deltaTime = dt;
  time_.fixedTime += dt;
  // The count is taken up front, so components added by these hooks wait for the next loop and
  // cannot prolong this one.
  size_t n = components_.size();
  for (size_t i = 0; i < n; ++i) {
    Component* c = components_[i];
    if (!c || !Live(c)) continue;
    CallStartIfNeeded(c);
    // Live() is asked again because Start() may have disabled or destroyed the component. A set
    // bit in unusedHooks_ skips the virtual call, but Start() has still run.
    if (!(c->unusedHooks_ & Component::kFixedUpdateHook) && Live(c)) c->FixedUpdate();
  }
  for (System* s : SystemsSnapshot()) s->FixedStep(dt);
  time_.deltaTime = frameDelta;
  time_.inFixedStep = false;
}

void World::Step(double realDelta) {
  // Sums are kept in double so a long run on the virtual clock stays exact to the frame. One cap
  // for real and game time: a stall is cut to kMaxDelta, and the fixed steps below then cover all
  // the game time the frame advanced, so physics never falls behind it.
  const double cap = Time::kMaxDelta;
  double unscaled = std::clamp(realDelta, 0.0, cap);
  // Capped a second time because a time scale above 1 could exceed the limit: a 2 s stall at scale
  // 2 gives 1/3 s real, 2/3 s scaled, cut to 1/3 s.
  double scaled = std::min(unscaled * static_cast<double>(time_.timeScale_), cap);
  time_.unscaledDeltaTime = static_cast<float>(unscaled);
  time_.deltaTime = static_cast<float>(scaled);
  time_.unscaledTime += unscaled;
  time_.time += scaled;

  for (System* s : SystemsSnapshot()) s->BeginFrame();

  // Game time = fixed time + the accumulator (less than one step), always.
  fixedAccumulator_ += scaled;
  const double fixed = time_.fixedDeltaTime;
  // A frame of 0.05 s with 0.02 s steps runs two and carries 0.01 s over. The 1e-9 keeps rounding
  // error from pushing a due step into the next frame, and a step of 0 or less runs none, where
  // the loop would otherwise never end.
  while (fixed > 0 && fixedAccumulator_ + 1e-9 >= fixed) {
    RunFixedStep(time_.fixedDeltaTime);
    fixedAccumulator_ -= fixed;
  }

  size_t n = components_.size();
  for (size_t i = 0; i < n; ++i) {
    Component* c = components_[i];
    if (!c || !Live(c)) continue;
    CallStartIfNeeded(c);
    if (!(c->unusedHooks_ & Component::kUpdateHook) && Live(c)) c->Update();
  }
  for (System* s : SystemsSnapshot()) s->AfterUpdate();
  // Counted again to take in components added during Update. Those have not started yet, so the
  // started_ test holds back their LateUpdate until an earlier phase has run Start().
  n = components_.size();
  for (size_t i = 0; i < n; ++i) {
    Component* c = components_[i];
    if (c && !(c->unusedHooks_ & Component::kLateUpdateHook) && c->started_ && Live(c)) c->LateUpdate();
  }
  FlushDestroys();
  if (!endOfFrame_.empty()) {
    // Moved out first, so a callback that calls AtEndOfFrame() schedules for the next frame and
    // does not grow the list being walked.
    auto fns = std::move(endOfFrame_);
    endOfFrame_.clear();
    for (auto& fn : fns) fn();
    // Frees what the callbacks destroyed, so the EndFrame systems do not see it.
    FlushDestroys();
  }
  for (System* s : SystemsSnapshot()) s->EndFrame();
  CompactComponents();
  ++time_.frameCount;
}

// Negative scales become 0, which stops game time and fixed steps while real time runs on. Step()
// reads the scale once at its start, so a change made by a hook counts from the next frame.
void World::SetTimeScale(float scale) {
  if (scale < 0) scale = 0;
  if (scale == time_.timeScale_) return;
  time_.timeScale_ = scale;
  if (trace_.enabled()) TraceLine(trace_, "timescale").Num("value", scale);
}

void World::BeginLoading(GameObject* root) {
  root->loading_ = true;
  root->RefreshActive();
}

void World::EndLoading(GameObject* root) {
  root->loading_ = false;
  root->RefreshActive();
}

// Copies objects and creates components without their fields, recording each original and its copy
// in `map` and `pairs`. Only the top call has no parent, so loading is begun once, on the root of
// the copy.
GameObject* World::CloneTree(const GameObject* src, GameObject* parent, RemapTable& map,
                             std::vector<std::pair<const Component*, Component*>>& pairs) {
  GameObject* go = CreateGameObject(src->name_, parent);
  if (!parent) BeginLoading(go);
  go->tag_ = src->tag_;
  go->layer_ = src->layer_;
  go->activeSelf_ = src->activeSelf_;
  go->transform_.SetLocalPosition(src->transform_.localPosition());
  go->transform_.SetLocalRotation(src->transform_.localRotation());
  go->transform_.SetLocalScale(src->transform_.localScale());
  go->RefreshActive();
  map[src] = go;
  for (auto& c : src->components_) {
    if (c->pendingDestroy()) continue;
    const Component& source = *c;
    const TypeInfo* info = types_.Find(source);
    if (!info) {
      log::Once(log::Level::Error, std::string("clone:") + typeid(source).name(),
                "Instantiate: " + src->Path() + ": a component of an unregistered type is not copied");
      continue;
    }
    Component* nc = go->AddComponentInstance(info->Create());
    nc->enabled_ = c->enabled_;
    map[c.get()] = nc;
    pairs.emplace_back(c.get(), nc);
  }
  for (auto* child : src->childView_) CloneTree(child, go, map, pairs);
  return go;
}

GameObject* World::Instantiate(const GameObject* original, GameObject* parent) {
  if (!original) return nullptr;
  RemapTable map;
  std::vector<std::pair<const Component*, Component*>> pairs;
  GameObject* root = CloneTree(original, nullptr, map, pairs);
  // Fields are copied only when the whole tree exists, so a reference to a later sibling already
  // has its copy in `map`. CloneTree() paired only components of registered types, so Find()
  // succeeds here.
  for (auto& [from, to] : pairs) types_.Find(*from)->CopyAll(*from, *to, map);
  for (auto& [from, to] : pairs) to->OnCloned();
  if (parent) root->SetParent(parent, false);
  // Comes last, so that Awake and OnEnable meet filled fields, finished OnCloned() calls and the
  // final parent.
  EndLoading(root);
  return root;
}

// Walks depth first in sibling order; children are pushed in reverse so that the first is popped
// first. Without includeInactive, an inactive object is skipped with its whole subtree.
GameObject* World::FindBySuffix(std::string_view suffix, int* count, bool includeInactive) const {
  GameObject* first = nullptr;
  int matches = 0;
  std::vector<GameObject*> stack(rootView_.rbegin(), rootView_.rend());
  while (!stack.empty()) {
    GameObject* g = stack.back();
    stack.pop_back();
    if (!includeInactive && !g->activeInHierarchy()) continue;
    if (!g->pendingDestroy()) {
      std::string path = g->Path();
      // The character before the suffix must be a slash: "B/C" matches "A/B/C" but not "A/XB/C".
      bool hit = path == suffix ||
                 (path.size() > suffix.size() && path.compare(path.size() - suffix.size(), suffix.size(), suffix) == 0 &&
                  path[path.size() - suffix.size() - 1] == '/');
      if (hit) {
        if (!first) first = g;
        ++matches;
      }
    }
    for (auto it = g->childView_.rbegin(); it != g->childView_.rend(); ++it) stack.push_back(*it);
  }
  if (count) *count = matches;
  return first;
}

// Same walk order as FindBySuffix(), but it compares the bare name and stops at the first hit.
// Objects waiting to be destroyed are passed over.
GameObject* World::Find(std::string_view name, bool includeInactive) const {
  std::vector<GameObject*> stack(rootView_.rbegin(), rootView_.rend());
  while (!stack.empty()) {
    GameObject* g = stack.back();
    stack.pop_back();
    if (!includeInactive && !g->activeInHierarchy()) continue;
    if (g->name() == name && !g->pendingDestroy()) return g;
    for (auto it = g->childView_.rbegin(); it != g->childView_.rend(); ++it) stack.push_back(*it);
  }
  return nullptr;
}

void World::RegisterService(std::type_index type, std::unique_ptr<Service> s, void* typed) {
  // Stores the pointer as the exact type it is looked up by, since Get() casts the void pointer
  // straight back to that type.
  services_[type] = typed;
  if (auto* sys = dynamic_cast<System*>(s.get())) {
    // upper_bound places a system after those of equal order, so ties run in the order they were
    // added. order() is read only on insertion; a later change does not move the system.
    auto it = std::upper_bound(systems_.begin(), systems_.end(), sys,
                               [](System* a, System* b) { return a->order() < b->order(); });
    systems_.insert(it, sys);
  }
  ownedServices_.push_back(std::move(s));
}

// A number that already has a name, built-in ones included, is renamed; otherwise a new entry is
// added.
int World::DefineLayer(std::string name, int number) {
  for (auto& [n, s] : layerNames_)
    if (n == number) {
      s = std::move(name);
      return number;
    }
  layerNames_.emplace_back(number, std::move(name));
  return number;
}

int World::NameToLayer(std::string_view name) const {
  for (auto& [n, s] : layerNames_)
    if (s == name) return n;
  return -1;
}

std::string World::LayerToName(int layer) const {
  for (auto& [n, s] : layerNames_)
    if (n == layer) return s;
  return {};
}

void Destroy(Object* object) {
  if (!object) return;
  if (auto* go = dynamic_cast<GameObject*>(object)) {
    go->world().Destroy(go);
  } else if (auto* c = dynamic_cast<Component*>(object)) {
    // A component not attached to any object has no world to ask, so the call does nothing.
    if (c->gameObject()) c->world().Destroy(c);
  }
}

}  // namespace engine
