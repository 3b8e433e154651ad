#pragma once

class RuntimeParam;

// Holds one open flag of the run-time parameters (`&RuntimeParam::storeOpen`
// ...) for as long as a screen is open: the flag is set when the holder is
// made and cleared when it lets go (release() or destruction), once. Other
// code only ever clears the flag (the back key does this to close a popup);
// clearedElsewhere() tells the screen so on its next frame.
//
// Owned by its screen; not copyable (two holders would clear one flag
// twice). Main thread only.
class OpenFlag {
 public:
  using Field = bool RuntimeParam::*;

  OpenFlag() = default;  // holds nothing
  explicit OpenFlag(Field flag);
  ~OpenFlag() { release(); }
  OpenFlag(const OpenFlag&) = delete;
  OpenFlag& operator=(const OpenFlag&) = delete;
  OpenFlag(OpenFlag&& other) noexcept;
  OpenFlag& operator=(OpenFlag&& other) noexcept;

  // Clears the flag and stops holding it; nothing when it holds nothing.
  void release();
  // Stops holding the flag without touching it (it was cleared already).
  void forget() { flag_ = nullptr; }

  [[nodiscard]] bool held() const { return flag_ != nullptr; }
  [[nodiscard]] Field field() const { return flag_; }
  // Held, and someone else has cleared the flag since it was set.
  [[nodiscard]] bool clearedElsewhere() const;

 private:
  Field flag_ = nullptr;
};
