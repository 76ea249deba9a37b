#pragma once

#include <QString>

class QImage;
class QWidget;

namespace testkit {

// Saves a picture of the widget as NAME.png into $ORVANNE_SHOT_DIR, when that is set, for a
// person to look at.
void saveShot(QWidget* widget, const QString& name);

// The same for a picture the test made itself.
void saveShot(const QImage& picture, const QString& name);

} // namespace testkit
