#pragma once

#include <QString>

class QAccessibleInterface;
class QObject;

namespace accessibility {

// The interface of a widget of this tier, by its class name: the gauge as a progress bar
// with its percentage, labels as static text, pictures as graphics, speed buttons named
// after their pictograph, bevels as borders, the video surface as an animation. Null for
// any other class. Suits QAccessible::installFactory.
QAccessibleInterface* widgetAccessible(const QString& className, QObject* object);

} // namespace accessibility
