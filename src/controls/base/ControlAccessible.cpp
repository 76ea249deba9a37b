/*
 * Chooses the name and description a screen reader gets for a control, taking the first source
 * that is not empty.
 */
#include "ControlAccessible.h"

#include <QWidget>

namespace accessibility {

QString withoutAccessKeys(const QString& text)
{
    QString plain;
    plain.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        // "Save && &Exit" becomes "Save & Exit"; a lone "&" at the end is dropped.
        if (text[i] == u'&') {
            if (i + 1 < text.size() && text[i + 1] == u'&')
                plain += text[++i];
            continue;
        }
        plain += text[i];
    }
    return plain;
}

QString ControlAccessible::text(QAccessible::Text t) const
{
    const QWidget* w = widget();
    switch (t) {
    case QAccessible::Name:
        if (!w->accessibleName().isEmpty())
            return w->accessibleName();
        if (const QString c = caption(); !c.isEmpty())
            return c;
        if (!w->toolTip().isEmpty())
            return w->toolTip();
        return kind();
    case QAccessible::Description:
        if (!w->accessibleDescription().isEmpty())
            return w->accessibleDescription();
        // Compared with the name chosen above, so that a tool tip already serving as name is not
        // read twice.
        return w->toolTip() == text(QAccessible::Name) ? QString() : w->toolTip();
    default:
        return QAccessibleWidget::text(t);
    }
}

} // namespace accessibility
