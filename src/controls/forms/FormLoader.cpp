/*
 * Reads form data and builds a form from it. A Loader checks the keys, names the form and creates
 * the components depth first in data order; after them come the form's own properties and events,
 * then tab order, focus and stacking. Each component is made, named and registered before its
 * properties are written, and its events are bound after that. While components are created,
 * m_widgets and m_tabOrder collect what finish needs, since it can only order them once all exist.
 * Errors carry the dotted path of the entry at fault.
 */
#include "FormLoader.h"

#include "ErrorSink.h"
#include "Exception.h"
#include "FormHost.h"
#include "FormPseudoProperties.h"
#include "FormValues.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMetaProperty>
#include <QPointer>
#include <QWidget>

#include <algorithm>
#include <cstring>
#include <optional>

namespace {

using FormValues::fail;
using FormValues::to;

// Calls a handler of the form when a component's event fires. The call goes straight
// into the form's moc code, so an exception thrown by the handler crosses no Qt frame
// before runGuarded catches it.
class HandlerBinding : public QObject {
    Q_OBJECT
public:
    // As a child of source, the binding is destroyed with the component. methodIndex is the
    // absolute index that indexOfMethod returns, which is what qt_metacall expects.
    HandlerBinding(QObject* source, QObject* form, int methodIndex)
        : QObject(source)
        , m_form(form)
        , m_methodIndex(methodIndex)
    {
    }

public slots:
    void fire(QObject* sender)
    {
        // The QPointer turns null once the form is destroyed; an event arriving after that is
        // dropped.
        if (!m_form)
            return;
        runGuarded([&] {
            // The calling convention of moc code: entry 0 is for the return value, unused here,
            // and each later entry is the address of an argument, hence the address of sender.
            void* args[] = {nullptr, &sender};
            m_form->qt_metacall(QMetaObject::InvokeMetaMethod, m_methodIndex, args);
        });
    }

private:
    QPointer<QObject> m_form;
    int m_methodIndex;
};

// The index of the property a form-data name addresses, or -1. Only properties declared
// by the class library's classes count, never Qt's own (lower-case) ones.
int ownPropertyIndex(const QMetaObject* mo, const QString& name)
{
    // The walk leaves own at the base-most class whose name does not start with Q, and that
    // class's first property index is the lower limit. If the limit were 60, index 59 would be one
    // of Qt's and give -1, while 60 would pass. A name not found is already -1 and fails the same
    // test.
    const QMetaObject* own = mo;
    for (const QMetaObject* m = mo; m; m = m->superClass())
        if (m->className()[0] != 'Q')
            own = m;
    const int index = mo->indexOfProperty(name.toLatin1().constData());
    return index >= own->propertyOffset() ? index : -1;
}

[[noreturn]] void failNoProperty(const QString& at, const QMetaObject* mo, const QString& name)
{
    fail(at, QStringLiteral("%1 has no property %2").arg(QString::fromLatin1(mo->className()), name));
}

// The lookup includes base classes, so a subclass counts as windowed like its base unless it
// declares its own value.
bool isWindowed(const QObject* obj)
{
    const QMetaObject* mo = obj->metaObject();
    const int i = mo->indexOfClassInfo("Windowed");
    return i >= 0 && std::strcmp(mo->classInfo(i).value(), "true") == 0;
}

void checkKeys(const QString& where, const QJsonObject& o)
{
    static const QStringList allowed{QStringLiteral("class"), QStringLiteral("name"), QStringLiteral("properties"),
                                     QStringLiteral("components"), QStringLiteral("events")};
    for (auto it = o.begin(); it != o.end(); ++it)
        if (!allowed.contains(it.key()))
            fail(where, QStringLiteral("unknown entry %1").arg(it.key()));
    // The types are checked here because later readers use toObject(), which silently turns a
    // value of another type into an empty object.
    for (const char* key : {"properties", "events"})
        if (o.contains(QLatin1String(key)))
            to<QJsonObject>(where + u'.' + QLatin1String(key), o.value(QLatin1String(key)));
}

QJsonArray components(const QString& where, const QJsonObject& o)
{
    const QJsonValue v = o.value(QLatin1String("components"));
    // Only a missing entry means no components; null or another type still goes through the
    // conversion.
    return v.isUndefined() ? QJsonArray() : to<QJsonArray>(where + QLatin1String(".components"), v);
}

class Loader {
public:
    explicit Loader(FormHost& host)
        : m_host(host)
        , m_form(host.formObject())
    {
    }

    void run(const QJsonObject& data)
    {
        // Read before the keys are checked, so that an error can name the form. A name that is not
        // a string counts as empty and is refused below.
        const QString formName = data.value(QLatin1String("name")).toString();
        checkKeys(formName.isEmpty() ? QStringLiteral("form") : formName, data);
        if (formName.isEmpty())
            fail(QStringLiteral("form"), QStringLiteral("the form has no name"));
        m_form->setObjectName(formName);

        // Components come first, so the form's geometry and Visible are applied to a form that
        // already holds its contents.
        for (const QJsonValue& c : components(formName, data))
            createComponent(formName, nullptr, c);

        applyFormProperties(formName, to<QJsonObject>(formName + QLatin1String(".properties"),
                                                      data.value(QLatin1String("properties")).toObject()));
        bindEvents(formName, m_form, data);
        finish();
    }

private:
    void createComponent(const QString& ownerPath, QObject* container, const QJsonValue& value)
    {
        const QJsonObject data = to<QJsonObject>(ownerPath + QLatin1String(".components"), value);
        const QString name = data.value(QLatin1String("name")).toString();
        // The path is form and component only, even for a nested one: an item Open inside a menu
        // File of MainForm reads MainForm.Open. That is enough, since InsertComponent refuses
        // duplicate names.
        const QString where = m_form->objectName() + u'.' + (name.isEmpty() ? QStringLiteral("?") : name);
        checkKeys(where, data);
        if (name.isEmpty())
            fail(ownerPath, QStringLiteral("a component has no name"));

        QObject* obj = makeComponent(where, data.value(QLatin1String("class")).toString());
        obj->setObjectName(name);
        m_host.InsertComponent(obj);
        // Only a component that is not a widget can go into another component. It is handed over
        // through the container's invokable InsertComponent; invokeMethod returns false when the
        // container's class has none.
        if (container && (obj->isWidgetType() || !QMetaObject::invokeMethod(container, "InsertComponent", Q_ARG(QObject*, obj))))
            fail(where, QStringLiteral("%1 cannot hold components").arg(container->objectName()));
        if (auto* w = qobject_cast<QWidget*>(obj))
            m_widgets.append(w);

        // Written before this component's events are bound, so a signal emitted by one of these
        // writes reaches no handler of the form.
        applyComponentProperties(where, obj, data.value(QLatin1String("properties")).toObject());
        bindEvents(where, obj, data);
        for (const QJsonValue& c : components(where, data))
            createComponent(where, obj, c);
    }

    QObject* makeComponent(const QString& where, const QString& className)
    {
        const QMetaObject* mo = FormLoader::componentClass(className);
        if (!mo)
            fail(where, QStringLiteral("unknown class %1").arg(className.isEmpty() ? QStringLiteral("(none)") : className));
        // The argument's type must match the class's Q_INVOKABLE constructor; newInstance returns
        // null when no constructor fits.
        QObject* obj = mo->newInstance(Q_ARG(QWidget*, m_host.clientArea()));
        if (!obj)
            fail(where, QStringLiteral("%1 cannot be made from form data").arg(className));
        return obj;
    }

    void applyComponentProperties(const QString& where, QObject* obj, const QJsonObject& props)
    {
        auto* w = qobject_cast<QWidget*>(obj);
        std::optional<FormPseudoProperties> pseudo;
        if (w)
            pseudo.emplace(FormPseudoProperties::Component, w);
        const QMetaObject* mo = obj->metaObject();
        for (auto it = props.begin(); it != props.end(); ++it) {
            const QString at = where + u'.' + it.key();
            // The class's own property has precedence; pseudo properties get only the names it
            // lacks, and a component that is not a widget has none.
            if (const int index = ownPropertyIndex(mo, it.key()); index >= 0)
                FormValues::write(at, obj, mo->property(index), *it);
            else if (!pseudo || !pseudo->set(it.key(), at, *it))
                failNoProperty(at, mo, it.key());
        }
        if (!pseudo)
            return;
        // Fonts and geometry were only stored so far; they take effect here, after all other
        // properties.
        pseudo->finish(where);
        if (const std::optional<int> order = pseudo->tabOrder())
            m_tabOrder.append({*order, w});
    }

    void applyFormProperties(const QString& where, const QJsonObject& props)
    {
        // Written in this order, not name order: where the data has both Width and ClientWidth,
        // ClientWidth comes later, and Visible is written once the geometry is in place.
        static const QStringList last{QStringLiteral("Left"), QStringLiteral("Top"), QStringLiteral("Width"),
                                      QStringLiteral("Height"), QStringLiteral("ClientWidth"),
                                      QStringLiteral("ClientHeight"), QStringLiteral("Visible")};
        const QMetaObject* mo = m_form->metaObject();
        FormPseudoProperties pseudo(FormPseudoProperties::Form, m_host.clientArea());
        // Here the pseudo properties are asked first, unlike for components. For a form they take
        // only Font; Left, Width and the rest are refused and fall through to the form's own
        // properties.
        auto apply = [&](const QString& key, const QJsonValue& v) {
            const QString at = where + u'.' + key;
            if (pseudo.set(key, at, v)) { // the client area's Font: now, in name order
                pseudo.finish(where);
                return;
            }
            const int index = ownPropertyIndex(mo, key);
            if (index < 0)
                failNoProperty(at, mo, key);
            FormValues::write(at, m_form, mo->property(index), v);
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
            const QString handler = to<QString>(at, *it);
            const QMetaObject* smo = source->metaObject();
            // Signatures are compared as text, so the name is put into the normalized form moc
            // stores: OnClick is looked up as OnClick(QObject*). An event with other parameters is
            // not found.
            const int signal = smo->indexOfSignal(QMetaObject::normalizedSignature(qPrintable(it.key() + QLatin1String("(QObject*)"))));
            if (signal < 0)
                fail(at, QStringLiteral("%1 has no event %2").arg(QString::fromLatin1(smo->className()), it.key()));
            const QMetaObject* fmo = m_form->metaObject();
            const int method = fmo->indexOfMethod(QMetaObject::normalizedSignature(qPrintable(handler + QLatin1String("(QObject*)"))));
            if (handler.isEmpty() || method < 0)
                fail(at, QStringLiteral("%1 has no handler %2(QObject* Sender)").arg(QString::fromLatin1(fmo->className()), handler));
            auto* binding = new HandlerBinding(source, m_form, method);
            // Signal and slot are known only by index at run time, so they are connected as
            // QMetaMethod objects.
            QObject::connect(source, smo->method(signal), binding,
                             binding->metaObject()->method(binding->metaObject()->indexOfSlot("fire(QObject*)")));
        }
    }

    void finish()
    {
        // Stable, so equal TabOrder values keep creation order. Orders 2, 0, 1 for A, B, C sort to
        // B, C, A, and the loop below links B to C, then C to A.
        std::stable_sort(m_tabOrder.begin(), m_tabOrder.end(), [](const TabStop& a, const TabStop& b) {
            return a.order < b.order;
        });
        for (qsizetype i = 1; i < m_tabOrder.size(); ++i)
            QWidget::setTabOrder(m_tabOrder[i - 1].widget, m_tabOrder[i].widget);
        for (const TabStop& stop : m_tabOrder) {
            // A widget that the Tab key skips is passed over, so the focus goes to the first one
            // that tabbing can reach.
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
        QWidget* widget;
    };

    FormHost& m_host;
    QObject* m_form;
    // In creation order; raising the windowed ones one by one in this order also keeps their
    // stacking among themselves.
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
    // An array at the top level is valid JSON too, so passing the parser is not enough.
    if (!doc.isObject())
        throw Exception(QStringLiteral("Form data %1 is not a JSON object").arg(path));
    return doc.object();
}

void load(FormHost& form, const QJsonObject& data)
{
    Loader(form).run(data);
}

} // namespace FormLoader

#include "FormLoader.moc"
