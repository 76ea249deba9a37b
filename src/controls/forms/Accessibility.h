#pragma once

#include "MediaPlayerAccessibility.h"

// Makes the class library's controls known to screen readers (see ControlAccessible.h,
// WidgetAccessibility.h and MediaPlayerAccessibility.h).
namespace accessibility {

// Registers the controls' interfaces with Qt's accessibility; the application object does
// it. Safe to call more than once.
void install();

} // namespace accessibility
