// The World owns the scene tree, the clock, the services (physics, tweens, render, ...) and runs
// the frame: fixed steps -> Update -> after-update systems (tweens) -> LateUpdate -> destroys ->
// end-of-frame systems (render, audio).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/core/reflect.h"
#include "engine/core/time.h"
#include "engine/core/trace.h"

namespace engine {

// Anything the World keeps by type (physics world, tween scheduler, asset database, ...).
class Service {
 public:
  virtual ~Service() = default;
};

// A service that takes part in the frame. Lower `order` runs first within a phase.
class System : public Service {
 public:
  virtual int order() const { return 0; }
  virtual void BeginFrame() {}             // before anything else (input polling)
  virtual void FixedStep(float /*dt*/) {}  // after the FixedUpdate hooks of each fixed step
  virtual void AfterUpdate() {}            // after Update (tweens and delayed calls)
  virtual void EndFrame() {}               // after pending destroys (render, audio)
  // An object is about to be destroyed (its components are still there).
  virtual void OnObjectDestroyed(GameObject* /*go*/) {}
  // World::Destroy was asked for `object` (a GameObject, its subtree included, or a Component):
  // it is freed at the end of the frame, but is out of play from now on.
  virtual void OnDestroyRequested(Object* /*object*/) {}
};

// Built-in layer numbers; a game names its own layers with World::DefineLayer.
namespace layers {
constexpr int kDefault = 0;
constexpr int kIgnoreRaycast = 2;
constexpr int kUI = 5;
}  // namespace layers

class World {
 public:
  explicit World(uint64_t seed = 1);
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // --- scene tree ---
  GameObject* CreateGameObject(std::string name, GameObject* parent = nullptr);
  // Deferred to the end of the frame; handles stay valid until then, but the object is out of
  // play at once: its tweens go quiet, its colliders leave the physics world, it gets no more
  // per-frame hooks. Destroying a GameObject destroys its children.
  void Destroy(Object* object);
  // Now. For teardown and tools; never from inside a hook of the object itself.
  void DestroyImmediate(Object* object);
  // Copies an object tree with every registered component and field; references that point
  // inside the original tree point inside the copy.
  GameObject* Instantiate(const GameObject* original, GameObject* parent = nullptr);
  // Marks a new object (and its subtree) as being filled in: no Awake/OnEnable until EndLoading.
  void BeginLoading(GameObject* root);
  void EndLoading(GameObject* root);

  const std::vector<GameObject*>& roots() const { return rootView_; }
  // First object whose path of names ends with `suffix` (matching whole names); `count` gets the
  // number of active matches.
  GameObject* FindBySuffix(std::string_view suffix, int* count = nullptr, bool includeInactive = false) const;
  // First root or descendant with this name.
  GameObject* Find(std::string_view name, bool includeInactive = false) const;

  template <class T>
  T* FindObjectOfType(bool includeInactive = false) const {
    for (Component* c : components_)
      if (c && !c->pendingDestroy() && (includeInactive || c->gameObject()->activeInHierarchy()))
        if (auto* t = dynamic_cast<T*>(c)) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
    std::vector<T*> out;
    for (Component* c : components_)
      if (c && !c->pendingDestroy() && (includeInactive || c->gameObject()->activeInHierarchy()))
        if (auto* t = dynamic_cast<T*>(c)) out.push_back(t);
    return out;
  }

  // --- frame ---
  // Runs one frame that took `realDelta` seconds of real time.
  void Step(double realDelta);
  Time& time() { return time_; }
  const Time& time() const { return time_; }
  void SetTimeScale(float scale);
  float timeScale() const { return time_.timeScale(); }
  // How far game time has run into the next fixed step, 0..1 (what drawing between two physics
  // steps interpolates by).
  float fixedStepFraction() const {
    double f = time_.fixedDeltaTime > 0 ? fixedAccumulator_ / time_.fixedDeltaTime : 0;
    return static_cast<float>(f < 0 ? 0 : f > 1 ? 1 : f);
  }

  // --- services ---
  template <class T, class... Args>
  T& AddService(Args&&... args) {
    auto s = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *s;
    RegisterService(std::type_index(typeid(T)), std::move(s), static_cast<void*>(&ref));
    return ref;
  }
  template <class T>
  T* Get() const {
    auto it = services_.find(std::type_index(typeid(T)));
    return it == services_.end() ? nullptr : static_cast<T*>(it->second);
  }
  // Registers a service under an interface type as well (e.g. an Audio backend as Audio).
  template <class Interface, class T>
  void Alias(T& impl) {
    services_[std::type_index(typeid(Interface))] = static_cast<void*>(static_cast<Interface*>(&impl));
  }

  TypeRegistry& types() { return types_; }
  Random& random() { return random_; }
  Trace& trace() { return trace_; }

  int DefineLayer(std::string name, int number);
  int NameToLayer(std::string_view name) const;  // -1 when unknown
  std::string LayerToName(int layer) const;

  // Runs `fn` at the end of this frame, after the pending destroys.
  void AtEndOfFrame(std::function<void()> fn) { endOfFrame_.push_back(std::move(fn)); }

 private:
  friend class GameObject;
  std::unique_ptr<GameObject> TakeRoot(GameObject* go);
  void AddRoot(std::unique_ptr<GameObject> go);
  void RegisterService(std::type_index type, std::unique_ptr<Service> s, void* typed);
  void OnComponentAdded(Component* c);
  static void MarkPending(GameObject* go);
  static bool Live(const Component* c);
  const std::vector<System*>& SystemsSnapshot();
  void RunFixedStep(float dt);
  void FlushDestroys();
  void DestroyNow(GameObject* go);
  void DestroyComponentNow(Component* c);
  void CallStartIfNeeded(Component* c);
  void CompactComponents();
  GameObject* CloneTree(const GameObject* src, GameObject* parent, RemapTable& map,
                        std::vector<std::pair<const Component*, Component*>>& pairs);

  Time time_;
  Trace trace_{&time_};
  Random random_;
  TypeRegistry types_;
  std::vector<std::unique_ptr<GameObject>> roots_;
  std::vector<GameObject*> rootView_;
  std::vector<Component*> components_;  // every component, creation order; null once destroyed
  bool componentsDirty_ = false;
  std::vector<Handle<Object>> pendingDestroy_;
  std::vector<std::unique_ptr<Service>> ownedServices_;
  std::unordered_map<std::type_index, void*> services_;
  std::vector<System*> systems_;
  std::vector<System*> systemsSnapshot_;
  std::vector<std::pair<int, std::string>> layerNames_;
  std::vector<std::function<void()>> endOfFrame_;
  double fixedAccumulator_ = 0;
  bool tearingDown_ = false;
  int logSink_ = 0;
};

// Destroys an object through its world (free function for brevity in game code).
void Destroy(Object* object);

}  // namespace engine
