#pragma once
#include <string>

#include "base/Math.h"
#include "ui/Timeline.h"
#include "ui/Widget.h"

namespace eng {
class Node;
}

namespace eng::ui {

// Screens and pieces built from layout files (".csb" by name; the content is
// a JSON document of our own format, described in engine/ui/LAYOUT_FORMAT.md).
// Files are found through FileUtils; each document is parsed once and kept
// by its full path.
//
// A missing or damaged file, or one that breaks the format (an unknown node
// type, a value of the wrong kind, a bad timeline), gives one log line
// naming the file and the reason, and null: nothing half-built is returned.

// The layout's node tree, autoreleased. A document whose "fit" is "visible"
// (the default) is fitted to the director's visible size: the root takes
// that size and its nodes follow by their pin and stretch rules; a document
// with "fit": "none" keeps its authored size.
Node* loadLayout(const std::string& fileName);
// The same, fitted to `size` whatever the document says.
Node* loadLayout(const std::string& fileName, const Size& size);

// A fresh timeline of the layout's keyframes (an empty one, duration 0, for
// a layout without a timeline); null when the file is missing or damaged.
// Run it on the root of a tree loaded from the same file.
Timeline* createTimeline(const std::string& fileName);
// Creates the layout's timeline, runs it on `root` and plays frames
// `from`..`to`; returns it (null, with the log line, when the file fails).
Timeline* playTimeline(Node* root, const std::string& fileName, int from, int to, bool loop);

// Forgets every parsed document (tests; files are read again on demand).
void purgeLayoutCache();

}  // namespace eng::ui
