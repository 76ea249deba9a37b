#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

class TForm;

namespace testkit {

// One thing a real form's data states: a component (or the form, by its name), a property
// as formValue reads it, and the value. The form loader's test and the program's tests read
// the same rows.
struct FormRow {
    QString component;
    QString property;
    QVariant expected;
};
using FormRows = QList<FormRow>;

// The player window's form data (src/forms/Unit_v.json), without the program's class name.
FormRows playerFormRows();

// The About window's form data (src/forms/Unit_about.json), without the program's class name.
FormRows aboutFormRows();

// For a _data function: the columns component, property and expected, and one row each,
// tagged "component property".
void addFormColumns();
void addFormRows(const FormRows& rows);

// Every row the live form does not match, as "component property: actual, expected value".
QStringList formMismatches(TForm* form, const FormRows& rows);

} // namespace testkit
