#pragma once

#include <QJsonValue>
#include <QRect>
#include <QString>

#include <optional>

class QWidget;

// The names form data gives every visual component besides its class's Q_PROPERTYs:
// Left, Top, Width, Height, Enabled, Visible, Hint (its tool tip), TabOrder, Font and
// ParentFont; a form has only Font, for its client area. Font, ParentFont and the
// geometry wait for finish(), so that they come after the component's other properties.
class FormPseudoProperties {
public:
    enum Target { Component, Form };

    FormPseudoProperties(Target target, QWidget* widget);

    // Sets one; false when name is none of target's pseudo-properties.
    bool set(const QString& name, const QString& at, const QJsonValue& value);
    // Applies Font, then ParentFont, then the geometry; where is the component's path.
    void finish(const QString& where);

    // The TabOrder given, if any (the loader orders the tab chain once all exist).
    std::optional<int> tabOrder() const { return m_pending.tabOrder; }

    // What the table's setters change.
    struct Pending {
        QWidget* widget = nullptr;
        QRect geometry;
        bool moved = false;
        std::optional<int> tabOrder;
        QJsonValue font{QJsonValue::Undefined};
        QJsonValue parentFont{QJsonValue::Undefined};
    };

private:
    Target m_target;
    Pending m_pending;
};
