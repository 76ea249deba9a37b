/*
 * Parses JSON text written in a test into a form-data object, and throws with the parser's message
 * when the text is malformed.
 */
#pragma once

#include "Exception.h"

#include <QJsonDocument>
#include <QJsonObject>

// Form data written inline in a test.
inline QJsonObject formData(const char* json)
{
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray(json), &error);
    if (error.error != QJsonParseError::NoError)
        throw Exception(QStringLiteral("test form data: ") + error.errorString());
    // A document whose top level is not an object, such as an array, gives an empty object here.
    return doc.object();
}
