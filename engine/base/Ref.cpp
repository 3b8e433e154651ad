#include "base/Ref.h"

namespace eng {
namespace {
long g_live = 0;
}

Ref::Ref() {
  ++g_live;
}
Ref::~Ref() {
  --g_live;
}

long Ref::liveCount() {
  return g_live;
}

void Ref::release() {
  assert(count_ > 0);
  if (--count_ == 0) delete this;
}

Ref* Ref::autorelease() {
  AutoreleasePool::instance().add(this);
  return this;
}

AutoreleasePool& AutoreleasePool::instance() {
  static AutoreleasePool pool;
  return pool;
}

void AutoreleasePool::drain() {
  // Releasing can run destructors that autorelease more objects; keep going
  // until the pool is empty.
  while (!objects_.empty()) {
    std::vector<Ref*> batch;
    batch.swap(objects_);
    for (Ref* r : batch) r->release();
  }
}

}  // namespace eng
