#pragma once

#include <QString>
#include <QVariant>

class QObject;
class TForm;

namespace testkit {

// A property as form data states it: enumerations and sets by their names, a picture by
// its size, a font as "face pixel-height[ italic]"; "class", "geometry", "place", "size" and
// "focus chain" (the names Tab reaches, in order) read the object itself.
QVariant formValue(QObject* object, const QString& property);

// The form itself when name is its own, else its component of that name (null when none).
QObject* formPart(TForm* form, const QString& name);

} // namespace testkit
