/*
 * Builds the options on first use, with start at Default.
 */
#include "shell/StartOptions.h"

StartOptions& StartOptions::instance() {
  static StartOptions options;
  return options;
}
