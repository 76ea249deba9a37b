/*
 * Gives a test class a main function that runs it under TApplication, and parses inline JSON into
 * form data. The application object is built before the test object, so the test can use it from
 * its constructor on.
 */
#pragma once

#include "TApplication.h"

#include <QTest>

// QTEST_MAIN with the class library's application object in place of QApplication.
#define ORVANNE_CONTROLS_TEST_MAIN(TestClass)            \
    int main(int argc, char** argv)                      \
    {                                                    \
        TApplication app(argc, argv);                    \
        app.setAttribute(Qt::AA_Use96Dpi, true);         \
        TestClass test;                                  \
        QTEST_SET_MAIN_SOURCE_PATH                       \
        return QTest::qExec(&test, argc, argv);          \
    }

#include "Exception.h"

#include <QJsonDocument>
#include <QJsonObject>

// Form data written inline in a test.
inline QJsonObject formData(const char* json)
{
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray(json), &error);
    // Stops at the parse error; otherwise the null document would yield an empty object and the
    // mistake would surface later, far from the text.
    if (error.error != QJsonParseError::NoError)
        throw Exception(QStringLiteral("test form data: ") + error.errorString());
    return doc.object();
}
