#pragma once
#include <cassert>
#include <cstddef>
#include <utility>
#include <vector>

namespace eng {

// Reaches the protected constructors and initialisers of the classes that
// befriend it, for eng::create (base/Create.h).
class CreateAccess;

// An object with an intrusive reference count. A new Ref starts with a count
// of one, owned by whoever created it; `autorelease` hands that reference to
// the current pool, which releases it when it drains after the frame.
// A static `create` therefore returns an object that lives to the end of the
// frame unless someone retains it (a parent, a RefPtr, a RefVector).
class Ref {
 public:
  Ref(const Ref&) = delete;  // identity objects: copying would double-free
  Ref& operator=(const Ref&) = delete;

  void retain() {
    assert(count_ > 0);
    ++count_;
  }
  void release();
  // Gives the creation reference to the autorelease pool; returns this.
  Ref* autorelease();
  [[nodiscard]] unsigned referenceCount() const { return count_; }

  // Objects alive right now (every Ref subclass), for leak checks in tests.
  [[nodiscard]] static long liveCount();

 protected:
  Ref();
  virtual ~Ref();

 private:
  unsigned count_ = 1;
};

// The pool of autoreleased objects; the director drains it after every frame.
class AutoreleasePool {
 public:
  static AutoreleasePool& instance();
  void add(Ref* ref) { objects_.push_back(ref); }
  // Releases everything added so far (objects added while draining are
  // released in the same call).
  void drain();
  [[nodiscard]] std::size_t size() const { return objects_.size(); }

 private:
  std::vector<Ref*> objects_;
};

// Tag of RefPtr's adopting constructor.
struct AdoptRef {
  explicit AdoptRef() = default;
};
inline constexpr AdoptRef adopt{};

// Strong reference to a Ref: retains on construction, releases on reset.
// `RefPtr<T>(eng::adopt, p)` instead takes over a reference the caller
// already owns (the creation reference of a plain `new`) without retaining,
// so the pointer ends up the only owner and nothing goes to the pool.
template <class T>
class RefPtr {
 public:
  RefPtr() = default;
  RefPtr(std::nullptr_t) {}
  RefPtr(T* p) : p_(p) {
    if (p_) p_->retain();
  }
  RefPtr(AdoptRef, T* p) noexcept : p_(p) {}
  RefPtr(const RefPtr& o) : RefPtr(o.p_) {}
  RefPtr(RefPtr&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
  template <class U>
  RefPtr(const RefPtr<U>& o) : RefPtr(o.get()) {}
  ~RefPtr() { reset(); }

  RefPtr& operator=(RefPtr o) noexcept {
    std::swap(p_, o.p_);
    return *this;
  }
  void reset() {
    if (T* p = std::exchange(p_, nullptr)) p->release();
  }
  [[nodiscard]] T* get() const { return p_; }
  T* operator->() const { return p_; }
  T& operator*() const { return *p_; }
  explicit operator bool() const { return p_ != nullptr; }
  friend bool operator==(const RefPtr& a, const RefPtr& b) { return a.p_ == b.p_; }
  friend bool operator==(const RefPtr& a, const T* b) { return a.p_ == b; }

 private:
  T* p_ = nullptr;
};

// A list of strong references. Iterating while the list may change: take a
// snapshot (`RefVector copy = list;`), which keeps every element alive.
template <class T>
class RefVector {
 public:
  // Iterates plain pointers; the vector keeps the references.
  class iterator {
   public:
    using base = typename std::vector<RefPtr<T>>::const_iterator;
    explicit iterator(base it) : it_(it) {}
    T* operator*() const { return it_->get(); }
    iterator& operator++() {
      ++it_;
      return *this;
    }
    bool operator!=(const iterator& o) const { return it_ != o.it_; }
    bool operator==(const iterator& o) const { return it_ == o.it_; }

   private:
    base it_;
  };

  RefVector() = default;
  void pushBack(T* p) { items_.emplace_back(p); }
  void insert(std::size_t index, T* p) {
    items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(index), RefPtr<T>(p));
  }
  // Removes the first occurrence; returns whether it was there.
  bool erase(T* p) {
    for (auto it = items_.begin(); it != items_.end(); ++it) {
      if (it->get() == p) {
        items_.erase(it);
        return true;
      }
    }
    return false;
  }
  void eraseAt(std::size_t index) { items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(index)); }
  void clear() { items_.clear(); }
  [[nodiscard]] bool contains(const T* p) const {
    for (const auto& r : items_)
      if (r.get() == p) return true;
    return false;
  }
  [[nodiscard]] long indexOf(const T* p) const {
    for (std::size_t i = 0; i < items_.size(); ++i)
      if (items_[i].get() == p) return static_cast<long>(i);
    return -1;
  }
  [[nodiscard]] std::size_t size() const { return items_.size(); }
  [[nodiscard]] bool empty() const { return items_.empty(); }
  T* at(std::size_t i) const { return items_.at(i).get(); }
  T* operator[](std::size_t i) const { return items_[i].get(); }
  T* front() const { return items_.front().get(); }
  T* back() const { return items_.back().get(); }
  iterator begin() const { return iterator(items_.begin()); }
  iterator end() const { return iterator(items_.end()); }
  std::vector<RefPtr<T>>& raw() { return items_; }

 private:
  std::vector<RefPtr<T>> items_;
};

}  // namespace eng
