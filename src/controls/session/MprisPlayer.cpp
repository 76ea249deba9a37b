/*
 * Translates between the MPRIS player interface and the transport. Calls from the bus become
 * button presses or seeks, so they obey the same enabled set as the bar. In the other direction,
 * the transport's signals make announce read the affected properties afresh and broadcast them.
 * Times on the bus are microseconds, and timeAt and positionAt convert them to and from the
 * device's own units. A counter gives each file its own track id, which lets SetPosition ignore a
 * request meant for an earlier one.
 */
#include "MprisPlayer.h"

#include "MediaTransport.h"
#include "SessionHost.h"

#include <QDBusConnection>
#include <QFileInfo>
#include <QUrl>

namespace {

using Btn = MediaPlayerTypes::TMPBtnType;
using std::chrono::microseconds;

const QString kNoTrack = QStringLiteral("/org/mpris/MediaPlayer2/TrackList/NoTrack");

// What a change of the transport changes on the bus.
const QStringList kModeProperties{QStringLiteral("PlaybackStatus"), QStringLiteral("CanSeek")};
const QStringList kFileProperties{QStringLiteral("Metadata")};
// These strings must match the declared property names, because announce looks the values up by
// name. CanSeek is also in the mode list, as it depends on open media as well as on the enabled
// buttons.
const QStringList kEnabledProperties{QStringLiteral("CanPlay"), QStringLiteral("CanPause"), QStringLiteral("CanGoNext"),
                                     QStringLiteral("CanGoPrevious"), QStringLiteral("CanSeek")};

} // namespace

MprisPlayer::MprisPlayer(QObject* object, MediaTransport* transport, SessionHost* host)
    : QDBusAbstractAdaptor(object)
    , m_transport(transport)
    , m_host(host)
{
    connect(transport, &MediaTransport::modeChanged, this, [this] { announce(kModeProperties); });
    // The counter moves before the announcement, so the Metadata sent out already carries the new
    // track id.
    connect(transport, &MediaTransport::fileChanged, this, [this] {
        ++m_track;
        announce(kFileProperties);
    });
    connect(transport, &MediaTransport::enabledButtonsChanged, this, [this] { announce(kEnabledProperties); });
    // Position is in none of the announced lists; jumps are told through Seeked instead, and
    // clients work out ordinary playback for themselves.
    connect(transport, &MediaTransport::moved, this,
            [this, transport](int position) { emit Seeked(transport->timeAt(position).count()); });
}

// --- properties ---

QString MprisPlayer::PlaybackStatus() const
{
    switch (m_transport->mode()) {
    case MediaPlayerTypes::mpPlaying: return QStringLiteral("Playing");
    case MediaPlayerTypes::mpPaused: return QStringLiteral("Paused");
    default: return QStringLiteral("Stopped");
    }
}

QVariantMap MprisPlayer::Metadata() const
{
    const MediaTransport* transport = m_transport;
    const QString file = transport->openFile();
    if (file.isEmpty())
        return {{QStringLiteral("mpris:trackid"), QVariant::fromValue(QDBusObjectPath(kNoTrack))}};
    // The length is cast to a 64-bit integer, the type MPRIS gives it. For /music/my song.ogg the
    // URL has %20 in place of the space, while the title stays "my song.ogg".
    return {
        {QStringLiteral("mpris:trackid"), QVariant::fromValue(trackId())},
        {QStringLiteral("mpris:length"), qlonglong(transport->timeAt(transport->length()).count())},
        {QStringLiteral("xesam:url"), QUrl::fromLocalFile(file).toString(QUrl::FullyEncoded)},
        {QStringLiteral("xesam:title"), QFileInfo(file).fileName()},
    };
}

qlonglong MprisPlayer::Position() const
{
    const MediaTransport* transport = m_transport;
    return transport->timeAt(transport->position()).count();
}

bool MprisPlayer::CanPlay() const
{
    // Either button is enough, so a state that enables only Pause still counts as playable.
    return enabled(MediaPlayerTypes::btPlay) || enabled(MediaPlayerTypes::btPause);
}

bool MprisPlayer::CanSeek() const
{
    return m_transport->canSeek();
}

bool MprisPlayer::enabled(Btn button) const
{
    return m_transport->enabledButtons().testFlag(button);
}

QDBusObjectPath MprisPlayer::trackId() const
{
    // With the counter at 3 the path ends in "/track/3".
    return QDBusObjectPath(QStringLiteral("/org/mpris/MediaPlayer2/orvanne/track/%1").arg(m_track));
}

// --- methods: each as its bar button ---

void MprisPlayer::press(Btn button)
{
    m_transport->press(button);
}

void MprisPlayer::Play()
{
    press(MediaPlayerTypes::btPlay);
}

// Pause pauses only: the bar's Pause, pressed while paused, would resume.
void MprisPlayer::Pause()
{
    if (m_transport->mode() == MediaPlayerTypes::mpPlaying)
        press(MediaPlayerTypes::btPause);
}

void MprisPlayer::PlayPause()
{
    // Anything but playing, paused included, leads to Play. The transport drops the press if that
    // button is disabled.
    if (m_transport->mode() == MediaPlayerTypes::mpPlaying)
        press(MediaPlayerTypes::btPause);
    else
        press(MediaPlayerTypes::btPlay);
}

void MprisPlayer::Stop()
{
    press(MediaPlayerTypes::btStop);
}

void MprisPlayer::Next()
{
    press(MediaPlayerTypes::btNext);
}

void MprisPlayer::Previous()
{
    press(MediaPlayerTypes::btPrev);
}

// Past the end is the end, as Next; before the start, the start.
void MprisPlayer::Seek(qlonglong Offset)
{
    MediaTransport* transport = m_transport;
    if (!transport->canSeek())
        return;
    // At 5,000,000 with an offset of -8,000,000 the target is 0. With a length of 10,000,000, an
    // offset of 7,000,000 makes 12,000,000, which goes to the end through the Next button instead
    // of a seek.
    const qlonglong target = std::max<qlonglong>(0, Position() + Offset);
    if (target >= transport->timeAt(transport->length()).count()) {
        press(MediaPlayerTypes::btNext);
        return;
    }
    transport->seekTo(transport->positionAt(microseconds(target)));
}

// A position for another track, or outside this one, is ignored.
void MprisPlayer::SetPosition(const QDBusObjectPath& TrackId, qlonglong Position)
{
    MediaTransport* transport = m_transport;
    // A client may still hold the id of the file before this one, and comparing ids keeps its late
    // request from moving the new file. A position equal to the length is accepted.
    if (transport->openFile().isEmpty() || TrackId != trackId() || Position < 0
        || Position > transport->timeAt(transport->length()).count())
        return;
    // For video at 25 frames a second, 2,000,000 microseconds becomes frame 50.
    transport->seekTo(transport->positionAt(microseconds(Position)));
}

void MprisPlayer::OpenUri(const QString& Uri, const QDBusMessage& message)
{
    const QString refusal = m_host->openUri(Uri);
    if (refusal.isEmpty())
        return;
    // Tells Qt not to send its automatic empty reply, so the caller gets the error as the one
    // answer. When the URI is accepted, that automatic reply is what it receives.
    message.setDelayedReply(true);
    QDBusConnection::sessionBus().send(message.createErrorReply(QDBusError::NotSupported, refusal));
}

// PropertiesChanged with the new values, as MPRIS asks.
void MprisPlayer::announce(const QStringList& names)
{
    // Qt's adaptors do not send PropertiesChanged by themselves, so the signal is built by hand.
    // property() runs the getters now, so the values reflect the transport's state at this moment.
    QVariantMap changed;
    for (const QString& name : names)
        changed.insert(name, property(name.toLatin1().constData()));
    QDBusMessage signal = QDBusMessage::createSignal(QStringLiteral("/org/mpris/MediaPlayer2"),
                                                     QStringLiteral("org.freedesktop.DBus.Properties"),
                                                     QStringLiteral("PropertiesChanged"));
    // The empty list at the end names properties that changed without a value; here each one
    // travels with its value.
    signal << QStringLiteral("org.mpris.MediaPlayer2.Player") << changed << QStringList();
    QDBusConnection::sessionBus().send(signal);
}
