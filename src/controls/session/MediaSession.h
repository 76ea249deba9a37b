#pragma once

#include "MediaTransport.h"
#include "SessionHost.h"

#include <QObject>
#include <QPointer>
#include <QString>

class QWidget;

// A media player on the desktop's session bus (MPRIS 2): panels, media keys and playerctl
// see the transport and drive it as the bar does, and may raise, close or open a file in
// the window. Registered as org.mpris.MediaPlayer2.orvanne, or with ".instance<pid>" added
// when another player holds that name. Without a session bus, or with both names taken,
// the player goes on without it and says so in one line on standard error.
class MediaSession : public QObject, public SessionHost {
    Q_OBJECT

public:
    MediaSession(MediaTransport* transport, QWidget* window);
    ~MediaSession() override;

    // The name the player holds on the bus; empty when it holds none.
    QString serviceName() const { return m_serviceName; }

    MediaTransport* transport() const { return m_transport; }
    void raiseWindow() override;
    void closeWindow() override;
    QString openUri(const QString& uri) override; // a file is opened through openRequested

signals:
    void openRequested(const QString& path);

private:
    void publish();

    QPointer<MediaTransport> m_transport;
    QPointer<QWidget> m_window;
    QString m_serviceName;
};
