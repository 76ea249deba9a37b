/*
 * Shows the latest frame alone on the screen of a given window. setFrame stores the image and
 * schedules a paint, for which pictureRect works out the place. Each way out ends in
 * leaveRequested: the view never hides itself, so the listener has to.
 */
#include "FullScreenView.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>

FullScreenView::FullScreenView()
{
    // paintEvent covers the whole area itself, so Qt need not erase it first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::StrongFocus);
}

void FullScreenView::showOver(QWidget* window)
{
    setWindowTitle(window->windowTitle());
    QScreen* screen = window->screen();
    setScreen(screen);
    // Without a window manager the full-screen state alone leaves the size as it was.
    setGeometry(screen->geometry());
    // Each showing starts afresh: losing activation counts only once this showing has had it.
    m_wasActive = false;
    showFullScreen();
    raise();
    activateWindow();
}

void FullScreenView::setFrame(const QImage& frame)
{
    m_frame = frame;
    // Scaling costs more than the event loop's pass: frames that come faster are painted once.
    update();
}

QRect FullScreenView::pictureRect() const
{
    if (m_frame.isNull())
        return {};
    // A 640x480 frame in a 1920x1080 view becomes 1440x1080, with 240 black pixels on either side.
    const QSize fitted = m_frame.size().scaled(size(), Qt::KeepAspectRatio);
    QRect r(QPoint(0, 0), fitted);
    r.moveCenter(rect().center());
    return r;
}

void FullScreenView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRect picture = pictureRect();
    // Only what the picture leaves free is filled; without a frame that is the whole view.
    const QRegion black = QRegion(rect()).subtracted(picture);
    for (const QRect& r : black)
        painter.fillRect(r, Qt::black);
    if (picture.isEmpty())
        return;
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(picture, m_frame);
}

void FullScreenView::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        emit leaveRequested();
        return;
    }
    QWidget::keyPressEvent(event);
}

void FullScreenView::mouseDoubleClickEvent(QMouseEvent*)
{
    emit leaveRequested();
}

void FullScreenView::closeEvent(QCloseEvent* event)
{
    // Refused, so the view stays up until the listener acts.
    event->ignore();
    emit leaveRequested();
}

bool FullScreenView::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::WindowActivate:
        m_wasActive = true;
        break;
    case QEvent::WindowDeactivate:
        if (m_wasActive && isVisible())
            emit leaveRequested();
        break;
    case QEvent::WindowBlocked: // a dialog of the player's came up
        if (isVisible())
            emit leaveRequested();
        break;
    default:
        break;
    }
    return QWidget::event(event);
}
