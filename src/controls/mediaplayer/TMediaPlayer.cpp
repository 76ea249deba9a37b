#include "TMediaPlayer.h"

#include "ErrorSink.h"
#include "Exception.h"
#include "MediaDevice.h"
#include "PluginInstaller.h"
#include "VideoSurface.h"

#include <QMainWindow>

#include <algorithm>
#include <climits>

namespace {

using DevMode = media::MediaDevice::Mode;
QString messageOf(const media::MediaError& error)
{
    const QString text = QString::fromUtf8(error.what());
    return text.isEmpty() ? QStringLiteral("Unknown error code") : text;
}

// Runs a device operation, turning the device's failure into the class library's error.
template <class F>
void onDevice(F&& operation)
{
    try {
        operation();
    } catch (const media::MediaError& error) {
        throw EMCIDeviceError(messageOf(error));
    }
}

// The picture's place and size in 64 bits: edges near INT_MAX must not wrap (the player
// window's open command raises "Integer overflow" for them itself).
struct PictureBox {
    int left;
    int top;
    qint64 width;
    qint64 height;
};

PictureBox pictureBox(const TRect& r, QSize natural)
{
    if (r.Right == 0 && r.Bottom == 0)
        return {r.Left, r.Top, natural.width(), natural.height()};
    return {r.Left, r.Top, std::max<qint64>(0, qint64(r.Right) - r.Left), std::max<qint64>(0, qint64(r.Bottom) - r.Top)};
}

} // namespace

TMediaPlayer::TMediaPlayer(QWidget* parent)
    : QWidget(parent)
    , m_device(std::make_unique<media::MediaDevice>())
{
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    connect(m_device.get(), &media::MediaDevice::modeChanged, this, &TMediaPlayer::onModeChanged);
    connect(m_device.get(), &media::MediaDevice::endReached, this, &TMediaPlayer::onModeChanged);
    connect(m_device.get(), &media::MediaDevice::frameReady, this, &TMediaPlayer::onFrame);
    // Queued: the error box runs its own event loop, which must not run inside the device's
    // own handling of the failure.
    connect(m_device.get(), &media::MediaDevice::errorOccurred, this, &TMediaPlayer::reportError,
            Qt::QueuedConnection);
    updateEnabledButtons();
}

TMediaPlayer::~TMediaPlayer()
{
    // The device outlives the members declared after it: let nothing it says reach them.
    disconnect(m_device.get(), nullptr, this, nullptr);
    m_device->close();
    delete m_surface.data();
}

TMediaPlayer::TMPBtnTypes TMediaPlayer::autoEnabledButtons(TMPModes mode, bool hasPicture)
{
    if (mode == mpNotReady)
        return {};
    TMPBtnTypes buttons = btNext | btPrev;
    if (hasPicture)
        buttons |= btStep | btBack;
    switch (mode) {
    case mpStopped:
        buttons |= btPlay;
        break;
    case mpPlaying:
        buttons |= btPause | btStop;
        break;
    case mpPaused:
        buttons |= btPlay | btPause | btStop;
        break;
    case mpNotReady:
    case mpRecording:
    case mpSeeking:
    case mpOpen:
        break;
    }
    return buttons;
}

// --- properties ---

void TMediaPlayer::setFileName(const QString& name)
{
    m_fileName = name;
    if (m_autoOpen && !name.isEmpty())
        Open();
}

void TMediaPlayer::setAutoEnable(bool on)
{
    m_autoEnable = on;
    updateEnabledButtons();
}

void TMediaPlayer::setAutoOpen(bool on)
{
    m_autoOpen = on;
    if (on && !m_fileName.isEmpty() && !m_device->isOpen())
        Open();
}

void TMediaPlayer::setDisplay(QWidget* display)
{
    m_display = display;
    placeSurface();
}

int TMediaPlayer::Length() const
{
    return m_device->isOpen() ? m_device->length() : 0;
}

int TMediaPlayer::Position() const
{
    return m_device->isOpen() ? m_device->position() : 0;
}

void TMediaPlayer::setPosition(int position)
{
    requireOpen();
    onDevice([&] { m_device->seek(position); });
}

TMediaPlayer::TMPModes TMediaPlayer::Mode() const
{
    switch (m_device->mode()) {
    case DevMode::NotOpen: return mpNotReady;
    case DevMode::Stopped: return mpStopped;
    case DevMode::Playing: return mpPlaying;
    case DevMode::Paused: return mpPaused;
    }
    return mpNotReady;
}

// --- operations ---

void TMediaPlayer::Open()
{
    ++m_opens;
    Close();
    try {
        m_device->open(m_fileName);
    } catch (const media::MediaError& error) {
        updateEnabledButtons();
        throw openError(error);
    }
    m_frames = Length() / 10;
    m_displayRect = TRect{};
    placeSurface();
    updateEnabledButtons();
    if (!m_device->missingPlugins().empty())
        reportMissingStreams();
}

void TMediaPlayer::Close()
{
    m_device->close();
    m_frame = QImage();
    if (m_surface) {
        m_surface->hide();
        m_surface->clear();
    }
    updateEnabledButtons();
}

void TMediaPlayer::Play()
{
    requireOpen();
    onDevice([&] {
        if (m_autoRewind && m_device->position() >= m_device->length())
            m_device->seek(0);
        m_device->play();
    });
}

void TMediaPlayer::Pause()
{
    requireOpen();
    onDevice([&] {
        if (m_device->mode() == DevMode::Playing)
            m_device->pause();
        else if (m_device->mode() == DevMode::Paused)
            m_device->play();
    });
}

void TMediaPlayer::Stop()
{
    requireOpen();
    onDevice([&] { m_device->stop(); });
}

void TMediaPlayer::Next()
{
    requireOpen();
    onDevice([&] {
        m_device->stop();
        m_device->seek(m_device->length());
    });
}

void TMediaPlayer::Previous()
{
    requireOpen();
    onDevice([&] { m_device->seek(0); });
}

void TMediaPlayer::Step()
{
    requireOpen();
    if (!hasPicture() || m_frames <= 0)
        return;
    onDevice([&] {
        if (m_device->mode() == DevMode::Playing)
            m_device->pause();
        m_device->step(m_frames);
    });
}

void TMediaPlayer::Back()
{
    requireOpen();
    if (!hasPicture() || m_frames <= 0)
        return;
    // The framework steps forward only; a backward step is a seek.
    onDevice([&] {
        if (m_device->mode() == DevMode::Playing)
            m_device->pause();
        m_device->seek(std::max(0, m_device->position() - m_frames));
    });
}

void TMediaPlayer::setDisplayRect(const TRect& r)
{
    if (!hasPicture())
        return;
    m_displayRect = r;
    placeSurface();
}

void TMediaPlayer::readDisplayRect(TRect& r) const
{
    if (!hasPicture())
        return;
    const PictureBox b = pictureBox(m_displayRect, m_device->naturalSize());
    r = TRect{b.left, b.top, int(std::min<qint64>(b.width, INT_MAX)), int(std::min<qint64>(b.height, INT_MAX))};
}

QRect TMediaPlayer::pictureRect() const
{
    // What of the picture lies within int: a rectangle placed near INT_MAX ends beyond it.
    const PictureBox b = pictureBox(m_displayRect, m_device->naturalSize());
    const qint64 width = std::min({b.width, qint64(INT_MAX) - b.left, qint64(INT_MAX)});
    const qint64 height = std::min({b.height, qint64(INT_MAX) - b.top, qint64(INT_MAX)});
    return QRect(b.left, b.top, int(std::max<qint64>(width, 0)), int(std::max<qint64>(height, 0)));
}

bool TMediaPlayer::hasPicture() const
{
    return m_device->isOpen() && m_device->hasVideo();
}

void TMediaPlayer::requireOpen() const
{
    if (!m_device->isOpen())
        throw EMCIDeviceError(QStringLiteral("No media is open"));
}

// --- video ---

QWidget* TMediaPlayer::displayClient() const
{
    if (!m_display)
        return nullptr;
    if (auto* window = qobject_cast<QMainWindow*>(m_display.data()); window && window->centralWidget())
        return window->centralWidget();
    return m_display;
}

void TMediaPlayer::placeSurface()
{
    QWidget* client = displayClient();
    if (!client || !hasPicture()) {
        if (m_surface)
            m_surface->hide();
        return;
    }
    if (m_surface && m_surface->parentWidget() != client)
        delete m_surface.data();
    if (!m_surface)
        m_surface = new VideoSurface(client);
    m_surface->setGeometry(pictureRect());
    m_surface->setFrame(m_frame);
    m_surface->raise();
    m_surface->show();
}

void TMediaPlayer::onFrame(const QImage& frame)
{
    if (!hasPicture())
        return;
    m_frame = frame;
    if (m_surface && !m_surface->isHidden())
        m_surface->setFrame(frame);
}

void TMediaPlayer::onModeChanged()
{
    updateEnabledButtons();
}

// A failed open's error: see missingPluginError.
EMCIDeviceError TMediaPlayer::openError(const media::MediaError& error)
{
    if (error.missingPlugins().empty())
        return EMCIDeviceError(messageOf(error));
    return missingPluginError(error.missingPlugins());
}

// Missing plug-ins named in the framework's words, with the offer to install them where the
// desktop can, else with the kind of package that brings them. Once installed, the file is
// to be opened again when it is still the one named and did not open whole.
EMCIDeviceError TMediaPlayer::missingPluginError(const std::vector<media::MissingPlugin>& missing)
{
    QStringList names;
    for (const media::MissingPlugin& plugin : missing)
        names << QString::fromStdString(plugin.description);
    const QString text = QStringLiteral("This file needs a GStreamer plug-in that is not installed: ")
        + names.join(QLatin1String(", "));
    if (!media::pluginInstallerPresent())
        return EMCIDeviceError(text + QStringLiteral(". Install the GStreamer plug-in package that provides it, such as "
                                                     "gstreamer1.0-libav, gstreamer1.0-plugins-bad or gstreamer1.0-plugins-ugly"));
    const auto installed = [this, names, file = m_fileName](media::InstallOutcome outcome, const QString& name) {
        const bool whole = m_device->isOpen() && m_device->missingPlugins().empty();
        if (outcome == media::InstallOutcome::Installed && m_fileName == file && !whole)
            emit pluginsInstalled(file);
        else if (outcome == media::InstallOutcome::NotFound)
            reportError(QStringLiteral("No package to install was found for ") + names.join(QLatin1String(", ")));
        else if (outcome == media::InstallOutcome::Failed)
            reportError(QStringLiteral("The plug-in installer failed (%1)").arg(name));
    };
    return EMCIDeviceError(text, ErrorOffer{QStringLiteral("Install"), [guard = QPointer(this), missing, installed] {
                                                if (guard)
                                                    media::installPlugins(missing, guard, installed);
                                            }});
}

// An open that plays some streams and leaves out others for want of a plug-in says so once,
// in the failed open's words, after the open command is done: queued, so the box comes
// over the window as the open left it, and not at all if another open came first.
void TMediaPlayer::reportMissingStreams()
{
    const EMCIDeviceError error = missingPluginError(m_device->missingPlugins());
    QMetaObject::invokeMethod(
        this,
        [this, error, opens = m_opens] {
            if (opens == m_opens && m_device->isOpen())
                ::reportError(error.message(), error.offer());
        },
        Qt::QueuedConnection);
}

// The one place where errors that no caller can catch become the user's message.
void TMediaPlayer::reportError(const QString& message)
{
    updateEnabledButtons();
    ::reportError(message);
}

void TMediaPlayer::updateEnabledButtons()
{
    if (m_autoEnable)
        setEnabledSet(autoEnabledButtons(Mode(), hasPicture()));
    update();
}

