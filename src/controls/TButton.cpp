#include "TButton.h"

#include "TForm.h"

#include <QKeyEvent>

TButton::TButton(QWidget* parent)
    : QPushButton(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setAutoDefault(false);
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (m_modalResult != 0)
            if (auto* form = qobject_cast<TForm*>(window()))
                form->setModalResult(m_modalResult);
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
