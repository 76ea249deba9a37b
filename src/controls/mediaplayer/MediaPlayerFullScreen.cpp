#include "TMediaPlayer.h"

#include "FullScreenView.h"
#include "MediaTransport.h"
#include "VideoSurface.h"

// Full screen is a second view of the same frames; the designed window under it keeps its
// place, size, focus and mode, so leaving has nothing to restore but the keyboard.

void TMediaPlayer::setPictureFullScreen(bool on)
{
    if (on)
        enterFullScreen();
    else
        leaveFullScreen();
}

bool TMediaPlayer::pictureFullScreen() const
{
    return m_fullScreen && m_fullScreen->isVisible();
}

void TMediaPlayer::enterFullScreen()
{
    if (pictureFullScreen() || !m_transport->hasPicture() || !m_surface || !m_surface->isVisible())
        return;
    if (!m_fullScreen) {
        m_fullScreen = std::make_unique<FullScreenView>();
        connect(m_fullScreen.get(), &FullScreenView::leaveRequested, this, &TMediaPlayer::leaveFullScreen);
    }
    m_fullScreen->setFrame(m_frame);
    m_fullScreen->showOver(m_surface->window());
}

void TMediaPlayer::leaveFullScreen()
{
    if (!pictureFullScreen())
        return;
    // Left for a dialog or another program, the keyboard stays where it went.
    const bool hadKeyboard = m_fullScreen->isActiveWindow();
    m_fullScreen->hide();
    m_fullScreen->setFrame(QImage());
    if (!m_surface)
        return;
    // The window's picture was not painted meanwhile.
    m_surface->setFrame(m_frame);
    if (hadKeyboard && m_surface->window()->isVisible())
        m_surface->window()->activateWindow();
}

// The window closed or minimised: the full-screen picture goes with it.
void TMediaPlayer::hideEvent(QHideEvent* event)
{
    leaveFullScreen();
    QWidget::hideEvent(event);
}
