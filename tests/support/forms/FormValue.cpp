/*
 * Turns live form objects into values that can be compared with the expected rows. A few special
 * names are read from the widget itself; the others go through Qt's property system. A missing
 * object or property comes back as a text instead of an error, so it shows up as the actual value
 * of a mismatch.
 */
#include "FormValue.h"

#include "TForm.h"

#include <QImage>
#include <QMetaProperty>
#include <QWidget>

namespace testkit {

namespace {

QString fontText(QObject* object)
{
    auto* form = qobject_cast<TForm*>(object);
    // A form's font is read from its client area, not from the form widget. A font set in points
    // would report a pixel size of -1.
    const QFont f = form ? form->clientArea()->font() : qobject_cast<QWidget*>(object)->font();
    return QStringLiteral("%1 %2%3").arg(f.families().value(0)).arg(f.pixelSize()).arg(f.italic() ? " italic" : "");
}

QStringList focusChain(QWidget* widget)
{
    QStringList names; // the widgets Tab can reach, in the window's chain
    // The chain is a ring, so the walk ends on returning to widget, which is left out itself.
    // isVisibleTo lets the children count even while the window is still hidden.
    for (QWidget* w = widget->nextInFocusChain(); w != widget; w = w->nextInFocusChain())
        if (w->isVisibleTo(widget) && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus))
            names.append(w->objectName());
    return names;
}

QVariant declaredValue(QObject* object, const QString& property)
{
    const QMetaObject* mo = object->metaObject();
    const int index = mo->indexOfProperty(property.toLatin1().constData());
    if (index < 0)
        return QStringLiteral("no property %1").arg(property);
    const QMetaProperty mp = mo->property(index);
    const QVariant value = mp.read(object);
    if (mp.isEnumType()) {
        const QMetaEnum e = mp.enumerator();
        const int n = value.toInt();
        // A set gives joined names, such as "biSystemMenu|biMinimize"; an enumeration gives one
        // name, or an empty text for a value without a key.
        return QString::fromLatin1(e.isFlag() ? e.valueToKeys(n) : QByteArray(e.valueToKey(n)));
    }
    if (value.metaType() == QMetaType::fromType<QImage>())
        return value.value<QImage>().size();
    return value;
}

} // namespace

QVariant formValue(QObject* object, const QString& property)
{
    if (!object)
        return QStringLiteral("no such component");
    // Null for an object that is not a widget, so the geometry, place, size and focus chain names
    // are for widgets only.
    auto* widget = qobject_cast<QWidget*>(object);
    if (property == QLatin1String("class"))
        return QString::fromLatin1(object->metaObject()->className());
    if (property == QLatin1String("geometry"))
        return widget->geometry();
    if (property == QLatin1String("place"))
        return widget->pos();
    if (property == QLatin1String("size"))
        return widget->size();
    if (property == QLatin1String("font"))
        return fontText(object);
    if (property == QLatin1String("focus chain"))
        return focusChain(widget);
    return declaredValue(object, property);
}

QObject* formPart(TForm* form, const QString& name)
{
    return name == form->objectName() ? static_cast<QObject*>(form) : form->findComponent(name);
}

} // namespace testkit
