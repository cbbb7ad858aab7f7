// A move-only callable with room inside for a small capture, so scheduling a callback that keeps
// a Handle (a shared token, not trivially copyable, which std::function always puts on the heap)
// allocates nothing. Captures bigger than the buffer, or whose move may throw, go to the heap.
//
//   InlineFunction<void()> fn = [self, count] { self->Tick(count); };  // no allocation
#pragma once

#include <cstddef>
#include <functional>
#include <new>
#include <type_traits>
#include <utility>

namespace engine {

template <class Signature, std::size_t Capacity = 64>
class InlineFunction;

namespace inline_function_detail {
template <class T>
struct IsStdFunction : std::false_type {};
template <class S>
struct IsStdFunction<std::function<S>> : std::true_type {};
}  // namespace inline_function_detail

template <class R, class... Args, std::size_t Capacity>
class InlineFunction<R(Args...), Capacity> {
 public:
  InlineFunction() = default;
  InlineFunction(std::nullptr_t) {}  // NOLINT: stands in for an empty std::function

  template <class F, class D = std::decay_t<F>,
            class = std::enable_if_t<!std::is_same_v<D, InlineFunction> && std::is_invocable_r_v<R, D&, Args...>>>
  InlineFunction(F&& f) {  // NOLINT: implicit, as std::function is
    // An empty std::function or a null function pointer makes an empty callable.
    if constexpr (std::is_pointer_v<D> || std::is_member_pointer_v<D> || inline_function_detail::IsStdFunction<D>::value)
      if (!f) return;
    if constexpr (FitsInline<D>()) {
      ::new (static_cast<void*>(buffer_)) D(std::forward<F>(f));
      ops_ = &kInlineOps<D>;
    } else {
      ::new (static_cast<void*>(buffer_)) D*(new D(std::forward<F>(f)));
      ops_ = &kHeapOps<D>;
    }
  }

  InlineFunction(InlineFunction&& other) noexcept { TakeFrom(other); }
  InlineFunction& operator=(InlineFunction&& other) noexcept {
    if (this != &other) {
      reset();
      TakeFrom(other);
    }
    return *this;
  }
  InlineFunction& operator=(std::nullptr_t) {
    reset();
    return *this;
  }
  InlineFunction(const InlineFunction&) = delete;
  InlineFunction& operator=(const InlineFunction&) = delete;
  ~InlineFunction() { reset(); }

  explicit operator bool() const { return ops_ != nullptr; }
  // Whether the capture lives in the buffer (no heap allocation was made for it).
  bool storedInline() const { return ops_ && ops_->inlined; }

  R operator()(Args... args) const {
    return ops_->invoke(const_cast<unsigned char*>(buffer_), std::forward<Args>(args)...);
  }

  void reset() {
    if (!ops_) return;
    const Ops* ops = ops_;
    ops_ = nullptr;
    ops->destroy(buffer_);
  }

 private:
  struct Ops {
    R (*invoke)(void* storage, Args&&... args);
    void (*move)(void* to, void* from);  // leaves `from` destroyed
    void (*destroy)(void* storage);
    bool inlined;
  };

  template <class D>
  static constexpr bool FitsInline() {
    return sizeof(D) <= Capacity && alignof(D) <= alignof(std::max_align_t) &&
           std::is_nothrow_move_constructible_v<D>;
  }

  template <class D>
  static constexpr Ops kInlineOps{
      [](void* s, Args&&... args) -> R { return std::invoke(*static_cast<D*>(s), std::forward<Args>(args)...); },
      [](void* to, void* from) {
        D* f = static_cast<D*>(from);
        ::new (to) D(std::move(*f));
        f->~D();
      },
      [](void* s) { static_cast<D*>(s)->~D(); },
      true};

  template <class D>
  static constexpr Ops kHeapOps{
      [](void* s, Args&&... args) -> R { return std::invoke(**static_cast<D**>(s), std::forward<Args>(args)...); },
      [](void* to, void* from) { ::new (to) D*(*static_cast<D**>(from)); },
      [](void* s) { delete *static_cast<D**>(s); },
      false};

  void TakeFrom(InlineFunction& other) noexcept {
    if (!other.ops_) return;
    ops_ = other.ops_;
    other.ops_ = nullptr;
    ops_->move(buffer_, other.buffer_);
  }

  alignas(std::max_align_t) unsigned char buffer_[Capacity];
  const Ops* ops_ = nullptr;
};

}  // namespace engine
