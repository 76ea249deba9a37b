#pragma once

#include "TMediaPlayer.h"

#include <QString>

// What a screen reader learns about the class library's own controls, beyond what Qt's
// widget accessibility knows: the bar's painted buttons as push buttons with a press
// action, the gauge as a progress bar with its percentage, labels as static text,
// pictures as graphics, and names for buttons that show pictographs.
//
// A control's name is its accessibleName when set; else its caption when that is text
// to read; else its Hint (form data's Hint is the control's tool tip); else a word for
// what it is ("Picture", "Progress", "Media player").
namespace accessibility {

// Registers the interfaces with Qt's accessibility; the application object does it.
// Safe to call more than once.
void install();

// The name a screen reader gives a bar button: "Play", "Pause", "Stop", "Next",
// "Previous", "Step", "Back", "Record", "Eject".
QString buttonName(TMediaPlayer::TMPBtnType button);

// Tell assistive technology that the bar's focus mark is on its focused button; only
// while the bar has the keyboard focus.
void focusMarkMoved(TMediaPlayer* bar);

// Tell assistive technology that the buttons in changed became enabled or disabled.
void buttonsEnabledChanged(TMediaPlayer* bar, TMediaPlayer::TMPBtnTypes changed);

} // namespace accessibility
