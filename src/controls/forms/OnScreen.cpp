/*
 * Holds back actions until a form's window is exposed, then posts them to the event loop in order.
 * If the window is not ready, an event filter on it waits for the exposure; the filter is removed
 * as soon as the actions are posted.
 */
#include "OnScreen.h"

#include <QEvent>
#include <QWidget>
#include <QWindow>

OnScreen::OnScreen(QWidget* form)
    : QObject(form)
    , m_form(form)
{
}

bool OnScreen::onScreen() const
{
    return m_form->isVisible() && m_form->windowHandle() && m_form->windowHandle()->isExposed();
}

void OnScreen::whenOnScreen(std::function<void()> action)
{
    m_pending.push_back(std::move(action));
    if (onScreen())
        runPending();
    else
        shown();
}

void OnScreen::shown()
{
    // The window handle may be missing or may have been replaced since the last call, so the
    // filter moves to the current one.
    QWindow* window = m_form->isVisible() ? m_form->windowHandle() : nullptr;
    if (!window || window == m_watched || m_pending.empty())
        return;
    if (m_watched)
        m_watched->removeEventFilter(this);
    m_watched = window;
    window->installEventFilter(this);
    if (onScreen()) // exposed before the filter was in place
        runPending();
}

bool OnScreen::eventFilter(QObject* watched, QEvent* event)
{
    // Expose events also arrive when a window stops being exposed, hence the second look at
    // isExposed().
    if (event->type() == QEvent::Expose && watched == m_watched && m_watched->isExposed())
        runPending();
    return false;
}

void OnScreen::runPending()
{
    if (m_watched) {
        m_watched->removeEventFilter(this);
        m_watched = nullptr;
    }
    for (std::function<void()>& action : m_pending)
        QMetaObject::invokeMethod(m_form, std::move(action), Qt::QueuedConnection);
    m_pending.clear();
}
