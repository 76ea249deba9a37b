#include "FormLoader.h"

#include "Exception.h"
#include "Graphics.h"
#include "Menus.h"
#include "ErrorSink.h"
#include "TBevel.h"
#include "TButton.h"
#include "TForm.h"
#include "TGauge.h"
#include "TImage.h"
#include "TLabel.h"
#include "TMediaPlayer.h"
#include "TOpenDialog.h"
#include "TSpeedButton.h"
#include "TTimer.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMetaProperty>
#include <QPointer>
#include <QWidget>

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

namespace {

const std::vector<const QMetaObject*>& knownClasses()
{
    static const std::vector<const QMetaObject*> classes{
        &TBevel::staticMetaObject,
        &TButton::staticMetaObject,
        &TGauge::staticMetaObject,
        &TImage::staticMetaObject,
        &TLabel::staticMetaObject,
        &TMainMenu::staticMetaObject,
        &TMediaPlayer::staticMetaObject,
        &TMenuItem::staticMetaObject,
        &TOpenDialog::staticMetaObject,
        &TSpeedButton::staticMetaObject,
        &TTimer::staticMetaObject,
    };
    return classes;
}

// Calls a handler of the form when a component's event fires. The call goes straight
// into the form's moc code, so an exception thrown by the handler crosses no Qt frame
// before the application's guard catches it.
class HandlerBinding : public QObject {
    Q_OBJECT
public:
    HandlerBinding(QObject* source, TForm* form, int methodIndex)
        : QObject(source)
        , m_form(form)
        , m_methodIndex(methodIndex)
    {
    }

public slots:
    void fire(QObject* sender)
    {
        if (!m_form)
            return;
        runGuarded([&] {
            void* args[] = {nullptr, &sender};
            m_form->qt_metacall(QMetaObject::InvokeMetaMethod, m_methodIndex, args);
        });
    }

private:
    QPointer<TForm> m_form;
    int m_methodIndex;
};

[[noreturn]] void fail(const QString& where, const QString& what)
{
    throw Exception(QStringLiteral("Form data, %1: %2").arg(where, what));
}

QString jsonTypeName(const QJsonValue& v)
{
    switch (v.type()) {
    case QJsonValue::Null: return QStringLiteral("null");
    case QJsonValue::Bool: return QStringLiteral("a boolean");
    case QJsonValue::Double: return QStringLiteral("a number");
    case QJsonValue::String: return QStringLiteral("a string");
    case QJsonValue::Array: return QStringLiteral("a list");
    case QJsonValue::Object: return QStringLiteral("an object");
    case QJsonValue::Undefined: break;
    }
    return QStringLiteral("nothing");
}

int toInt(const QString& where, const QJsonValue& v)
{
    const double d = v.toDouble();
    if (!v.isDouble() || d != double(qint64(d)) || d < INT_MIN || d > INT_MAX)
        fail(where, QStringLiteral("expected an integer, found %1").arg(jsonTypeName(v)));
    return int(d);
}

bool toBool(const QString& where, const QJsonValue& v)
{
    if (!v.isBool())
        fail(where, QStringLiteral("expected true or false, found %1").arg(jsonTypeName(v)));
    return v.toBool();
}

QString toString(const QString& where, const QJsonValue& v)
{
    if (!v.isString())
        fail(where, QStringLiteral("expected a string, found %1").arg(jsonTypeName(v)));
    return v.toString();
}

QJsonObject toObject(const QString& where, const QJsonValue& v)
{
    if (!v.isObject())
        fail(where, QStringLiteral("expected an object, found %1").arg(jsonTypeName(v)));
    return v.toObject();
}

QStringList toStringList(const QString& where, const QJsonValue& v)
{
    if (!v.isArray())
        fail(where, QStringLiteral("expected a list, found %1").arg(jsonTypeName(v)));
    QStringList result;
    for (const QJsonValue& item : v.toArray())
        result.append(toString(where, item));
    return result;
}

QColor toColor(const QString& where, const QJsonValue& v)
{
    if (v.isDouble()) {
        const int value = toInt(where, v);
        try {
            return colorFromTColor(value);
        } catch (const Exception& e) {
            fail(where, e.message());
        }
    }
    const QString name = toString(where, v);
    try {
        return colorFromName(name);
    } catch (const Exception& e) {
        fail(where, e.message());
    }
}

// An enum or set value of the property's own type, whatever the enum's size.
QVariant enumVariant(const QMetaProperty& p, qint64 value)
{
    const QMetaType type = p.metaType();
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
    const int value = e.keyToValue(key.toLatin1().constData(), &ok);
    if (!ok)
        fail(where, QStringLiteral("%1 is not a value of %2").arg(key, QString::fromLatin1(e.name())));
    return value;
}

// The first property index a form-data name may address: those declared by the class
// library's classes and below, never Qt's own (lower-case) properties.
int firstOwnProperty(const QMetaObject* mo)
{
    const QMetaObject* own = mo;
    for (const QMetaObject* m = mo; m; m = m->superClass())
        if (m->className()[0] != 'Q')
            own = m;
    return own->propertyOffset();
}

QFont::StyleHint styleHintFor(const QString& face)
{
    // Only used to pick a fallback of the right kind when the face is not installed.
    if (face.contains(QLatin1String("Sans"), Qt::CaseInsensitive))
        return QFont::SansSerif;
    if (face.contains(QLatin1String("Times"), Qt::CaseInsensitive)
        || face.contains(QLatin1String("Serif"), Qt::CaseInsensitive)
        || face.contains(QLatin1String("Roman"), Qt::CaseInsensitive))
        return QFont::Serif;
    if (face.contains(QLatin1String("Courier"), Qt::CaseInsensitive)
        || face.contains(QLatin1String("Mono"), Qt::CaseInsensitive))
        return QFont::Monospace;
    if (face.contains(QLatin1String("Brush"), Qt::CaseInsensitive)
        || face.contains(QLatin1String("Script"), Qt::CaseInsensitive))
        return QFont::Cursive;
    return QFont::AnyStyle;
}

// Faces to try, in order, when the named one is missing: metric-compatible with the
// faces Windows forms were designed with, so designed boxes still fit their text.
QStringList fallbackFaces(QFont::StyleHint hint)
{
    switch (hint) {
    case QFont::SansSerif:
        return {QStringLiteral("Liberation Sans"), QStringLiteral("Arimo")};
    case QFont::Serif:
    case QFont::Cursive:
        return {QStringLiteral("Liberation Serif"), QStringLiteral("Tinos"), QStringLiteral("Nimbus Roman")};
    case QFont::Monospace:
        return {QStringLiteral("Liberation Mono"), QStringLiteral("Cousine")};
    default:
        return {};
    }
}

constexpr std::array<const char*, 19> charsets{
    "ANSI_CHARSET", "DEFAULT_CHARSET", "SYMBOL_CHARSET", "MAC_CHARSET", "SHIFTJIS_CHARSET",
    "HANGEUL_CHARSET", "JOHAB_CHARSET", "GB2312_CHARSET", "CHINESEBIG5_CHARSET", "GREEK_CHARSET",
    "TURKISH_CHARSET", "VIETNAMESE_CHARSET", "HEBREW_CHARSET", "ARABIC_CHARSET", "BALTIC_CHARSET",
    "RUSSIAN_CHARSET", "THAI_CHARSET", "EASTEUROPE_CHARSET", "OEM_CHARSET",
};

void applyFont(const QString& where, QWidget* w, const QJsonObject& fontData)
{
    QFont font = w->font();
    for (auto it = fontData.begin(); it != fontData.end(); ++it) {
        const QString key = it.key();
        const QString at = where + u'.' + key;
        if (key == QLatin1String("Name")) {
            const QString face = toString(at, *it);
            const QFont::StyleHint hint = styleHintFor(face);
            font.setFamilies(QStringList{face} + fallbackFaces(hint));
            font.setStyleHint(hint);
        } else if (key == QLatin1String("Height")) {
            // Negative: the characters' height in pixels; positive: the cell's, taken
            // as the same for want of the face's internal leading.
            const int h = toInt(at, *it);
            if (h != 0)
                font.setPixelSize(std::abs(h));
        } else if (key == QLatin1String("Size")) {
            const int points = toInt(at, *it);
            if (points <= 0)
                fail(at, QStringLiteral("a font size must be positive"));
            font.setPointSize(points);
        } else if (key == QLatin1String("Style")) {
            bool bold = false, italic = false, underline = false, strikeOut = false;
            for (const QString& s : toStringList(at, *it)) {
                if (s == QLatin1String("fsBold")) bold = true;
                else if (s == QLatin1String("fsItalic")) italic = true;
                else if (s == QLatin1String("fsUnderline")) underline = true;
                else if (s == QLatin1String("fsStrikeOut")) strikeOut = true;
                else fail(at, QStringLiteral("%1 is not a font style").arg(s));
            }
            font.setBold(bold);
            font.setItalic(italic);
            font.setUnderline(underline);
            font.setStrikeOut(strikeOut);
        } else if (key == QLatin1String("Pitch")) {
            const QString pitch = toString(at, *it);
            if (pitch != QLatin1String("fpDefault") && pitch != QLatin1String("fpFixed") && pitch != QLatin1String("fpVariable"))
                fail(at, QStringLiteral("%1 is not a font pitch").arg(pitch));
            font.setFixedPitch(pitch == QLatin1String("fpFixed"));
        } else if (key == QLatin1String("Charset")) {
            const QString charset = toString(at, *it);
            if (std::none_of(charsets.begin(), charsets.end(), [&](const char* c) { return charset == QLatin1String(c); }))
                fail(at, QStringLiteral("%1 is not a character set").arg(charset));
            w->setProperty(fontCharsetProperty, charset);
        } else if (key == QLatin1String("Color")) {
            const QColor color = toColor(at, *it);
            QPalette pal = w->palette();
            for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
                for (auto group : {QPalette::Active, QPalette::Inactive})
                    pal.setColor(group, role, color);
            w->setPalette(pal);
        } else {
            fail(at, QStringLiteral("unknown font attribute"));
        }
    }
    w->setFont(font);
}

void writeProperty(const QString& where, QObject* obj, const QMetaProperty& p, const QJsonValue& v)
{
    if (!p.isWritable())
        fail(where, QStringLiteral("the property cannot be set"));
    QVariant value;
    const QMetaType type = p.metaType();
    if (p.isFlagType()) {
        qint64 bits = 0;
        for (const QString& key : toStringList(where, v))
            bits |= enumKey(where, p.enumerator(), key);
        value = enumVariant(p, bits);
    } else if (p.isEnumType()) {
        value = enumVariant(p, enumKey(where, p.enumerator(), toString(where, v)));
    } else if (type == QMetaType::fromType<QColor>()) {
        value = toColor(where, v);
    } else if (type == QMetaType::fromType<QImage>()) {
        const QString path = QLatin1String(FormLoader::picturePrefix) + toString(where, v);
        QImage picture(path);
        if (picture.isNull())
            fail(where, QStringLiteral("cannot read the picture %1").arg(path));
        value = picture;
    } else if (type == QMetaType::fromType<bool>()) {
        value = toBool(where, v);
    } else if (type == QMetaType::fromType<int>()) {
        value = toInt(where, v);
    } else if (type == QMetaType::fromType<QString>()) {
        value = toString(where, v);
    } else if (type == QMetaType::fromType<QStringList>()) {
        value = toStringList(where, v);
    } else if (type == QMetaType::fromType<double>()) {
        if (!v.isDouble())
            fail(where, QStringLiteral("expected a number, found %1").arg(jsonTypeName(v)));
        value = v.toDouble();
    } else {
        fail(where, QStringLiteral("properties of type %1 cannot be set from form data").arg(QString::fromLatin1(type.name())));
    }
    bool written = false;
    try {
        written = p.write(obj, value);
    } catch (const Exception& e) { // a setter refusing the value
        fail(where, e.message());
    }
    if (!written)
        fail(where, QStringLiteral("the value was not accepted"));
}

bool isWindowed(const QObject* obj)
{
    const QMetaObject* mo = obj->metaObject();
    const int i = mo->indexOfClassInfo("Windowed");
    return i >= 0 && std::strcmp(mo->classInfo(i).value(), "true") == 0;
}

class Loader {
public:
    explicit Loader(TForm& form)
        : m_form(form)
    {
    }

    void run(const QJsonObject& data)
    {
        const QString formName = data.value(QLatin1String("name")).toString();
        checkKeys(formName.isEmpty() ? QStringLiteral("form") : formName, data);
        if (formName.isEmpty())
            fail(QStringLiteral("form"), QStringLiteral("the form has no name"));
        m_form.setObjectName(formName);

        for (const QJsonValue& c : array(formName, data))
            createComponent(formName, nullptr, c);

        applyFormProperties(formName, toObject(formName + QLatin1String(".properties"),
                                               data.value(QLatin1String("properties")).toObject()));
        bindEvents(formName, &m_form, data);
        finish();
    }

private:
    static void checkKeys(const QString& where, const QJsonObject& o)
    {
        static const QStringList allowed{QStringLiteral("class"), QStringLiteral("name"), QStringLiteral("properties"),
                                         QStringLiteral("components"), QStringLiteral("events")};
        for (auto it = o.begin(); it != o.end(); ++it)
            if (!allowed.contains(it.key()))
                fail(where, QStringLiteral("unknown entry %1").arg(it.key()));
        for (const char* key : {"properties", "events"})
            if (o.contains(QLatin1String(key)))
                toObject(where + u'.' + QLatin1String(key), o.value(QLatin1String(key)));
    }

    static QJsonArray array(const QString& where, const QJsonObject& o)
    {
        const QJsonValue v = o.value(QLatin1String("components"));
        if (v.isUndefined())
            return {};
        if (!v.isArray())
            fail(where + QLatin1String(".components"), QStringLiteral("expected a list, found %1").arg(jsonTypeName(v)));
        return v.toArray();
    }

    void createComponent(const QString& ownerPath, QObject* container, const QJsonValue& value)
    {
        const QJsonObject data = toObject(ownerPath + QLatin1String(".components"), value);
        const QString name = data.value(QLatin1String("name")).toString();
        const QString where = m_form.objectName() + u'.' + (name.isEmpty() ? QStringLiteral("?") : name);
        checkKeys(where, data);
        if (name.isEmpty())
            fail(ownerPath, QStringLiteral("a component has no name"));
        const QString className = data.value(QLatin1String("class")).toString();
        const QMetaObject* mo = FormLoader::componentClass(className);
        if (!mo)
            fail(where, QStringLiteral("unknown class %1").arg(className.isEmpty() ? QStringLiteral("(none)") : className));

        QObject* obj = mo->newInstance(Q_ARG(QWidget*, m_form.clientArea()));
        if (!obj)
            fail(where, QStringLiteral("%1 cannot be made from form data").arg(className));
        obj->setObjectName(name);
        m_form.InsertComponent(obj);
        if (container) {
            if (obj->isWidgetType() || !QMetaObject::invokeMethod(container, "InsertComponent", Q_ARG(QObject*, obj))) {
                fail(where, QStringLiteral("%1 cannot hold components").arg(container->objectName()));
            }
        }
        if (auto* w = qobject_cast<QWidget*>(obj))
            m_widgets.append(w);

        applyComponentProperties(where, obj, data.value(QLatin1String("properties")).toObject());
        bindEvents(where, obj, data);
        for (const QJsonValue& c : array(where, data))
            createComponent(where, obj, c);
    }

    void applyComponentProperties(const QString& where, QObject* obj, const QJsonObject& props)
    {
        auto* w = qobject_cast<QWidget*>(obj);
        const int own = firstOwnProperty(obj->metaObject());
        QRect geometry = w ? w->geometry() : QRect();
        bool moved = false;
        for (auto it = props.begin(); it != props.end(); ++it) {
            const QString key = it.key();
            const QString at = where + u'.' + key;
            const int index = obj->metaObject()->indexOfProperty(key.toLatin1().constData());
            if (index >= own) {
                writeProperty(at, obj, obj->metaObject()->property(index), *it);
            } else if (w && key == QLatin1String("Left")) {
                geometry.moveLeft(toInt(at, *it));
                moved = true;
            } else if (w && key == QLatin1String("Top")) {
                geometry.moveTop(toInt(at, *it));
                moved = true;
            } else if (w && key == QLatin1String("Width")) {
                geometry.setWidth(toInt(at, *it));
                moved = true;
            } else if (w && key == QLatin1String("Height")) {
                geometry.setHeight(toInt(at, *it));
                moved = true;
            } else if (w && key == QLatin1String("Enabled")) {
                w->setEnabled(toBool(at, *it));
            } else if (w && key == QLatin1String("Visible")) {
                if (!toBool(at, *it))
                    w->hide();
            } else if (w && key == QLatin1String("Hint")) {
                w->setToolTip(toString(at, *it)); // also what names a control without text
            } else if (w && key == QLatin1String("TabOrder")) {
                m_tabOrder.append({toInt(at, *it), int(m_tabOrder.size()), w});
            } else if (w && (key == QLatin1String("Font") || key == QLatin1String("ParentFont"))) {
                // below, Font first
            } else {
                fail(at, QStringLiteral("%1 has no property %2").arg(QString::fromLatin1(obj->metaObject()->className()), key));
            }
        }
        if (w && props.contains(QLatin1String("Font")))
            applyFont(where + QLatin1String(".Font"), w, toObject(where + QLatin1String(".Font"), props.value(QLatin1String("Font"))));
        if (w && props.contains(QLatin1String("ParentFont"))
            && toBool(where + QLatin1String(".ParentFont"), props.value(QLatin1String("ParentFont")))) {
            w->setFont(QFont());
            w->setProperty(fontCharsetProperty, QVariant());
        }
        if (moved) {
            if (geometry.width() < 0 || geometry.height() < 0)
                fail(where, QStringLiteral("negative size"));
            w->setGeometry(geometry);
        }
    }

    void applyFormProperties(const QString& where, const QJsonObject& props)
    {
        static const QStringList last{QStringLiteral("Left"), QStringLiteral("Top"), QStringLiteral("Width"),
                                      QStringLiteral("Height"), QStringLiteral("ClientWidth"),
                                      QStringLiteral("ClientHeight"), QStringLiteral("Visible")};
        const QMetaObject* mo = m_form.metaObject();
        const int own = firstOwnProperty(mo);
        auto apply = [&](const QString& key, const QJsonValue& v) {
            const QString at = where + u'.' + key;
            if (key == QLatin1String("Font")) {
                applyFont(at, m_form.clientArea(), toObject(at, v));
                return;
            }
            const int index = mo->indexOfProperty(key.toLatin1().constData());
            if (index < own)
                fail(at, QStringLiteral("%1 has no property %2").arg(QString::fromLatin1(mo->className()), key));
            writeProperty(at, &m_form, mo->property(index), v);
        };
        for (auto it = props.begin(); it != props.end(); ++it)
            if (!last.contains(it.key()))
                apply(it.key(), *it);
        for (const QString& key : last)
            if (props.contains(key))
                apply(key, props.value(key));
    }

    void bindEvents(const QString& where, QObject* source, const QJsonObject& data)
    {
        const QJsonObject events = data.value(QLatin1String("events")).toObject();
        for (auto it = events.begin(); it != events.end(); ++it) {
            const QString at = where + u'.' + it.key();
            const QString handler = toString(at, *it);
            const QMetaObject* smo = source->metaObject();
            const int signal = smo->indexOfSignal(QMetaObject::normalizedSignature(qPrintable(it.key() + QLatin1String("(QObject*)"))));
            if (signal < 0)
                fail(at, QStringLiteral("%1 has no event %2").arg(QString::fromLatin1(smo->className()), it.key()));
            const QMetaObject* fmo = m_form.metaObject();
            const int method = fmo->indexOfMethod(QMetaObject::normalizedSignature(qPrintable(handler + QLatin1String("(QObject*)"))));
            if (handler.isEmpty() || method < 0)
                fail(at, QStringLiteral("%1 has no handler %2(QObject* Sender)").arg(QString::fromLatin1(fmo->className()), handler));
            auto* binding = new HandlerBinding(source, &m_form, method);
            QObject::connect(source, smo->method(signal), binding,
                             binding->metaObject()->method(binding->metaObject()->indexOfSlot("fire(QObject*)")));
        }
    }

    void finish()
    {
        std::stable_sort(m_tabOrder.begin(), m_tabOrder.end(), [](const TabStop& a, const TabStop& b) {
            return a.order < b.order;
        });
        for (qsizetype i = 1; i < m_tabOrder.size(); ++i)
            QWidget::setTabOrder(m_tabOrder[i - 1].widget, m_tabOrder[i].widget);
        for (const TabStop& stop : m_tabOrder) {
            if (stop.widget->focusPolicy() & Qt::TabFocus) {
                stop.widget->setFocus(); // the control that has the focus when the form shows
                break;
            }
        }
        // Graphic controls stack in form-data order (creation order); windowed ones above.
        for (QWidget* w : m_widgets)
            if (isWindowed(w))
                w->raise();
    }

    struct TabStop {
        int order;
        int sequence;
        QWidget* widget;
    };

    TForm& m_form;
    QList<QWidget*> m_widgets;
    QList<TabStop> m_tabOrder;
};

} // namespace

namespace FormLoader {

QJsonObject read(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Exception(QStringLiteral("Cannot read form data %1: %2").arg(path, file.errorString()));
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &error);
    if (error.error != QJsonParseError::NoError)
        throw Exception(QStringLiteral("Form data %1 is not valid JSON at offset %2: %3")
                            .arg(path).arg(error.offset).arg(error.errorString()));
    if (!doc.isObject())
        throw Exception(QStringLiteral("Form data %1 is not a JSON object").arg(path));
    return doc.object();
}

void load(TForm& form, const QJsonObject& data)
{
    Loader(form).run(data);
}

const QMetaObject* componentClass(const QString& className)
{
    for (const QMetaObject* mo : knownClasses())
        if (className == QLatin1String(mo->className()))
            return mo;
    return nullptr;
}

QStringList componentClassNames()
{
    QStringList names;
    for (const QMetaObject* mo : knownClasses())
        names.append(QString::fromLatin1(mo->className()));
    return names;
}

} // namespace FormLoader

#include "FormLoader.moc"
