#include "TButton.h"

#include <QKeyEvent>

TButton::TButton(QWidget* parent)
    : QPushButton(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setAutoDefault(false);
    connect(this, &QAbstractButton::clicked, this, [this] {
        // The form's ModalResult property closes it when shown modally.
        if (m_modalResult != 0 && window()->metaObject()->indexOfProperty("ModalResult") >= 0)
            window()->setProperty("ModalResult", m_modalResult);
        emit OnClick(this);
    });
}

void TButton::keyPressEvent(QKeyEvent* event)
{
    // Enter belongs to the form, which knows the default button and the modifiers.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->ignore();
        return;
    }
    QPushButton::keyPressEvent(event);
}
