/*
 * Keeps at most one inhibition in step with the player's state. Transport signals and the window's
 * show and hide events all lead to update, which compares wanted with m_hold and calls hold or
 * letGo. A bus request is asynchronous: m_hold stays Asked until answered gets the reply, stores
 * the release call made from it and checks wanted again. With no bus service to ask, the X
 * server's saver is suspended instead; letGo undoes whichever was taken.
 */
#include "ScreenSaverInhibitor.h"

#include "LauncherEntry.h"
#include "MediaTransport.h"
#include "SessionLog.h"
#include "X11Saver.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusPendingCallWatcher>
#include <QEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QWidget>

namespace {

void sayFailed(const QDBusMessage& call, const QString& why)
{
    sayOnStderr(QStringLiteral("keeping the screen awake: %1.%2 failed (%3)").arg(call.interface(), call.member(), why));
}

// Watches a call's answer on the session bus, without blocking, even past its asker's end:
// the application owns the watch.
template<typename Done>
void callBus(const QDBusMessage& call, Done done)
{
    auto* watcher = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(call), QCoreApplication::instance());
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher, [watcher, done] {
        // Deferred, since this runs inside the watcher's own signal and its reply is still read
        // below.
        watcher->deleteLater();
        done(watcher->reply());
    });
}

void release(const QDBusMessage& call)
{
    callBus(call, [call](const QDBusMessage& answer) {
        if (answer.type() == QDBusMessage::ErrorMessage)
            sayFailed(call, answer.errorMessage());
    });
}

} // namespace

ScreenSaverInhibitor::ScreenSaverInhibitor(MediaTransport* transport, QWidget* window, bool sandboxed)
    : QObject(window)
    , m_transport(transport)
    , m_window(window)
    , m_sandboxed(sandboxed)
{
    connect(transport, &MediaTransport::modeChanged, this, &ScreenSaverInhibitor::update);
    connect(transport, &MediaTransport::fileChanged, this, &ScreenSaverInhibitor::update);
    window->installEventFilter(this);
    // Covers a transport already playing in a shown window, for which no signal would come.
    update();
}

ScreenSaverInhibitor::~ScreenSaverInhibitor()
{
    letGo();
}

bool ScreenSaverInhibitor::runningSandboxed()
{
    return QFileInfo::exists(QStringLiteral("/.flatpak-info"));
}

bool ScreenSaverInhibitor::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_window && (event->type() == QEvent::Show || event->type() == QEvent::Hide))
        update();
    // The events are only observed; the window still gets them.
    return false;
}

bool ScreenSaverInhibitor::wanted() const
{
    // Both pointers clear themselves when their object goes, and then nothing is wanted.
    return m_transport && m_window && m_window->isVisible() && m_transport->mode() == MediaTransport::mpPlaying
        && m_transport->hasPicture();
}

// An inhibition being asked for is settled when its answer comes (answered).
void ScreenSaverInhibitor::update()
{
    // Changes made meanwhile need no queue, as answered reads the state afresh: play, pause and
    // play again before the reply still cost one request.
    if (m_hold == Hold::Asked)
        return;
    if (wanted() && m_hold == Hold::Nothing)
        hold();
    else if (!wanted())
        letGo();
}

void ScreenSaverInhibitor::hold()
{
    // True as soon as a call is sent, so X11 is tried only when no service was found.
    if (askBus())
        m_hold = Hold::Asked;
    else if (x11saver::suspend())
        m_hold = Hold::X11;
}

// The portal in a sandbox (the bus starts it when asked); else the first of GNOME's
// session manager and org.freedesktop.ScreenSaver whose name has an owner.
std::optional<InhibitService> ScreenSaverInhibitor::chooseService() const
{
    const QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return std::nullopt;
    if (m_sandboxed)
        return InhibitService::Portal;
    for (InhibitService candidate : {InhibitService::Gnome, InhibitService::FreeDesktop}) {
        if (bus.interface()->isServiceRegistered(serviceName(candidate)))
            return candidate;
    }
    return std::nullopt;
}

// Asks the service chosen; false when there is none.
bool ScreenSaverInhibitor::askBus()
{
    const std::optional<InhibitService> service = chooseService();
    if (!service)
        return false;
    const QDBusMessage call = inhibitCall(*service, request());
    // The reply may come after this object has gone. An inhibition granted then is ended right
    // here, since nothing else knows its release call.
    callBus(call, [self = QPointer(this), call, service = *service](const QDBusMessage& answer) {
        if (self)
            self->answered(service, answer);
        else if (const auto end = releaseCall(service, answer))
            release(*end);
        else if (answer.type() == QDBusMessage::ErrorMessage)
            sayFailed(call, answer.errorMessage());
    });
    return true;
}

// Kept while still wanted; else given back at once.
void ScreenSaverInhibitor::answered(InhibitService service, const QDBusMessage& answer)
{
    // Leaving Asked first means that after a failure the next update may ask again.
    m_hold = Hold::Nothing;
    const auto end = releaseCall(service, answer);
    if (!end) {
        const QString why = answer.type() == QDBusMessage::ErrorMessage
            ? answer.errorMessage()
            : QStringLiteral("an answer of type \"%1\"").arg(answer.signature());
        sayFailed(inhibitCall(service, request()), why);
        return;
    }
    m_hold = Hold::Bus;
    m_release = *end;
    // For example, Pause was pressed while the request was on its way.
    if (!wanted())
        letGo();
}

void ScreenSaverInhibitor::letGo()
{
    if (m_hold == Hold::Bus)
        release(m_release);
    else if (m_hold == Hold::X11)
        x11saver::resume();
    // Only the destructor can get here with Asked; the callback in askBus then gives back what the
    // reply grants.
    if (m_hold != Hold::Asked)
        m_hold = Hold::Nothing;
}

InhibitRequest ScreenSaverInhibitor::request() const
{
    const bool onX11 = QGuiApplication::platformName() == QLatin1String("xcb");
    // winId is an X window number only on the xcb platform; elsewhere the field is 0.
    return {QStringLiteral(ORVANNE_APP_ID), QStringLiteral(ORVANNE_LAUNCHER_NAME),
            onX11 && m_window ? quint32(m_window->winId()) : 0u, QStringLiteral("Playing a video")};
}
