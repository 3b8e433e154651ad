#pragma once

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

namespace board {

// Reports a fixed list filled past its capacity and aborts. Only a broken
// invariant of the rules gets there: outside data (saved boards) is checked
// against the board's size before it reaches a fixed list.
[[noreturn]] void fixedCapacityExceeded(std::size_t capacity);

// A vector of at most N plain values kept inside the object, so the lists of
// the rules (tiles, cells, merge members, fizzled tools, snapshot tiles ...)
// never touch the heap: a board never holds more than its cells, and that
// bound is known. It offers the part of std::vector that the rules, the
// screens and the tests use, and it converts from, converts to and compares
// equal with a std::vector of the same values, so code written for vectors
// keeps working. Iterators are plain pointers and stay valid until the
// element moves (erase, insert) or the list is assigned.
//
// Growing past N aborts (see fixedCapacityExceeded); indexing past size() is
// caught by an assertion in debug builds. Copies copy only the elements in
// use. T must be trivially copyable and trivially destructible, which every
// record of the rules is. Not thread-safe; a value type like any other.
template <typename T, std::size_t N>
class FixedVector {
  static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>,
                "FixedVector holds plain records only");

 public:
  using value_type = T;
  using size_type = std::size_t;
  using difference_type = std::ptrdiff_t;
  using reference = T&;
  using const_reference = const T&;
  using pointer = T*;
  using const_pointer = const T*;
  using iterator = T*;
  using const_iterator = const T*;

  FixedVector() noexcept {}
  FixedVector(std::initializer_list<T> values) { assign(values.begin(), values.end()); }
  FixedVector(const std::vector<T>& values) { assign(values.begin(), values.end()); }
  FixedVector(const FixedVector& other) { assign(other.begin(), other.end()); }

  FixedVector& operator=(const FixedVector& other) {
    if (this != &other) assign(other.begin(), other.end());
    return *this;
  }
  FixedVector& operator=(std::initializer_list<T> values) {
    assign(values.begin(), values.end());
    return *this;
  }
  FixedVector& operator=(const std::vector<T>& values) {
    assign(values.begin(), values.end());
    return *this;
  }

  // A copy on the heap, for code that wants a std::vector.
  operator std::vector<T>() const { return std::vector<T>(begin(), end()); }

  template <std::input_iterator It>
  void assign(It first, It last) {
    size_ = 0;
    for (; first != last; ++first) push_back(*first);
  }

  [[nodiscard]] static constexpr size_type capacity() noexcept { return N; }
  [[nodiscard]] static constexpr size_type max_size() noexcept { return N; }
  [[nodiscard]] size_type size() const noexcept { return size_; }
  [[nodiscard]] bool empty() const noexcept { return size_ == 0; }
  [[nodiscard]] bool full() const noexcept { return size_ == N; }

  [[nodiscard]] T* data() noexcept { return items_; }
  [[nodiscard]] const T* data() const noexcept { return items_; }
  [[nodiscard]] iterator begin() noexcept { return items_; }
  [[nodiscard]] iterator end() noexcept { return items_ + size_; }
  [[nodiscard]] const_iterator begin() const noexcept { return items_; }
  [[nodiscard]] const_iterator end() const noexcept { return items_ + size_; }
  [[nodiscard]] const_iterator cbegin() const noexcept { return begin(); }
  [[nodiscard]] const_iterator cend() const noexcept { return end(); }

  [[nodiscard]] T& operator[](size_type index) noexcept {
    assert(index < size_);
    return items_[index];
  }
  [[nodiscard]] const T& operator[](size_type index) const noexcept {
    assert(index < size_);
    return items_[index];
  }
  [[nodiscard]] T& front() noexcept { return (*this)[0]; }
  [[nodiscard]] const T& front() const noexcept { return (*this)[0]; }
  [[nodiscard]] T& back() noexcept { return (*this)[size_ - 1]; }
  [[nodiscard]] const T& back() const noexcept { return (*this)[size_ - 1]; }

  void push_back(const T& value) {
    if (size_ == N) fixedCapacityExceeded(N);
    std::construct_at(items_ + size_, value);
    ++size_;
  }
  template <typename... Args>
  T& emplace_back(Args&&... args) {
    if (size_ == N) fixedCapacityExceeded(N);
    T* at = std::construct_at(items_ + size_, std::forward<Args>(args)...);
    ++size_;
    return *at;
  }
  void pop_back() noexcept {
    assert(size_ > 0);
    --size_;
  }

  iterator insert(const_iterator position, const T& value) {
    if (size_ == N) fixedCapacityExceeded(N);
    // Copied first: `value` may be an element that is about to move.
    const T copy = value;
    T* at = items_ + (position - items_);
    std::construct_at(items_ + size_);
    std::move_backward(at, items_ + size_, items_ + size_ + 1);
    *at = copy;
    ++size_;
    return at;
  }
  iterator erase(const_iterator position) noexcept { return erase(position, position + 1); }
  iterator erase(const_iterator first, const_iterator last) noexcept {
    T* from = items_ + (first - items_);
    T* to = items_ + (last - items_);
    std::move(to, end(), from);
    size_ -= static_cast<size_type>(to - from);
    return from;
  }
  void clear() noexcept { size_ = 0; }

  // Grows with value-initialised elements or shrinks to `count`.
  void resize(size_type count) {
    if (count > N) fixedCapacityExceeded(N);
    for (size_type at = size_; at < count; ++at) std::construct_at(items_ + at);
    size_ = count;
  }
  // Nothing to reserve; asking for more than N is the same fault as filling past it.
  void reserve(size_type count) const {
    if (count > N) fixedCapacityExceeded(N);
  }

  friend bool operator==(const FixedVector& a, const FixedVector& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end());
  }
  friend bool operator==(const FixedVector& a, const std::vector<T>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end());
  }

 private:
  // Left unconstructed: only the first size_ elements live.
  union {
    T items_[N];
  };
  size_type size_ = 0;
};

}  // namespace board
