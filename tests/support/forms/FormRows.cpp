/*
 * Hands the expected rows to Qt's data-driven tests, or checks them all against a live form in one
 * pass and collects the differences.
 */
#include "FormRows.h"

#include "FormValue.h"

#include <QDebug>
#include <QTest>

namespace testkit {

void addFormColumns()
{
    QTest::addColumn<QString>("component");
    QTest::addColumn<QString>("property");
    QTest::addColumn<QVariant>("expected");
}

void addFormRows(const FormRows& rows)
{
    // The columns must be added first, and the values streamed in that same order.
    for (const FormRow& row : rows)
        QTest::addRow("%s %s", qPrintable(row.component), qPrintable(row.property))
            << row.component << row.property << row.expected;
}

QStringList formMismatches(TForm* form, const FormRows& rows)
{
    QStringList mismatches;
    for (const FormRow& row : rows) {
        // An unknown component gives a null object, which formValue turns into a text, so it ends
        // up as a mismatch.
        const QVariant actual = formValue(formPart(form, row.component), row.property);
        if (actual != row.expected)
            mismatches << QStringLiteral("%1 %2: %3, expected %4")
                              .arg(row.component, row.property, QDebug::toString(actual), QDebug::toString(row.expected));
    }
    return mismatches;
}

} // namespace testkit
