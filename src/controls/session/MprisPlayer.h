#pragma once

#include "MediaPlayerTypes.h"

#include <QDBusAbstractAdaptor>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QStringList>
#include <QVariantMap>

class MediaTransport;
class SessionHost;

// org.mpris.MediaPlayer2.Player over the transport. Its Can properties are the bar's
// enabled buttons and its methods press them, so the bus and the bar never disagree; a
// move goes where a click on the gauge would. Times are in microseconds.
//
// CanPlay also holds while playing (the bar's Pause enabled): MPRIS asks for that, and
// playerctl refuses stop and play-pause to a player without it.
class MprisPlayer : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2.Player")
    Q_PROPERTY(QString PlaybackStatus READ PlaybackStatus)
    Q_PROPERTY(double Rate READ Rate)
    Q_PROPERTY(double MinimumRate READ Rate)
    Q_PROPERTY(double MaximumRate READ Rate)
    Q_PROPERTY(double Volume READ Volume)
    Q_PROPERTY(QVariantMap Metadata READ Metadata)
    Q_PROPERTY(qlonglong Position READ Position)
    Q_PROPERTY(bool CanGoNext READ CanGoNext)
    Q_PROPERTY(bool CanGoPrevious READ CanGoPrevious)
    Q_PROPERTY(bool CanPlay READ CanPlay)
    Q_PROPERTY(bool CanPause READ CanPause)
    Q_PROPERTY(bool CanSeek READ CanSeek)
    Q_PROPERTY(bool CanControl READ CanControl)

public:
    // Published on object, for the transport of host's window.
    MprisPlayer(QObject* object, MediaTransport* transport, SessionHost* host);

    QString PlaybackStatus() const;
    double Rate() const { return 1.0; }   // plays at its own speed only
    double Volume() const { return 1.0; } // the desktop's mixer sets the volume
    QVariantMap Metadata() const;
    qlonglong Position() const;
    bool CanGoNext() const { return enabled(MediaPlayerTypes::btNext); }
    bool CanGoPrevious() const { return enabled(MediaPlayerTypes::btPrev); }
    bool CanPlay() const;
    bool CanPause() const { return enabled(MediaPlayerTypes::btPause); }
    bool CanSeek() const;
    bool CanControl() const { return true; }

public slots:
    void Play();
    void Pause();
    void PlayPause();
    void Stop();
    void Next();
    void Previous();
    void Seek(qlonglong Offset);
    void SetPosition(const QDBusObjectPath& TrackId, qlonglong Position);
    void OpenUri(const QString& Uri, const QDBusMessage& message);

signals:
    void Seeked(qlonglong Position);

private:
    bool enabled(MediaPlayerTypes::TMPBtnType button) const;
    void press(MediaPlayerTypes::TMPBtnType button);
    QDBusObjectPath trackId() const;
    void announce(const QStringList& names);

    MediaTransport* m_transport;
    SessionHost* m_host;
    quint64 m_track = 0; // counts the files opened, for their track ids
};
