// The game's two singleton bases. The one instance is a component in the scene, found or created
// on first use; a second copy (e.g. a first scene loaded again) destroys its own object.
#pragma once

#include <mutex>
#include <string>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "game/support/runtime.h"
#include "game/support/type_name.h"

namespace game::detail {
// The one T of the scene, or a new object named after T carrying a new T. Adding the component
// runs its creation step, which registers it in `instance`.
template <class T>
void FindOrCreate(engine::Handle<T>& instance) {
  engine::World& w = game::World();
  if (T* found = w.FindObjectOfType<T>()) {
    instance = found;
    return;
  }
  T* made = w.CreateGameObject(game::ShortTypeName<T>())->template AddComponent<T>();
  if (!instance) instance = made;
}
}  // namespace game::detail

template <class T>
class Singleton : public engine::Component {
 public:
  static T* Instance() {
    if (!instance) game::detail::FindOrCreate(instance);
    return instance.get();
  }
  static bool HasInstance() { return static_cast<bool>(instance); }
  // Tests start each case from scratch.
  static void ResetForTests() { instance.reset(); }

 protected:
  // The creation step; a derived Awake calls this first and stops when it returns false.
  void Awake() override { RegisterOrDestroy(); }
  bool RegisterOrDestroy() {
    if (instance && instance.get() != this) {
      duplicate_ = true;
      world().Destroy(gameObject());
      return false;
    }
    instance = static_cast<T*>(this);
    return true;  // objects survive scene loads: the world has one scene
  }
  bool isDuplicate() const { return duplicate_; }

 private:
  static inline engine::Handle<T> instance;
  bool duplicate_ = false;
};

// For the service managers: creation under a lock, and no re-creation once any copy has been
// destroyed (the application is quitting).
template <class T>
class SingletonServices : public engine::Component {
 public:
  static T* Instance() {
    if (applicationIsQuitting) {
      engine::log::Warning("[Singleton] Instance '" + game::ShortTypeName<T>() +
                           "' already destroyed on application quit. Won't create again - returning null.");
      return nullptr;
    }
    if (!instance) {
      std::lock_guard<std::mutex> lock(lockObject);
      if (!instance) game::detail::FindOrCreate(instance);
    }
    return instance.get();
  }
  static void ResetForTests() {
    instance.reset();
    applicationIsQuitting = false;
  }
  static bool IsQuitting() { return applicationIsQuitting; }

 protected:
  void Awake() override { RegisterOrDestroy(); }
  bool RegisterOrDestroy() {
    if (instance && instance.get() != this) {
      world().Destroy(gameObject());
      return false;
    }
    instance = static_cast<T*>(this);
    return true;
  }
  // Any copy going away closes Instance for good.
  void OnDestroy() override { applicationIsQuitting = true; }

 private:
  static inline engine::Handle<T> instance;
  static inline std::mutex lockObject;
  static inline bool applicationIsQuitting = false;
};
