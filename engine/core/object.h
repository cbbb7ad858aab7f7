// Base of everything that lives in a World and can be pointed at by a Handle.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/handle.h"

namespace engine {

class Object {
 public:
  Object();
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  uint64_t instanceId() const { return id_; }
  // True once destruction has been requested (the object still exists until the frame ends).
  bool pendingDestroy() const { return pendingDestroy_; }

  const std::shared_ptr<LifeToken>& lifeToken() const { return token_; }

 protected:
  // Clears the token: every handle to this object reads as empty from now on.
  void Expire() { token_->object = nullptr; }
  bool pendingDestroy_ = false;

 private:
  friend class World;
  friend class GameObject;
  std::shared_ptr<LifeToken> token_;
  uint64_t id_;
};

template <class T>
Handle<T>::Handle(T* object) {
  if (object) token_ = static_cast<const Object*>(object)->lifeToken();
}

}  // namespace engine
