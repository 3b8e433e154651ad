#pragma once
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace eng {
class Node;
}

// What a screen needs of its layout, written once as a table that both the
// screen (when it is built) and the layout tests read, so a layout that does
// not match its code fails a test instead of leaving a button dead at run
// time.

// The kind of node the code expects under a name. Each kind also accepts the
// engine's subclasses of it (a list view is a panel; every widget kind is a
// widget).
enum class WidgetKind {
  Node,        // anything: a plain node, a sprite, any widget
  Widget,      // any widget: something that can take touches
  Button,      // eng::ui::Button
  Text,        // eng::ui::Text
  Image,       // eng::ui::ImageView
  Panel,       // eng::ui::Layout (a "Panel" in the layout files)
  ScrollView,  // eng::ui::ScrollView
  ListView,    // eng::ui::ListView
  PageView,    // eng::ui::PageView
};

enum class WidgetNeed {
  Required,  // without it the screen is not built
  Optional,  // may be missing: lookups give null and the code skips it
};

// One row of a screen's table. `path` is a name ("btn_close") or, where a
// name repeats in the layout, a path of names separated by '/'
// ("RollbackBtn/Image_8"): each name is searched depth first under the node
// found for the one before it, the first from the layout's root (the root
// itself included). Screens keep the view: it must name storage that lives
// as long as the program (a literal, or a string a function keeps static).
struct WidgetSpec {
  std::string_view path;
  WidgetKind kind = WidgetKind::Widget;
  WidgetNeed need = WidgetNeed::Required;
};

// A screen's layout file and its table. Screens declare it as
// `static constexpr ScreenLayout kLayout{"name.csb", kWidgets};`. An empty
// file means the screen builds its content itself.
struct ScreenLayout {
  std::string_view file;
  std::span<const WidgetSpec> widgets;
};

// The node at `path` under `root` (see WidgetSpec), whatever its kind; null
// when any name on the path is missing or the path is empty.
[[nodiscard]] eng::Node* findByPath(eng::Node* root, std::string_view path);

// Whether `node` (not null) is of that kind.
[[nodiscard]] bool isKind(const eng::Node* node, WidgetKind kind);
// "button", "text", ... for messages.
[[nodiscard]] const char* kindName(WidgetKind kind);

// The table checked against a loaded layout: what was found for each row
// (index for index with the table; null when missing or of the wrong kind)
// and one text per fault. `faults` stop the screen: a required row missing or
// of the wrong kind. `skipped` do not: an optional row present with the
// wrong kind, left out as if missing. A missing optional row is neither.
struct WidgetCheck {
  std::vector<eng::Node*> found;
  std::vector<std::string> faults;
  std::vector<std::string> skipped;
};
[[nodiscard]] WidgetCheck checkWidgets(eng::Node* root, std::span<const WidgetSpec> widgets);
