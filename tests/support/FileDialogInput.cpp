/*
 * Drives the open file dialog through its widgets: the dialog is found as the active modal widget,
 * its name box by object name, and text goes in through that box.
 */
#include "FileDialogInput.h"

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QTest>

namespace testkit {

QFileDialog* shownFileDialog()
{
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    return dialog && dialog->isVisible() ? dialog : nullptr;
}

QLineEdit* nameBox(QFileDialog* dialog)
{
    // Qt's own widget dialog gives its line edit this object name; a native dialog has no such
    // child.
    return dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
}

void enterInNameBox(QFileDialog* dialog, const QString& text)
{
    QLineEdit* box = nameBox(dialog);
    box->setFocus();
    box->selectAll();
    bool typeable = !text.contains(u'/');
    for (QChar c : text)
        typeable = typeable && c.unicode() < 128;
    if (typeable)
        QTest::keyClicks(box, text);
    else
        box->insert(text); // replaces the selection: the box is never empty in between
    QTest::keyClick(box, Qt::Key_Return);
}

} // namespace testkit
