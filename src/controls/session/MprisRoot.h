/*
 * Answers the bus's questions about the player from properties that have no setters, and keeps a
 * SessionHost as its way to the window.
 */
#pragma once

#include <QDBusAbstractAdaptor>
#include <QStringList>

class SessionHost;

// org.mpris.MediaPlayer2: who the player is, and the window's raise and close.
class MprisRoot : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2")
    Q_PROPERTY(bool CanQuit READ CanQuit)
    Q_PROPERTY(bool CanRaise READ CanRaise)
    Q_PROPERTY(bool HasTrackList READ HasTrackList)
    Q_PROPERTY(QString Identity READ Identity)
    Q_PROPERTY(QString DesktopEntry READ DesktopEntry)
    Q_PROPERTY(QStringList SupportedUriSchemes READ SupportedUriSchemes)
    Q_PROPERTY(QStringList SupportedMimeTypes READ SupportedMimeTypes)

public:
    MprisRoot(QObject* object, SessionHost* host);

    bool CanQuit() const { return true; }
    bool CanRaise() const { return true; }
    bool HasTrackList() const { return false; }
    QString Identity() const;
    QString DesktopEntry() const;
    // Matches SessionHost::openUri, which refuses any URI that isn't file:.
    QStringList SupportedUriSchemes() const { return {QStringLiteral("file")}; }
    QStringList SupportedMimeTypes() const;

public slots:
    // Qt exports public slots under their C++ names, so renaming one changes the bus interface.
    void Raise();
    void Quit();

private:
    // Not owned: SessionHost's protected destructor rules out deleting it from here.
    SessionHost* m_host;
};
