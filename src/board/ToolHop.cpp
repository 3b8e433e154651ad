/*
 * Starts and cancels the host's keyed timer that calls hop_.
 */
#include "board/ToolHop.h"

#include "scene/Node.h"

void ToolHop::start() {
  host_->schedule([this](float) { hop_(); }, kInterval, kKey);
}

void ToolHop::stop() {
  host_->unschedule(kKey);
}
