#pragma once

#include "InhibitServices.h"

#include <QDBusMessage>
#include <QObject>
#include <QPointer>

class MediaTransport;
class QWidget;

// Keeps the screen awake while the transport plays media with a picture in a shown
// window, and lets it sleep on Pause, Stop, the end, a new open, a close and when the
// window goes. One inhibition at a time, asked of the first of these that is there:
//  - sandboxed (Flatpak), the desktop portal;
//  - else GNOME's session manager, then org.freedesktop.ScreenSaver: on GNOME both names
//    are owned, but only the session manager's Inhibit keeps GNOME awake;
//  - else, on X11, the X server's own saver is suspended.
// Without a session bus only the last is tried. A call that fails says so in one line on
// standard error; the player plays on.
class ScreenSaverInhibitor : public QObject {
    Q_OBJECT

public:
    ScreenSaverInhibitor(MediaTransport* transport, QWidget* window, bool sandboxed = runningSandboxed());
    ~ScreenSaverInhibitor() override;

    // Flatpak puts /.flatpak-info in every sandbox; its bus proxy hides the desktop's own
    // services, so only the portal answers there.
    static bool runningSandboxed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class Hold { Nothing, Asked, Bus, X11 };

    bool wanted() const;
    void update();
    void hold();
    std::optional<InhibitService> chooseService() const;
    bool askBus();
    void answered(InhibitService service, const QDBusMessage& answer);
    void letGo();
    InhibitRequest request() const;

    QPointer<MediaTransport> m_transport;
    QPointer<QWidget> m_window;
    bool m_sandboxed;
    Hold m_hold = Hold::Nothing;
    QDBusMessage m_release; // ends the bus inhibition held
};
