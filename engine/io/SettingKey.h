#pragma once
#include <type_traits>

namespace eng {

// The name of a settings key together with the type of value it holds, so a
// key is read and written only as what it is: the store takes an IntKey only
// in getInt/setInt and a BoolKey only in getBool/setBool, and neither turns
// into a plain string or into the other. SettingKey<void> names a key that is
// only ever removed. A key is a name and nothing more: it owns no storage and
// is meant to be a constexpr constant.
template <class T>
class SettingKey {
  static_assert(std::is_same_v<T, int> || std::is_same_v<T, bool> || std::is_void_v<T>,
                "settings keys hold an int or a bool (or nothing, for a key that is only removed)");

 public:
  explicit constexpr SettingKey(const char* name) : name_(name) {}
  [[nodiscard]] constexpr const char* name() const { return name_; }

 private:
  const char* name_;
};

using IntKey = SettingKey<int>;
using BoolKey = SettingKey<bool>;
using RemoveOnlyKey = SettingKey<void>;

}  // namespace eng
