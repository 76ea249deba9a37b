/*
 * Publishes the player on the session bus and carries out the requests that concern its window.
 * The constructor attaches two adaptors, then publish exports them at one object path and claims a
 * bus name. m_serviceName records the outcome: it is set only once both object and name are
 * registered, and the destructor relies on it to know whether there is anything to withdraw.
 */
#include "MediaSession.h"

#include "MprisPlayer.h"
#include "MprisRoot.h"
#include "SessionLog.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QFileInfo>
#include <QUrl>
#include <QWidget>

namespace {

const QString kObjectPath = QStringLiteral("/org/mpris/MediaPlayer2");
const QString kServiceName = QStringLiteral("org.mpris.MediaPlayer2.orvanne");

} // namespace

MediaSession::MediaSession(MediaTransport* transport, QWidget* window)
    : QObject(window)
    , m_transport(transport)
    , m_window(window)
{
    // The adaptors are children of this object, which deletes them, and must exist before publish
    // exports them.
    new MprisRoot(this, this);
    new MprisPlayer(this, transport, this);
    publish();
}

MediaSession::~MediaSession()
{
    // Without a name, publish left nothing of ours behind. Unregistering the path anyway could
    // remove an object that someone else registered on this shared connection.
    if (m_serviceName.isEmpty())
        return;
    QDBusConnection bus = QDBusConnection::sessionBus();
    bus.unregisterObject(kObjectPath);
    bus.unregisterService(m_serviceName);
}

void MediaSession::publish()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        sayOnStderr(QStringLiteral("no session bus (%1); media keys and desktop panels will not see the player")
                        .arg(bus.lastError().message()));
        return;
    }
    // The object goes up before the name, so a client that sees the name appear finds something to
    // talk to.
    if (!bus.registerObject(kObjectPath, this, QDBusConnection::ExportAdaptors)) {
        sayOnStderr(QStringLiteral("%1 is already published on the session bus").arg(kObjectPath));
        return;
    }
    // The name of another player of ours already on the bus is its own: this one adds its
    // process id, as MPRIS has it.
    const QString instanceName = kServiceName + QStringLiteral(".instance") + QString::number(QCoreApplication::applicationPid());
    // The plain name is tried first. For process 4321 the second try is the same name with
    // ".instance4321" added.
    for (const QString& name : {kServiceName, instanceName}) {
        if (bus.registerService(name)) {
            m_serviceName = name;
            return;
        }
    }
    bus.unregisterObject(kObjectPath);
    sayOnStderr(QStringLiteral("%1 and %2 are taken on the session bus; media keys and desktop panels will not see the player")
                    .arg(kServiceName, instanceName));
}

void MediaSession::raiseWindow()
{
    if (!m_window)
        return;
    // Clears only the minimized bit, so a maximized window comes back maximized.
    m_window->setWindowState(m_window->windowState() & ~Qt::WindowMinimized);
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
}

void MediaSession::closeWindow()
{
    // After the reply: the close ends the program.
    if (m_window)
        QMetaObject::invokeMethod(m_window, &QWidget::close, Qt::QueuedConnection);
}

QString MediaSession::openUri(const QString& uri)
{
    const QUrl url(uri);
    if (!url.isLocalFile() || url.toLocalFile().isEmpty()) {
        const QString scheme = url.scheme().isEmpty() ? QStringLiteral("a URI without a scheme") : url.scheme() + QLatin1Char(':');
        return QStringLiteral("Only local files (file: URIs) can be opened, not %1").arg(scheme);
    }
    emit openRequested(QFileInfo(url.toLocalFile()).absoluteFilePath());
    return {};
}
