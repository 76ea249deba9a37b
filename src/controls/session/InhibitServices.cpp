/*
 * Builds the D-Bus messages that ask a desktop service to hold off idling and later to let go;
 * nothing is sent from here. The caller sends what inhibitCall returns, keeps the answer, and
 * passes it to releaseCall with the same service. The answer matters because it carries the token
 * for the release: an object path from the portal, a number from the other two.
 */
#include "InhibitServices.h"

#include <QDBusObjectPath>
#include <QVariantMap>

namespace {

// The "idle" flag, the same bit for GNOME's session manager and the portal.
constexpr quint32 kInhibitIdle = 8;

const QString kPortalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kGnomeService = QStringLiteral("org.gnome.SessionManager");
const QString kFreeDesktopService = QStringLiteral("org.freedesktop.ScreenSaver");

// The portal names the window as "x11:" and its id in hexadecimal; elsewhere, none.
QString portalWindow(quint32 xid)
{
    // A window id of 255 becomes "x11:ff"; 0 gives an empty string.
    return xid ? QStringLiteral("x11:") + QString::number(xid, 16) : QString();
}

QDBusMessage call(const QString& service, const QString& path, const QString& interface, const QString& method,
                  const QVariantList& arguments)
{
    QDBusMessage message = QDBusMessage::createMethodCall(service, path, interface, method);
    message.setArguments(arguments);
    return message;
}

// The signature "u" means exactly one unsigned 32-bit argument, so constFirst never meets an empty
// list. An error reply fails the type check before that.
std::optional<quint32> cookieOf(const QDBusMessage& answer)
{
    if (answer.type() != QDBusMessage::ReplyMessage || answer.signature() != QLatin1String("u"))
        return std::nullopt;
    return answer.arguments().constFirst().toUInt();
}

std::optional<QDBusObjectPath> handleOf(const QDBusMessage& answer)
{
    if (answer.type() != QDBusMessage::ReplyMessage || answer.signature() != QLatin1String("o"))
        return std::nullopt;
    return answer.arguments().constFirst().value<QDBusObjectPath>();
}

} // namespace

QString serviceName(InhibitService service)
{
    switch (service) {
    case InhibitService::Portal: return kPortalService;
    case InhibitService::Gnome: return kGnomeService;
    case InhibitService::FreeDesktop: return kFreeDesktopService;
    }
    return {};
}

QDBusMessage inhibitCall(InhibitService service, const InhibitRequest& request)
{
    switch (service) {
    case InhibitService::Portal:
        return call(kPortalService, QStringLiteral("/org/freedesktop/portal/desktop"),
                    QStringLiteral("org.freedesktop.portal.Inhibit"), QStringLiteral("Inhibit"),
                    {portalWindow(request.xid), kInhibitIdle, QVariantMap{{QStringLiteral("reason"), request.reason}}});
    case InhibitService::Gnome:
        // The order and C++ types of these values form the D-Bus signature. The window id and
        // flags must stay quint32, since a plain int would be sent as a signed type.
        return call(kGnomeService, QStringLiteral("/org/gnome/SessionManager"), kGnomeService, QStringLiteral("Inhibit"),
                    {request.appId, request.xid, request.reason, kInhibitIdle});
    case InhibitService::FreeDesktop:
        // Leaves the switch for the return below, which thus also covers a value outside the enum.
        break;
    }
    return call(kFreeDesktopService, QStringLiteral("/org/freedesktop/ScreenSaver"), kFreeDesktopService,
                QStringLiteral("Inhibit"), {request.appName, request.reason});
}

std::optional<QDBusMessage> releaseCall(InhibitService service, const QDBusMessage& answer)
{
    if (service == InhibitService::Portal) {
        const auto handle = handleOf(answer);
        if (!handle)
            return std::nullopt;
        // The portal has no cookie: Close is called on the very object its answer named.
        return call(kPortalService, handle->path(), QStringLiteral("org.freedesktop.portal.Request"),
                    QStringLiteral("Close"), {});
    }
    const auto cookie = cookieOf(answer);
    if (!cookie)
        return std::nullopt;
    if (service == InhibitService::Gnome)
        return call(kGnomeService, QStringLiteral("/org/gnome/SessionManager"), kGnomeService,
                    QStringLiteral("Uninhibit"), {*cookie});
    return call(kFreeDesktopService, QStringLiteral("/org/freedesktop/ScreenSaver"), kFreeDesktopService,
                QStringLiteral("UnInhibit"), {*cookie});
}
