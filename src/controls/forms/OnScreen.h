#pragma once

#include <QObject>
#include <QPointer>

#include <functional>
#include <vector>

class QWidget;
class QWindow;

// Work a form keeps until its window is on screen: shown and exposed, which under a window
// manager is after the manager has framed it. A resize before that moves the window off its
// place: Qt does not know the frame yet, so it gives the window's own area the position
// meant for the frame (measured under openbox: 1 pixel left and a title bar higher).
class OnScreen : public QObject {
public:
    explicit OnScreen(QWidget* form);

    // Runs action from the event loop once the window is on screen and what runs now is
    // done; actions given before that run in the order given. Dropped with the form.
    void whenOnScreen(std::function<void()> action);
    // The form was shown: its window exists and is to be watched for its exposure.
    void shown();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool onScreen() const;
    void runPending();

    QWidget* m_form;
    QPointer<QWindow> m_watched;
    std::vector<std::function<void()>> m_pending;
};
