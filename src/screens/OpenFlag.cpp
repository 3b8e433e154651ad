/*
 * A null member pointer means nothing is held; moving from a holder or releasing it leaves null
 * behind, so its destructor then clears no flag.
 */
#include "screens/OpenFlag.h"

#include <utility>

#include "shell/RuntimeParam.h"

OpenFlag::OpenFlag(Field flag) : flag_(flag) {
  if (flag_) RuntimeParam::getInstance()->*flag_ = true;
}

OpenFlag::OpenFlag(OpenFlag&& other) noexcept : flag_(std::exchange(other.flag_, nullptr)) {}

OpenFlag& OpenFlag::operator=(OpenFlag&& other) noexcept {
  if (this != &other) {
    // The flag held so far is cleared before the other one is taken over.
    release();
    flag_ = std::exchange(other.flag_, nullptr);
  }
  return *this;
}

void OpenFlag::release() {
  if (Field flag = std::exchange(flag_, nullptr)) RuntimeParam::getInstance()->*flag = false;
}

bool OpenFlag::clearedElsewhere() const {
  return flag_ && !(RuntimeParam::getInstance()->*flag_);
}
