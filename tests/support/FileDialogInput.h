#pragma once

#include <QString>

class QFileDialog;
class QLineEdit;

namespace testkit {

// The file dialog the running modal loop shows, or null.
QFileDialog* shownFileDialog();

// The dialog's name box, where a person types the name.
QLineEdit* nameBox(QFileDialog* dialog);

// Puts text into the dialog's name box and presses Return. Plain names are typed key by
// key; a path is pasted (typed, each "/" would take the dialog to that folder at once), and
// so is text other than ASCII, which QTest::keyClicks cannot type.
void enterInNameBox(QFileDialog* dialog, const QString& text);

} // namespace testkit
