#pragma once

#include <QJsonValue>
#include <QMetaType>
#include <QString>
#include <QVariant>

class QMetaEnum;
class QMetaProperty;
class QObject;

// Values in form data: JSON values checked against the type they must have. Every error is
// an Exception "Form data, <where>: <what>", where is the dotted path of the value
// ("Form1.Gauge1.Width").
namespace FormValues {

[[noreturn]] void fail(const QString& where, const QString& what);

// The value of v as type: bool (true or false), int (a whole number in range), double,
// QString, QStringList (a list of strings), QJsonObject, QJsonArray, QColor (a colour name
// or a 0x00BBGGRR number), QImage (a path below ":/forms/"). With keys, type is the
// enum or flag type that keys describes: an enum by key, a set as a list of keys.
QVariant convert(const QString& where, const QJsonValue& v, QMetaType type, const QMetaEnum* keys = nullptr);

template <class T>
T to(const QString& where, const QJsonValue& v)
{
    return convert(where, v, QMetaType::fromType<T>()).template value<T>();
}

// Converts v to the property's type and writes it; a setter that throws or refuses the
// value is reported with where as well.
void write(const QString& where, QObject* obj, const QMetaProperty& property, const QJsonValue& v);

} // namespace FormValues
