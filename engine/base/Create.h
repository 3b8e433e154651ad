#pragma once
#include <functional>
#include <type_traits>
#include <utility>

#include "base/Ref.h"

namespace eng {
namespace detail {
// True when T declares or inherits a member named `init`, whatever its access:
// with one, the lookup of `init` in the probe is ambiguous. An inaccessible
// initialiser then fails to compile instead of being skipped.
struct InitProbeBase {
  void init();
};
template <class T>
struct InitProbe : T, InitProbeBase {};
template <class T>
inline constexpr bool kHasInitMember = !requires {
  &InitProbe<T>::init;
};
}  // namespace detail

// The one way a Ref object is made, so every `static create` behaves alike:
//
//   eng::create<T>(args...)              calls  bool T::init(args...)
//   eng::createWith<T>(&T::initX, args...)  calls  bool T::initX(args...)
//
// Both allocate T with its default constructor, run the initialiser and
// return the object autoreleased (it lives to the end of the frame unless
// someone retains it), or null when the initialiser returns false. A class
// whose only initialiser is its constructor may be made by
// `eng::create<T>()` without declaring any init.
//
// On failure the creation reference is released, never deleted: an
// initialiser that handed out references before failing (scheduled itself,
// registered a listener, was added to a parent) leaves the object to those
// holders instead of to a dangling pointer. Nothing else is done on failure;
// an initialiser that wants a log line writes it itself.
//
// Constructors and initialisers may be protected or private: the class then
// names `friend eng::CreateAccess;`, which reaches them and nothing else.
// Main thread only, like every Ref.
class CreateAccess {
  template <class T, class... Args>
  friend T* create(Args&&... args);
  template <class T, class Init, class... Args>
  friend T* createWith(Init init, Args&&... args);

  template <class T>
  static T* allocate() {
    return new T();
  }

  template <class T, class... Args>
  static bool init(T* object, Args&&... args) {
    if constexpr (sizeof...(Args) == 0 && !detail::kHasInitMember<T>) {
      (void)object;
      return true;
    } else {
      return object->init(std::forward<Args>(args)...);
    }
  }

  template <class T, class Init, class... Args>
  static bool initWith(T* object, Init init, Args&&... args) {
    return std::invoke(init, object, std::forward<Args>(args)...);
  }

  template <class T>
  static T* finish(T* object, bool ok) {
    if (!ok) {
      object->release();
      return nullptr;
    }
    object->autorelease();
    return object;
  }
};

template <class T, class... Args>
[[nodiscard]] T* create(Args&&... args) {
  static_assert(std::is_base_of_v<Ref, T>, "eng::create makes reference-counted objects only");
  T* object = CreateAccess::allocate<T>();
  const bool ok = CreateAccess::init(object, std::forward<Args>(args)...);
  return CreateAccess::finish(object, ok);
}

template <class T, class Init, class... Args>
[[nodiscard]] T* createWith(Init init, Args&&... args) {
  static_assert(std::is_base_of_v<Ref, T>, "eng::createWith makes reference-counted objects only");
  static_assert(std::is_member_function_pointer_v<Init>, "the initialiser is a member function of T");
  T* object = CreateAccess::allocate<T>();
  const bool ok = CreateAccess::initWith(object, init, std::forward<Args>(args)...);
  return CreateAccess::finish(object, ok);
}

}  // namespace eng
