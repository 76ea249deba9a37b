/*
 * Turns JSON values from form data into QVariants of a wanted Qt type and writes them to object
 * properties. write() looks up the property's type and hands the value to convert(), which goes to
 * the enum code when keys are given and otherwise searches a table of converters. The converters
 * check the JSON type before they use a value, and what they reject ends in fail(), which throws
 * with the path passed down as where. No state is kept between calls.
 */
#include "FormValues.h"

#include "Exception.h"
#include "Graphics.h"

#include <QColor>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QMetaEnum>
#include <QMetaProperty>
#include <QStringList>

#include <climits>
#include <cmath>

namespace FormValues {

void fail(const QString& where, const QString& what)
{
    // Both texts go in through one arg() call, so a percent sign inside where is not taken for a
    // placeholder.
    throw Exception(QStringLiteral("Form data, %1: %2").arg(where, what));
}

namespace {

constexpr char picturePrefix[] = ":/forms/";

QString jsonTypeName(const QJsonValue& v)
{
    switch (v.type()) {
    case QJsonValue::Null: return QStringLiteral("null");
    case QJsonValue::Bool: return QStringLiteral("a boolean");
    case QJsonValue::Double: return QStringLiteral("a number");
    case QJsonValue::String: return QStringLiteral("a string");
    case QJsonValue::Array: return QStringLiteral("a list");
    case QJsonValue::Object: return QStringLiteral("an object");
    // Undefined is what looking up a missing key yields, so an absent value is reported as "found
    // nothing".
    case QJsonValue::Undefined: break;
    }
    return QStringLiteral("nothing");
}

void expect(const QString& where, bool ok, const char* expected, const QJsonValue& v)
{
    if (!ok)
        fail(where, QStringLiteral("expected %1, found %2").arg(QLatin1String(expected), jsonTypeName(v)));
}

int toInt(const QString& where, const QJsonValue& v)
{
    const double d = v.toDouble();
    // JSON has a single number type, so whole numbers are recognised by value: 2.0 passes, while
    // 2.5 and 3000000000 are refused. The check has to come before the cast, because converting an
    // out-of-range double to int is undefined.
    expect(where, v.isDouble() && d >= INT_MIN && d <= INT_MAX && d == std::trunc(d), "an integer", v);
    return int(d);
}

QString toString(const QString& where, const QJsonValue& v)
{
    expect(where, v.isString(), "a string", v);
    return v.toString();
}

QStringList toStringList(const QString& where, const QJsonValue& v)
{
    expect(where, v.isArray(), "a list", v);
    QStringList result;
    // Items are reported under the path of the list itself, without an index. An empty list gives
    // an empty result.
    for (const QJsonValue& item : v.toArray())
        result.append(toString(where, item));
    return result;
}

QColor toColor(const QString& where, const QJsonValue& v)
{
    // Both readings happen before the try block: their errors already carry where, and catching
    // them below would put the prefix on twice. Only the colour functions' own exceptions are
    // caught and given the path.
    const bool number = v.isDouble();
    const int value = number ? toInt(where, v) : 0;
    const QString name = number ? QString() : toString(where, v);
    try {
        return number ? colorFromTColor(value) : colorFromName(name);
    } catch (const Exception& e) {
        fail(where, e.message());
    }
}

QImage toPicture(const QString& where, const QJsonValue& v)
{
    // The prefix is put before whatever the data says, so "logo.png" is read from
    // ":/forms/logo.png".
    const QString path = QLatin1String(picturePrefix) + toString(where, v);
    QImage picture(path);
    if (picture.isNull())
        fail(where, QStringLiteral("cannot read the picture %1").arg(path));
    // Where it came from, so a control can find the drawings kept beside it.
    picture.setText(QStringLiteral("Source"), path);
    return picture;
}

// An enum or set value of the property's own type, whatever the enum's size.
QVariant enumVariant(QMetaType type, qint64 value)
{
    // QVariant copies as many bytes as the type has from the address it is given, so the value is
    // first narrowed to an integer of exactly that size. A type of another size is passed on as a
    // plain int.
    switch (type.sizeOf()) {
    case 1: { const auto v = qint8(value); return QVariant(type, &v); }
    case 2: { const auto v = qint16(value); return QVariant(type, &v); }
    case 4: { const auto v = qint32(value); return QVariant(type, &v); }
    case 8: return QVariant(type, &value);
    default: return QVariant(int(value));
    }
}

int enumKey(const QString& where, const QMetaEnum& e, const QString& key)
{
    bool ok = false;
    // The ok flag decides, not the result: keyToValue() returns -1 for an unknown key, which could
    // also be a real enum value.
    const int value = e.keyToValue(key.toLatin1().constData(), &ok);
    if (!ok)
        fail(where, QStringLiteral("%1 is not a value of %2").arg(key, QString::fromLatin1(e.name())));
    return value;
}

QVariant toEnum(const QString& where, const QJsonValue& v, QMetaType type, const QMetaEnum& keys)
{
    if (!keys.isFlag())
        return enumVariant(type, enumKey(where, keys, toString(where, v)));
    // The keys' values are combined bit by bit: ["biSystemMenu", "biMaximize"] gives 0x1 | 0x4 =
    // 0x5. An empty list gives 0, the empty set, and a repeated key changes nothing.
    qint64 bits = 0;
    for (const QString& key : toStringList(where, v))
        bits |= enumKey(where, keys, key);
    return enumVariant(type, bits);
}

using Make = QVariant (*)(const QString& where, const QJsonValue& v);

struct Conversion {
    QMetaType type;
    Make make;
};

// One entry for each type that is not an enum. A new property type needs an entry here, or
// convert() refuses it. The types are compared exactly, so the order of the entries does not
// matter.
const Conversion conversions[] = {
    {QMetaType::fromType<bool>(), [](const QString& where, const QJsonValue& v) {
         expect(where, v.isBool(), "true or false", v);
         return QVariant(v.toBool());
     }},
    {QMetaType::fromType<int>(), [](const QString& where, const QJsonValue& v) { return QVariant(toInt(where, v)); }},
    {QMetaType::fromType<double>(), [](const QString& where, const QJsonValue& v) {
         expect(where, v.isDouble(), "a number", v);
         return QVariant(v.toDouble());
     }},
    {QMetaType::fromType<QString>(), [](const QString& where, const QJsonValue& v) { return QVariant(toString(where, v)); }},
    {QMetaType::fromType<QStringList>(), [](const QString& where, const QJsonValue& v) { return QVariant(toStringList(where, v)); }},
    {QMetaType::fromType<QJsonObject>(), [](const QString& where, const QJsonValue& v) {
         expect(where, v.isObject(), "an object", v);
         return QVariant(v.toObject());
     }},
    {QMetaType::fromType<QJsonArray>(), [](const QString& where, const QJsonValue& v) {
         expect(where, v.isArray(), "a list", v);
         return QVariant(v.toArray());
     }},
    {QMetaType::fromType<QColor>(), [](const QString& where, const QJsonValue& v) { return QVariant(toColor(where, v)); }},
    {QMetaType::fromType<QImage>(), [](const QString& where, const QJsonValue& v) { return QVariant(toPicture(where, v)); }},
};

} // namespace

QVariant convert(const QString& where, const QJsonValue& v, QMetaType type, const QMetaEnum* keys)
{
    // Enums go first because their types have no entry in the table.
    if (keys)
        return toEnum(where, v, type, *keys);
    for (const Conversion& c : conversions)
        if (c.type == type)
            return c.make(where, v);
    // fail() does not return, which is why no return statement follows.
    fail(where, QStringLiteral("properties of type %1 cannot be set from form data").arg(QString::fromLatin1(type.name())));
}

void write(const QString& where, QObject* obj, const QMetaProperty& property, const QJsonValue& v)
{
    if (!property.isWritable())
        fail(where, QStringLiteral("the property cannot be set"));
    const QMetaEnum keys = property.enumerator();
    // The conversion stays outside the try block, since its errors already name the path. keys is
    // a local that only has to last for this call.
    const QVariant value = convert(where, v, property.metaType(), property.isEnumType() ? &keys : nullptr);
    bool written = false;
    try {
        written = property.write(obj, value);
    } catch (const Exception& e) { // a setter refusing the value
        fail(where, e.message());
    }
    // write() returns false without throwing when the property system turns the value down, so the
    // result needs its own check.
    if (!written)
        fail(where, QStringLiteral("the value was not accepted"));
}

} // namespace FormValues
