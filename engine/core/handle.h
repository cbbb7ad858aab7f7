// Weak handles: what anything keeps past the current call instead of a raw pointer.
#pragma once

#include <memory>

namespace engine {

class Object;

// Shared between an object and every handle to it; cleared when the object is destroyed.
struct LifeToken {
  Object* object = nullptr;
};

// A weak reference to an engine Object (a GameObject or a Component). Reads as empty once the
// object has been destroyed, so a callback that captured it can check and skip.
template <class T>
class Handle {
 public:
  Handle() = default;
  Handle(std::nullptr_t) {}  // NOLINT
  Handle(T* object);         // NOLINT: implicit, handles stand in for pointers
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Handle(const Handle<U>& other) : token_(other.token()) {}  // NOLINT

  T* get() const { return token_ && token_->object ? static_cast<T*>(token_->object) : nullptr; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const Handle& o) const { return token_ == o.token_ || (!get() && !o.get()); }
  bool operator==(const T* p) const { return get() == p; }
  void reset() { token_.reset(); }
  const std::shared_ptr<LifeToken>& token() const { return token_; }

 private:
  std::shared_ptr<LifeToken> token_;
};

}  // namespace engine
