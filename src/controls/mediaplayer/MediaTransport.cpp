#include "MediaTransport.h"

#include "ErrorSink.h"
#include "Exception.h"
#include "MediaDevice.h"
#include "MediaError.h"
#include "PluginInstaller.h"

#include <QPointer>
#include <QStringList>

#include <algorithm>

namespace {

using DevMode = media::MediaDevice::Mode;

QString messageOf(const media::MediaError& error)
{
    const QString text = QString::fromUtf8(error.what());
    return text.isEmpty() ? QString::fromUtf8(media::kUnknownError) : text;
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

} // namespace

MediaTransport::MediaTransport(QObject* parent)
    : QObject(parent)
    , m_device(std::make_unique<media::MediaDevice>())
{
    connect(m_device.get(), &media::MediaDevice::modeChanged, this, &MediaTransport::onModeChanged);
    connect(m_device.get(), &media::MediaDevice::endReached, this, &MediaTransport::onModeChanged);
    connect(m_device.get(), &media::MediaDevice::frameReady, this, &MediaTransport::frameReady);
    // Queued: the error box runs its own event loop, which must not run inside the device's
    // own handling of the failure.
    connect(m_device.get(), &media::MediaDevice::errorOccurred, this, &MediaTransport::reportError,
            Qt::QueuedConnection);
    updateEnabledButtons();
}

MediaTransport::~MediaTransport()
{
    // The device outlives the members declared after it: let nothing it says reach them.
    disconnect(m_device.get(), nullptr, this, nullptr);
    m_device->close();
}

MediaTransport::TMPBtnTypes MediaTransport::autoEnabledButtons(TMPModes mode, bool hasPicture)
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

// --- settings and state ---

void MediaTransport::setAutoEnable(bool on)
{
    m_autoEnable = on;
    updateEnabledButtons();
}

void MediaTransport::setEnabledButtons(TMPBtnTypes buttons)
{
    setEnabledSet(buttons & allButtons);
}

bool MediaTransport::isOpen() const
{
    return m_device->isOpen();
}

bool MediaTransport::hasPicture() const
{
    return m_device->isOpen() && m_device->hasVideo();
}

QSize MediaTransport::naturalSize() const
{
    return m_device->naturalSize();
}

int MediaTransport::length() const
{
    return m_device->isOpen() ? m_device->length() : 0;
}

int MediaTransport::position() const
{
    return m_device->isOpen() ? m_device->position() : 0;
}

MediaTransport::TMPModes MediaTransport::mode() const
{
    switch (m_device->mode()) {
    case DevMode::NotOpen: return mpNotReady;
    case DevMode::Stopped: return mpStopped;
    case DevMode::Playing: return mpPlaying;
    case DevMode::Paused: return mpPaused;
    }
    return mpNotReady;
}

bool MediaTransport::canSeek() const
{
    return isOpen() && (m_enabled & (btNext | btPrev));
}

std::chrono::microseconds MediaTransport::timeAt(int position) const
{
    if (!isOpen())
        return {};
    return std::chrono::duration_cast<std::chrono::microseconds>(m_device->timeOf(position));
}

int MediaTransport::positionAt(std::chrono::microseconds time) const
{
    return isOpen() ? m_device->positionAt(time) : 0;
}

// --- operations ---

void MediaTransport::open()
{
    ++m_opens;
    close();
    try {
        m_device->open(m_fileName);
    } catch (const media::MediaError& error) {
        updateEnabledButtons();
        throw openError(error);
    }
    m_frames = length() / 10;
    updateEnabledButtons();
    setOpenFile(m_fileName);
    if (!m_device->missingPlugins().empty())
        reportMissingStreams();
}

void MediaTransport::close()
{
    m_device->close();
    updateEnabledButtons();
    setOpenFile(QString());
}

void MediaTransport::play()
{
    requireOpen();
    onDevice([&] {
        if (m_autoRewind && m_device->position() >= m_device->length()) {
            m_device->seek(0);
            emit moved(0);
        }
        m_device->play();
    });
}

void MediaTransport::pause()
{
    requireOpen();
    onDevice([&] {
        if (m_device->mode() == DevMode::Playing)
            m_device->pause();
        else if (m_device->mode() == DevMode::Paused)
            m_device->play();
    });
}

void MediaTransport::stop()
{
    requireOpen();
    onDevice([&] { m_device->stop(); });
}

void MediaTransport::next()
{
    requireOpen();
    onDevice([&] {
        m_device->stop();
        m_device->seek(m_device->length());
    });
    emit moved(length());
}

void MediaTransport::previous()
{
    requireOpen();
    onDevice([&] { m_device->seek(0); });
    emit moved(0);
}

void MediaTransport::step()
{
    requireOpen();
    if (!hasPicture() || m_frames <= 0)
        return;
    onDevice([&] {
        if (m_device->mode() == DevMode::Playing)
            m_device->pause();
        m_device->step(m_frames);
    });
    emit moved(position());
}

void MediaTransport::back()
{
    requireOpen();
    if (!hasPicture() || m_frames <= 0)
        return;
    // The framework steps forward only; a backward step is a seek.
    const int target = std::max(0, position() - m_frames);
    onDevice([&] {
        if (m_device->mode() == DevMode::Playing)
            m_device->pause();
        m_device->seek(target);
    });
    emit moved(target);
}

void MediaTransport::setPosition(int position)
{
    requireOpen();
    onDevice([&] { m_device->seek(position); });
    emit moved(std::clamp(position, 0, length()));
}

void MediaTransport::press(TMPBtnType button)
{
    if (!m_enabled.testFlag(button))
        return;
    try {
        switch (button) {
        case btPlay: play(); break;
        case btPause: pause(); break;
        case btStop: stop(); break;
        case btNext: next(); break;
        case btPrev: previous(); break;
        case btStep: step(); break;
        case btBack: back(); break;
        case btRecord: // nothing to record into or eject from a file
        case btEject: break;
        }
    } catch (const Exception& error) {
        reportError(error.message());
    }
    updateEnabledButtons();
}

void MediaTransport::seekTo(int position)
{
    if (!canSeek())
        return;
    try {
        setPosition(position);
    } catch (const Exception& error) {
        reportError(error.message());
    }
    updateEnabledButtons();
}

void MediaTransport::requireOpen() const
{
    if (!m_device->isOpen())
        throw EMCIDeviceError(QStringLiteral("No media is open"));
}

// --- news ---

void MediaTransport::onModeChanged()
{
    updateEnabledButtons();
}

// A failed open's error: see missingPluginError.
EMCIDeviceError MediaTransport::openError(const media::MediaError& error)
{
    if (error.missingPlugins().empty())
        return EMCIDeviceError(messageOf(error));
    return missingPluginError(error.missingPlugins());
}

// Missing plug-ins named in the framework's words, with the offer to install them where the
// desktop can, else with the kind of package that brings them. Once installed, the file is
// to be opened again when it is still the one named and did not open whole.
EMCIDeviceError MediaTransport::missingPluginError(const std::vector<media::MissingPlugin>& missing)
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
void MediaTransport::reportMissingStreams()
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
void MediaTransport::reportError(const QString& message)
{
    updateEnabledButtons();
    ::reportError(message);
}

// Every change of mode passes here, so the mode is announced with the set it enables.
void MediaTransport::updateEnabledButtons()
{
    if (m_autoEnable)
        setEnabledSet(autoEnabledButtons(mode(), hasPicture()));
    if (const TMPModes now = mode(); now != m_mode) {
        m_mode = now;
        emit modeChanged(now);
    }
}

void MediaTransport::setEnabledSet(TMPBtnTypes buttons)
{
    const TMPBtnTypes changed = m_enabled ^ buttons;
    m_enabled = buttons;
    if (changed)
        emit enabledButtonsChanged(m_enabled, changed);
}

void MediaTransport::setOpenFile(const QString& file)
{
    if (file == m_openFile)
        return;
    m_openFile = file;
    emit fileChanged(file);
}
