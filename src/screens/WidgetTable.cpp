/*
 * Finds a layout's nodes by name path and checks them against a screen's table of expected kinds.
 * checkWidgets drives the rest: for each row findByPath locates a node, isKind tests it by
 * dynamic_cast, and kindName and withArticle word the message when it does not fit. Nothing here
 * changes the tree or keeps state between calls.
 */
#include "screens/WidgetTable.h"

#include "scene/Node.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Layout.h"
#include "ui/ListView.h"
#include "ui/PageView.h"
#include "ui/ScrollView.h"
#include "ui/Text.h"
#include "ui/Widget.h"

// Walks one name at a time, narrowing the search to the node found last. For "RollbackBtn/Image_8"
// the slash is at 11, so the first pass seeks RollbackBtn and drops 12 characters; the second
// finds no slash and returns what the search for Image_8 gives. There is no backtracking: when the
// node found for one name lacks the next, the result is null, even if another node shares the
// first name.
eng::Node* findByPath(eng::Node* root, std::string_view path) {
  if (!root || path.empty()) return nullptr;
  eng::Node* at = root;
  while (at) {
    const std::size_t slash = path.find('/');
    const std::string_view name = path.substr(0, slash);
    // A leading, doubled or trailing slash leaves an empty name and so gives null.
    if (name.empty()) return nullptr;
    at = eng::ui::seekNodeByName(at, std::string(name));
    if (slash == std::string_view::npos) return at;
    path.remove_prefix(slash + 1);
  }
  return nullptr;
}

bool isKind(const eng::Node* node, WidgetKind kind) {
  switch (kind) {
    case WidgetKind::Node:
      return true;
    case WidgetKind::Widget:
      return dynamic_cast<const eng::ui::Widget*>(node) != nullptr;
    case WidgetKind::Button:
      return dynamic_cast<const eng::ui::Button*>(node) != nullptr;
    case WidgetKind::Text:
      return dynamic_cast<const eng::ui::Text*>(node) != nullptr;
    case WidgetKind::Image:
      return dynamic_cast<const eng::ui::ImageView*>(node) != nullptr;
    case WidgetKind::Panel:
      return dynamic_cast<const eng::ui::Layout*>(node) != nullptr;
    case WidgetKind::ScrollView:
      return dynamic_cast<const eng::ui::ScrollView*>(node) != nullptr;
    case WidgetKind::ListView:
      return dynamic_cast<const eng::ui::ListView*>(node) != nullptr;
    case WidgetKind::PageView:
      return dynamic_cast<const eng::ui::PageView*>(node) != nullptr;
  }
  return false;
}

const char* kindName(WidgetKind kind) {
  switch (kind) {
    case WidgetKind::Node:
      return "node";
    case WidgetKind::Widget:
      return "widget";
    case WidgetKind::Button:
      return "button";
    case WidgetKind::Text:
      return "text";
    case WidgetKind::Image:
      return "image";
    case WidgetKind::Panel:
      return "panel";
    case WidgetKind::ScrollView:
      return "scroll view";
    case WidgetKind::ListView:
      return "list view";
    case WidgetKind::PageView:
      return "page view";
  }
  return "?";
}

namespace {

// "a button", "an image", "an ImageView".
std::string withArticle(std::string_view word) {
  const bool vowel = !word.empty() && std::string_view("aeiouAEIOU").find(word.front()) != std::string_view::npos;
  std::string out = vowel ? "an " : "a ";
  out += word;
  return out;
}

}  // namespace

WidgetCheck checkWidgets(eng::Node* root, std::span<const WidgetSpec> widgets) {
  WidgetCheck check;
  check.found.reserve(widgets.size());
  for (const WidgetSpec& spec : widgets) {
    eng::Node* node = findByPath(root, spec.path);
    std::string quoted = "\"";
    quoted += spec.path;
    quoted += '"';
    if (!node) {
      if (spec.need == WidgetNeed::Required)
        check.faults.push_back(std::string("no ") + kindName(spec.kind) + " " + quoted);
    } else if (!isKind(node, spec.kind)) {
      std::string fault = quoted + " is " + withArticle(node->typeName()) + ", not " + withArticle(kindName(spec.kind));
      (spec.need == WidgetNeed::Required ? check.faults : check.skipped).push_back(std::move(fault));
      // A node of the wrong kind is handed out as null, so a caller that casts by the table's kind
      // does not receive it.
      node = nullptr;
    }
    check.found.push_back(node);
  }
  return check;
}
