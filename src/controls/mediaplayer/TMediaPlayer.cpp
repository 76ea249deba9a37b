/*
 * Ties a transport, which does the media work, to a widget that shows its picture inside another
 * widget. Properties and operations pass straight to the transport, with small additions for
 * automatic opening and for the picture. Frames come back by signal: onFrame keeps the latest one
 * and hands it to the full-screen view or to the surface. placeSurface decides where that surface
 * lives and whether it shows, so it runs after an open, a change of display and a change of
 * rectangle. Close must leave full screen and drop the kept frame, or the old picture could appear
 * over the next file.
 */
#include "TMediaPlayer.h"

#include "FullScreenView.h"
#include "MediaTransport.h"
#include "VideoSurface.h"

#include <QMainWindow>

#include <algorithm>
#include <climits>

namespace {

// The picture's place and size in 64 bits: edges near INT_MAX must not wrap (the player
// window's open command raises "Integer overflow" for them itself).
struct PictureBox {
    int left;
    int top;
    qint64 width;
    qint64 height;
};

// Turns a left, top, right, bottom rectangle into a place and size. With a natural size of
// 320x240, {10, 20, 0, 0} gives 320x240 at (10, 20), while {10, 20, 110, 70} gives 100x50 there.
// Both edges must be 0 to ask for the natural size; with only one at 0, the subtraction applies.
PictureBox pictureBox(const TRect& r, QSize natural)
{
    if (r.Right == 0 && r.Bottom == 0)
        return {r.Left, r.Top, natural.width(), natural.height()};
    // Edges are widened before subtracting, since the difference of two ints may not fit in an
    // int. A right edge left of Left, or a bottom above Top, gives 0 rather than a negative size.
    return {r.Left, r.Top, std::max<qint64>(0, qint64(r.Right) - r.Left), std::max<qint64>(0, qint64(r.Bottom) - r.Top)};
}

} // namespace

TMediaPlayer::TMediaPlayer(QWidget* parent)
    : QWidget(parent)
    , m_transport(std::make_unique<MediaTransport>())
{
    setFocusPolicy(Qt::StrongFocus);
    // Qt no longer clears the background before painting, so paintEvent has to cover the whole
    // widget itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    connect(m_transport.get(), &MediaTransport::frameReady, this, &TMediaPlayer::onFrame);
    connect(m_transport.get(), &MediaTransport::modeChanged, this, qOverload<>(&QWidget::update));
    connect(m_transport.get(), &MediaTransport::enabledButtonsChanged, this,
            [this](TMPBtnTypes, TMPBtnTypes changed) { onEnabledButtonsChanged(changed); });
    connect(m_transport.get(), &MediaTransport::pluginsInstalled, this, &TMediaPlayer::pluginsInstalled);
}

TMediaPlayer::~TMediaPlayer()
{
    // The transport outlives the members declared after it: let nothing it says reach them.
    disconnect(m_transport.get(), nullptr, this, nullptr);
    m_transport->close();
    // The surface is a child of the display's client, so it would not go away with this control.
    // If the client was destroyed first, the QPointer is already null and the delete does nothing.
    delete m_surface.data();
}

TMediaPlayer::TMPBtnTypes TMediaPlayer::autoEnabledButtons(TMPModes mode, bool hasPicture)
{
    return MediaTransport::autoEnabledButtons(mode, hasPicture);
}

// --- properties ---

QString TMediaPlayer::FileName() const
{
    return m_transport->fileName();
}

void TMediaPlayer::setFileName(const QString& name)
{
    m_transport->setFileName(name);
    // The name is stored first because Open takes the file from the transport. An empty name is
    // only stored; it neither opens anything nor closes the current file.
    if (m_autoOpen && !name.isEmpty())
        Open();
}

bool TMediaPlayer::AutoEnable() const
{
    return m_transport->autoEnable();
}

void TMediaPlayer::setAutoEnable(bool on)
{
    m_transport->setAutoEnable(on);
    update();
}

void TMediaPlayer::setAutoOpen(bool on)
{
    m_autoOpen = on;
    if (on && !FileName().isEmpty() && !m_transport->isOpen())
        Open();
}

bool TMediaPlayer::AutoRewind() const
{
    return m_transport->autoRewind();
}

void TMediaPlayer::setAutoRewind(bool on)
{
    m_transport->setAutoRewind(on);
}

TMediaPlayer::TMPBtnTypes TMediaPlayer::EnabledButtons() const
{
    return m_transport->enabledButtons();
}

void TMediaPlayer::setDisplay(QWidget* display)
{
    m_display = display;
    placeSurface();
}

int TMediaPlayer::Frames() const
{
    return m_transport->frames();
}

void TMediaPlayer::setFrames(int frames)
{
    m_transport->setFrames(frames);
}

int TMediaPlayer::Length() const
{
    return m_transport->length();
}

int TMediaPlayer::Position() const
{
    return m_transport->position();
}

void TMediaPlayer::setPosition(int position)
{
    m_transport->setPosition(position);
}

TMediaPlayer::TMPModes TMediaPlayer::Mode() const
{
    return m_transport->mode();
}

// --- operations ---

void TMediaPlayer::Open()
{
    // If the transport's open throws, the steps below are skipped: the old picture is already gone
    // and the surface hidden, and the rectangle keeps its earlier value.
    Close();
    m_transport->open();
    // All zeros means natural size at the client's top-left corner, so a rectangle set for the
    // previous file does not carry over.
    m_displayRect = TRect{};
    placeSurface();
}

void TMediaPlayer::Close()
{
    leaveFullScreen();
    m_transport->close();
    m_frame = QImage();
    if (m_surface) {
        m_surface->hide();
        m_surface->clear();
    }
}

void TMediaPlayer::Play() { m_transport->play(); }
void TMediaPlayer::Pause() { m_transport->pause(); }
void TMediaPlayer::Stop() { m_transport->stop(); }
void TMediaPlayer::Next() { m_transport->next(); }
void TMediaPlayer::Previous() { m_transport->previous(); }
void TMediaPlayer::Step() { m_transport->step(); }
void TMediaPlayer::Back() { m_transport->back(); }

void TMediaPlayer::seekTo(int position)
{
    // Only this route checks that the control is enabled; setPosition moves the media regardless.
    if (isEnabled())
        m_transport->seekTo(position);
}

// --- video ---

void TMediaPlayer::setDisplayRect(const TRect& r)
{
    if (!m_transport->hasPicture())
        return;
    m_displayRect = r;
    placeSurface();
}

void TMediaPlayer::readDisplayRect(TRect& r) const
{
    if (!m_transport->hasPicture())
        return;
    const PictureBox b = pictureBox(m_displayRect, m_transport->naturalSize());
    // Right and Bottom carry width and height here, not edges: a rectangle set as {10, 20, 110,
    // 70} reads back as {10, 20, 100, 50}.
    r = TRect{b.left, b.top, int(std::min<qint64>(b.width, INT_MAX)), int(std::min<qint64>(b.height, INT_MAX))};
}

QRect TMediaPlayer::pictureRect() const
{
    // What of the picture lies within int: a rectangle placed near INT_MAX ends beyond it.
    const PictureBox b = pictureBox(m_displayRect, m_transport->naturalSize());
    // With Left at INT_MAX - 10, a 320 wide picture is cut to 10. The last bound matters for a
    // negative Left, where INT_MAX - Left is itself larger than an int.
    const qint64 width = std::min({b.width, qint64(INT_MAX) - b.left, qint64(INT_MAX)});
    const qint64 height = std::min({b.height, qint64(INT_MAX) - b.top, qint64(INT_MAX)});
    return QRect(b.left, b.top, int(std::max<qint64>(width, 0)), int(std::max<qint64>(height, 0)));
}

QWidget* TMediaPlayer::displayClient() const
{
    if (!m_display)
        return nullptr;
    // A main window's central widget is its client area, so the picture does not cover menus or
    // tool bars.
    if (auto* window = qobject_cast<QMainWindow*>(m_display.data()); window && window->centralWidget())
        return window->centralWidget();
    return m_display;
}

void TMediaPlayer::placeSurface()
{
    QWidget* client = displayClient();
    if (!client || !m_transport->hasPicture()) {
        leaveFullScreen();
        if (m_surface)
            m_surface->hide();
        return;
    }
    // A surface under a former client is deleted rather than moved. The QPointer turns null with
    // it, so the next block builds a new one and connects it again.
    if (m_surface && m_surface->parentWidget() != client)
        delete m_surface.data();
    if (!m_surface) {
        m_surface = new VideoSurface(client);
        connect(m_surface.data(), &VideoSurface::doubleClicked, this, [this] { setPictureFullScreen(true); });
    }
    m_surface->setGeometry(pictureRect());
    // Hands over the kept frame at once, so paused media shows its picture without waiting for
    // another frame.
    m_surface->setFrame(m_frame);
    m_surface->raise();
    m_surface->show();
}

void TMediaPlayer::onFrame(const QImage& frame)
{
    if (!m_transport->hasPicture())
        return;
    m_frame = frame;
    // Only one view gets the frame. A hidden surface is passed over, because placeSurface gives it
    // m_frame when it is shown again.
    if (pictureFullScreen())
        m_fullScreen->setFrame(frame);
    else if (m_surface && !m_surface->isHidden())
        m_surface->setFrame(frame);
}
