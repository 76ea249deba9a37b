#pragma once

#include <QAccessibleWidget>
#include <QString>

// What a screen reader learns about the class library's own controls, beyond what Qt's
// widget accessibility knows.
//
// A control's name is its accessibleName when set; else its caption when that is text
// to read; else its Hint (form data's Hint is the control's tool tip); else a word for
// what it is ("Picture", "Progress", "Media player").
namespace accessibility {

// Caption text as read out: "&&" is a literal "&"; a single "&" marks the access key and
// is not read.
QString withoutAccessKeys(const QString& text);

// A class-library control: named by the rule above; the hint, when it is not already the
// name, is the description.
class ControlAccessible : public QAccessibleWidget {
public:
    ControlAccessible(QWidget* w, QAccessible::Role role)
        : QAccessibleWidget(w, role)
    {
    }

    QString text(QAccessible::Text t) const override;

protected:
    virtual QString caption() const { return {}; } // text the control shows, to read out
    virtual QString kind() const { return {}; }     // the last resort
};

} // namespace accessibility
