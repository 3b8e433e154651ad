#pragma once
#include <span>

#include "screens/ScreenRegistry.h"
#include "screens/WidgetTable.h"

// The screens that exist in this build: the one place that knows every
// concrete screen class. It fills the registry's opener slots and lists the
// layout and widget table of every screen on the Screen base for the layout
// tests. A new screen adds one opener and one table line here.
//
// Main thread only.
struct ScreenCatalog {
  struct Table {
    ScreenId id;
    ScreenLayout layout;
  };

  // Installs the opener of every screen that exists (again at every launch;
  // openers installed by anyone else before are replaced).
  static void install();
  // Every screen on the base that has a layout, with its table. A table
  // may be a screen's constexpr array or one its function builds once.
  [[nodiscard]] static std::span<const Table> tables();
};
