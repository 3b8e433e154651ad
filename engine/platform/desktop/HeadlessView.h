#pragma once
#include <memory>
#include <string>

namespace eng {

class OffscreenTarget;

// The view of a run without a window: an offscreen software target that
// pictures of the stage are drawn into only when asked for (a script's
// `shot`). Needs no video subsystem. Main thread only.
class HeadlessView {
 public:
  // The size the first picture is drawn at until the director's frame size
  // says otherwise.
  HeadlessView(int width, int height);
  ~HeadlessView();
  HeadlessView(const HeadlessView&) = delete;  // owns the target
  HeadlessView& operator=(const HeadlessView&) = delete;

  // Draws the running scene as it stands, at the director's frame size, and
  // saves it as a PNG. False (with a log line) when the target cannot be
  // made or the file cannot be written.
  bool shot(const std::string& pngPath);

 private:
  int width_, height_;
  std::unique_ptr<OffscreenTarget> target_;
};

}  // namespace eng
