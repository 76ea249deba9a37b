#pragma once

#include "TMediaPlayer.h"

#include <QString>

class QAccessibleInterface;

// What a screen reader learns about the media-player control: a tool bar whose children
// are its visible buttons, push buttons with a press action and their enabled state.
namespace accessibility {

// The bar's interface for a TMediaPlayer; null for any other class. Suits
// QAccessible::installFactory.
QAccessibleInterface* mediaPlayerAccessible(const QString& className, QObject* object);

// The name a screen reader gives a bar button: "Play", "Pause", "Stop", "Next",
// "Previous", "Step", "Back", "Record", "Eject".
QString buttonName(TMediaPlayer::TMPBtnType button);

// Tell assistive technology that the bar's focus mark is on its focused button; only
// while the bar has the keyboard focus.
void focusMarkMoved(TMediaPlayer* bar);

// Tell assistive technology that the buttons in changed became enabled or disabled.
void buttonsEnabledChanged(TMediaPlayer* bar, TMediaPlayer::TMPBtnTypes changed);

} // namespace accessibility
