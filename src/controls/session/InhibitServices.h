#pragma once

#include <QDBusMessage>
#include <QString>

#include <optional>

// The desktop services that keep the screen awake on request, and how each is asked.
enum class InhibitService {
    Portal,      // org.freedesktop.portal.Inhibit, the way out of a sandbox
    Gnome,       // org.gnome.SessionManager
    FreeDesktop, // org.freedesktop.ScreenSaver (KDE, Xfce and others)
};

// Who asks, and why: what each service shows the user.
struct InhibitRequest {
    QString appId;   // the launcher entry's id
    QString appName; // the launcher entry's name
    quint32 xid = 0; // the window on X11; 0 elsewhere
    QString reason;
};

// The bus name the service is reached at.
QString serviceName(InhibitService service);
// The call that asks the service to keep the screen from going idle.
QDBusMessage inhibitCall(InhibitService service, const InhibitRequest& request);
// The call that ends the inhibition an answer to inhibitCall names; none when the answer
// names none (an error, or not the type the service promises).
std::optional<QDBusMessage> releaseCall(InhibitService service, const QDBusMessage& answer);
