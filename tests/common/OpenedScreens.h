#pragma once
#include <initializer_list>
#include <string>
#include <vector>

#include "screens/ScreenRegistry.h"

namespace testing_support {

// The screens a test's code opened, in order, instead of the screens
// themselves: while it lives, the registry's openers are recording ones that
// build nothing (so open() gives null, as for a screen that failed to build).
// When it goes, the openers as they were before are put back.
//
//   OpenedScreens opened;                       // every screen recorded
//   ... press the pause button ...
//   EXPECT_EQ(opened.names(), (std::vector<std::string>{"pauseLayer"}));
//
// Main thread only; one at a time.
class OpenedScreens {
 public:
  struct Request {
    ScreenId id;
    OpenArgs args;
    eng::Node* parent;  // where open() would have added it
  };

  // Records every screen.
  OpenedScreens() : saved_(ScreenRegistry::instance().openers()) {
    for (const ScreenRow& row : ScreenRegistry::rows()) record(row.id);
  }
  // Records only these; every other screen keeps its opener.
  OpenedScreens(std::initializer_list<ScreenId> only) : saved_(ScreenRegistry::instance().openers()) {
    for (ScreenId id : only) record(id);
  }
  ~OpenedScreens() { ScreenRegistry::instance().setOpeners(saved_); }
  OpenedScreens(const OpenedScreens&) = delete;
  OpenedScreens& operator=(const OpenedScreens&) = delete;

  // Leaves the screen out of the build while the recorder lives: open()
  // logs that it is not part of this build and records nothing.
  void leaveOut(ScreenId id) { ScreenRegistry::instance().install(id, {}); }

  [[nodiscard]] const std::vector<Request>& requests() const { return requests_; }
  // The class names of the opened screens, with the page for the help
  // pages: {"storeLayer", "helpPageLayer(2)"}.
  [[nodiscard]] std::vector<std::string> names() const {
    std::vector<std::string> out;
    for (const Request& r : requests_) {
      std::string name(ScreenRegistry::row(r.id).className);
      if (r.id == ScreenId::HelpPages) {
        name += '(';
        name += std::to_string(r.args.page);
        name += ')';
      }
      out.push_back(name);
    }
    return out;
  }
  void clear() { requests_.clear(); }

 private:
  void record(ScreenId id) {
    ScreenRegistry::instance().install(id, [this, id](const OpenArgs& args, eng::Node* parent) -> eng::Node* {
      requests_.push_back({id, args, parent});
      return nullptr;
    });
  }

  ScreenRegistry::Openers saved_;
  std::vector<Request> requests_;
};

}  // namespace testing_support
