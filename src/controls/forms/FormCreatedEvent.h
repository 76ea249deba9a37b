#pragma once

#include <QEvent>

class TForm;

// Sent by every TForm's constructor to the application object, which makes the first one
// its main form: the application knows forms, forms do not know the application.
class FormCreatedEvent : public QEvent {
public:
    explicit FormCreatedEvent(TForm* form)
        : QEvent(eventType())
        , m_form(form)
    {
    }

    static QEvent::Type eventType()
    {
        static const int type = QEvent::registerEventType();
        return QEvent::Type(type);
    }

    TForm* form() const { return m_form; }

private:
    TForm* m_form;
};
