// The screen kept awake while a picture plays, as the desktop's services hear it: stand-ins
// for org.freedesktop.ScreenSaver, GNOME's session manager and the desktop portal, on a
// connection of their own to the test's private bus (dbus-run-session), record every call
// the player makes, in order, while the test drives the player window.

#include "PlayerTest.h"

#include "ScreenSaverInhibitor.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCall>
#include <QRegularExpression>
#include <QTemporaryFile>

#include <cstdio>
#include <memory>

#include <unistd.h>

using namespace player_test;

namespace {

// Runs the player window in this process against fake desktop services and checks the exact list
// of calls they hear. A Desktop claims the chosen service names on a second bus connection, and
// its fakes append one line per call to a single list in its Recorder. The tests press the
// player's buttons through act(), then compare that list, asking for it over the player's own
// connection so that nothing already sent is missed. A Desktop has to be up before the first press
// and has to outlive the player, whose last release would otherwise find no listener.
const QString kDesktopBus = QStringLiteral("desktop");

} // namespace

// org.freedesktop.ScreenSaver as KDE and Xfce offer it; answers with an error when broken.
class FreeDesktopSaver : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ScreenSaver")

public:
    // Keeps a reference to the caller's list, not a copy, so the list must outlive this object.
    FreeDesktopSaver(QStringList& calls, bool broken)
        : m_calls(calls)
        , m_broken(broken)
    {
    }

public slots:
    // QtDBus fills in the trailing QDBusMessage itself; it is not part of the D-Bus signature, so
    // callers send two strings. It is needed here to answer with an error.
    uint Inhibit(const QString& application, const QString& reason, const QDBusMessage& message)
    {
        if (m_broken) {
            m_calls << "fd Inhibit refused";
            // Stops QtDBus from sending the return value as the reply. The error sent next is then
            // the only answer, and the 0 returned goes nowhere.
            message.setDelayedReply(true);
            QDBusConnection(kDesktopBus).send(message.createErrorReply(QDBusError::AccessDenied, "not now"));
            return 0;
        }
        // The cookie is raised before use, so the first one is 1, as the expected lists assume. A
        // refusal takes no cookie.
        m_calls << QStringLiteral("fd Inhibit %1 (%2) -> %3").arg(application, reason).arg(++m_cookie);
        return m_cookie;
    }
    // Logs whatever cookie arrives without checking that it is held; a wrong or repeated one shows
    // up when the tests compare the list.
    void UnInhibit(uint cookie) { m_calls << QStringLiteral("fd UnInhibit %1").arg(cookie); }

private:
    QStringList& m_calls;
    bool m_broken;
    uint m_cookie = 0;
};

// org.gnome.SessionManager's inhibitions.
class GnomeSessionManager : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.gnome.SessionManager")

public:
    explicit GnomeSessionManager(QStringList& calls)
        : m_calls(calls)
    {
    }

public slots:
    // The unnamed second argument is not logged, but it has to stay: it is part of the signature
    // callers use.
    uint Inhibit(const QString& appId, uint, const QString& reason, uint flags)
    {
        m_calls << QStringLiteral("gnome Inhibit %1 (%2) flags %3 -> %4").arg(appId, reason).arg(flags).arg(++m_cookie);
        return m_cookie;
    }
    // D-Bus member names are case-sensitive, and GNOME's has a small "i" where the freedesktop one
    // has a capital. Renaming the slot would make the call fail.
    void Uninhibit(uint cookie) { m_calls << QStringLiteral("gnome Uninhibit %1").arg(cookie); }

private:
    QStringList& m_calls;
    uint m_cookie = 0;
};

// A request the portal hands out: closing it ends the inhibition.
class PortalRequest : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Request")

public:
    // The number is the one logged when the request was made, so a Close line can be matched to
    // its Inhibit line. The parent deletes the object.
    PortalRequest(QStringList& calls, int number, QObject* parent)
        : QObject(parent)
        , m_calls(calls)
        , m_number(number)
    {
    }

public slots:
    // Only records. The object stays registered until the portal goes, so a second Close would be
    // logged as well.
    void Close() { m_calls << QStringLiteral("portal Close %1").arg(m_number); }

private:
    QStringList& m_calls;
    int m_number;
};

// org.freedesktop.portal.Inhibit of the desktop portal.
class Portal : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Inhibit")

public:
    explicit Portal(QStringList& calls)
        : m_calls(calls)
    {
    }

public slots:
    // Answers with an object path instead of a cookie; the caller ends the inhibition by calling
    // Close on that object.
    QDBusObjectPath Inhibit(const QString&, uint flags, const QVariantMap& options)
    {
        // Numbering the path gives each request an object of its own: the second is
        // ".../orvanne/2", and its Close logs "portal Close 2".
        const QString path = QStringLiteral("/org/freedesktop/portal/desktop/request/orvanne/%1").arg(++m_requests);
        // Registered before the path is returned, so a Close sent as soon as the answer arrives
        // finds its object.
        QDBusConnection(kDesktopBus).registerObject(path, new PortalRequest(m_calls, m_requests, this), QDBusConnection::ExportAllSlots);
        // A missing "reason" yields an empty string here, which would show as "()" in the log.
        m_calls << QStringLiteral("portal Inhibit (%1) flags %2 -> %3").arg(options.value("reason").toString()).arg(flags).arg(m_requests);
        return QDBusObjectPath(path);
    }

private:
    QStringList& m_calls;
    int m_requests = 0;
};

// What the stand-ins heard, handed to whoever asks over the bus: asked on the player's own
// connection, the answer includes everything the player sent before asking.
class Recorder : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.orvanne.test.Recorder")

public:
    // The one list all the fakes write to by reference, which keeps calls to different services in
    // a single order.
    QStringList calls;

public slots:
    QStringList Calls() const { return calls; }
};

// The desktop's side of the bus: the services asked for, on a connection of its own.
class Desktop {
public:
    // The words understood are "fd", "fd broken", "gnome" and "portal". Others, such as
    // "sandboxed", are ignored here and left to the test. All the fakes are built each time, but
    // only those asked for are put on the bus.
    explicit Desktop(const QStringList& services)
        : m_bus(QDBusConnection::connectToBus(QDBusConnection::SessionBus, kDesktopBus))
        , m_freeDesktop(m_recorder.calls, services.contains("fd broken"))
        , m_gnome(m_recorder.calls)
        , m_portal(m_recorder.calls)
    {
        // No service name is claimed for the recorder; it is reached through the connection's
        // unique name.
        m_bus.registerObject("/recorder", &m_recorder, QDBusConnection::ExportAllSlots);
        if (services.contains("fd") || services.contains("fd broken"))
            offer("org.freedesktop.ScreenSaver", "/org/freedesktop/ScreenSaver", &m_freeDesktop);
        if (services.contains("gnome"))
            offer("org.gnome.SessionManager", "/org/gnome/SessionManager", &m_gnome);
        if (services.contains("portal"))
            offer("org.freedesktop.portal.Desktop", "/org/freedesktop/portal/desktop", &m_portal);
    }
    // Gives the names back so that the next row's Desktop can claim them. Dropping the
    // connection's name matters too, since connectToBus returns the existing connection when the
    // name is still known.
    ~Desktop()
    {
        for (const QString& name : m_names)
            m_bus.unregisterService(name);
        QDBusConnection::disconnectFromBus(kDesktopBus);
    }

    // To be checked before any press: false if the bus was not reached or one of the services
    // asked for could not be offered.
    bool ready() const { return m_bus.isConnected() && m_offered; }
    const QStringList& calls() const { return m_recorder.calls; }

    // The calls heard, asked for on the player's connection after all it has sent. The
    // answers to those calls come before this one's, and the player has read them on return.
    std::optional<QStringList> callsAfterThePlayers()
    {
        // D-Bus keeps the order of messages between two connections, so this call is handled after
        // everything the player sent earlier on the session connection.
        const QDBusMessage ask = QDBusMessage::createMethodCall(m_bus.baseService(), "/recorder", "org.orvanne.test.Recorder", "Calls");
        // Asynchronous because the slot that answers runs on this same thread; a blocking call
        // would hold up its own reply.
        QDBusPendingCall pending = QDBusConnection::sessionBus().asyncCall(ask);
        // A timeout or an error gives nullopt, which stays distinct from an empty list, meaning
        // that nothing was called.
        if (!waitFor([&] { return pending.isFinished(); }) || pending.isError())
            return std::nullopt;
        QCoreApplication::processEvents();
        return pending.reply().arguments().value(0).toStringList();
    }

private:
    // The object is registered before the name, so whoever sees the name appear finds the object
    // in place. One failure keeps m_offered false for good, and later offers then skip their
    // registration.
    void offer(const QString& name, const QString& path, QObject* object)
    {
        m_offered = m_offered && m_bus.registerObject(path, object, QDBusConnection::ExportAllSlots) && m_bus.registerService(name);
        m_names << name;
    }

    QDBusConnection m_bus;
    // Declared before the fakes because they bind to its list when constructed; being destroyed in
    // reverse order, they also go before it.
    Recorder m_recorder;
    FreeDesktopSaver m_freeDesktop;
    GnomeSessionManager m_gnome;
    Portal m_portal;
    QStringList m_names;
    bool m_offered = true;
};

// Standard error, written to a file while it lives.
class StderrCapture {
public:
    // Works on the file descriptor, so it catches output from any code in the process, not just
    // text written through one stream.
    StderrCapture()
    {
        m_file.open();
        // Pushes out text buffered earlier, so that it goes to the old destination and not into
        // the file.
        std::fflush(stderr);
        m_saved = ::dup(STDERR_FILENO);
        ::dup2(m_file.handle(), STDERR_FILENO);
    }
    // Puts standard error back even when a failed check leaves the test early.
    ~StderrCapture() { restore(); }

    // Ends the capture: anything written afterwards goes to the real standard error.
    QStringList lines()
    {
        restore();
        // The duplicated descriptor shares its offset with the file, which therefore stands at the
        // end of what was written.
        m_file.seek(0);
        return QString::fromLocal8Bit(m_file.readAll()).split('\n', Qt::SkipEmptyParts);
    }

private:
    void restore()
    {
        // Makes a second call harmless, as when lines() has run and the destructor follows.
        if (m_saved < 0)
            return;
        // Text still buffered belongs to the capture, so it is flushed while the descriptor still
        // points to the file.
        std::fflush(stderr);
        ::dup2(m_saved, STDERR_FILENO);
        ::close(m_saved);
        m_saved = -1;
    }

    QTemporaryFile m_file;
    int m_saved = -1;
};

// Each test builds its Desktop before the first press; cleanup() takes it down after the player.
class tst_PlayerScreenSaver : public ProgramTest {
    Q_OBJECT

    std::unique_ptr<Desktop> desktop;

    void act(const QString& action)
    {
        TMediaPlayer* mp = Form1->MediaPlayer1;
        static const QHash<QString, TMediaPlayer::TMPBtnType> buttons{
            {"play", TMediaPlayer::btPlay}, {"pause", TMediaPlayer::btPause}, {"stop", TMediaPlayer::btStop},
            {"step", TMediaPlayer::btStep}, {"next", TMediaPlayer::btNext}};
        if (action.startsWith("choose ")) {
            // "choose " is seven characters long, so "choose video.avi" leaves "video.avi".
            QVERIFY(open(fixture(action.mid(7))));
        } else if (action == "end") {
            QTRY_COMPARE_WITH_TIMEOUT(mp->Mode(), TMediaPlayer::mpStopped, 15000);
            // Reaching the stopped mode is not enough, since a Stop would do that too; the
            // position shows that the media ran out.
            QCOMPARE(mp->Position(), mp->Length());
        } else if (action == "close") {
            QTest::mouseClick(Form1->SpeedButton2, Qt::LeftButton);
            QTRY_VERIFY(!Form1->isVisible());
        } else {
            QVERIFY2(buttons.contains(action), qPrintable(action));
            // Read before the click, as the mode may change while the click is being handled.
            const TMediaPlayer::TMPModes before = mp->Mode();
            clickBar(buttons.value(action));
            // A press counts as done when the mode differs from before, so a row must not press a
            // button that leaves it the same. "next" is exempt and is not waited for. Pause
            // toggles: pressed twice, it pauses and then resumes.
            QTRY_VERIFY2(mp->Mode() != before || action == "next", qPrintable(action));
        }
    }

    // Acts, then waits until the desktop has answered all the player asked meanwhile.
    void actAndSettle(const QString& action)
    {
        act(action);
        // After a failed action there is no point in waiting for the bus, and the first failure
        // stays the one reported.
        if (!QTest::currentTestFailed())
            QVERIFY(desktop->callsAfterThePlayers());
    }

    // Inhibitions one at a time: each asked for is ended by the next call, with its cookie.
    static bool oneAtATime(const QStringList& calls)
    {
        // Even places must hold an Inhibit with a cookie, odd places the UnInhibit of that same
        // cookie. "Inhibit -> 1, UnInhibit 1, Inhibit -> 2" passes, since the last may still be
        // held; callers that want it ended also check for an even count. An empty list passes, and
        // a refusal line does not match.
        static const QRegularExpression asked("^fd Inhibit .* -> (\\d+)$");
        for (qsizetype i = 0; i < calls.size(); ++i) {
            const QRegularExpressionMatch inhibit = asked.match(calls[i]);
            if (i % 2 == 0 && !inhibit.hasMatch())
                return false;
            if (i % 2 == 0 && i + 1 < calls.size() && calls[i + 1] != "fd UnInhibit " + inhibit.captured(1))
                return false;
        }
        return true;
    }

    // Every inhibition asked for has been ended, once the program is gone.
    static bool everyInhibitionEnded(const QStringList& calls)
    {
        // Compares totals, not pairs. The leading space keeps " Inhibit " from matching "fd
        // UnInhibit 1". A refused call would count as asked for, so this suits only services that
        // grant.
        return calls.filter(" Inhibit ").size() == calls.filter(QRegularExpression(" (UnInhibit|Uninhibit|Close) ")).size();
    }

private slots:
    void initTestCase()
    {
        ProgramTest::initTestCase();
        // The fakes claim the real service names, which a running desktop would already own.
        QVERIFY2(QDBusConnection::sessionBus().isConnected(), "this test runs on a private bus: dbus-run-session -- tst_player_screensaver");
    }

    void cleanup()
    {
        // heardByTheDesktop() destroys the program itself, so it may already be gone. Otherwise it
        // goes before the desktop, so that its last release still reaches a service.
        if (program)
            ProgramTest::cleanup();
        desktop.reset();
    }

    // What the services hear, in order, as the bar is pressed. The "sandboxed" row adds an
    // inhibitor that takes the player to be in a Flatpak sandbox; the window's own finds
    // none of the services it asks outside one.
    void heardByTheDesktop_data()
    {
        QTest::addColumn<QStringList>("services");
        QTest::addColumn<QStringList>("actions");
        QTest::addColumn<QStringList>("heard");
        // Templates for the expected lines; arg() returns a new string, so each can be filled with
        // several cookies.
        const QString in = "fd Inhibit Orvanne Multimedia Player (Playing a video) -> %1";
        const QString out = "fd UnInhibit %1";
        const QStringList fd{"fd"};
        QTest::newRow("nothing open") << fd << QStringList{} << QStringList{};
        QTest::newRow("video: opened, not played") << fd << QStringList{"choose video.avi"} << QStringList{};
        QTest::newRow("video: play") << fd << QStringList{"choose video.avi", "play"} << QStringList{in.arg(1)};
        QTest::newRow("video: play, pause") << fd << QStringList{"choose video.avi", "play", "pause"}
                                            << QStringList{in.arg(1), out.arg(1)};
        // The second "pause" resumes, which asks afresh and gets cookie 2 instead of reusing 1.
        QTest::newRow("video: play, pause, resume") << fd << QStringList{"choose video.avi", "play", "pause", "pause"}
                                                    << QStringList{in.arg(1), out.arg(1), in.arg(2)};
        QTest::newRow("video: play, pause, play, stop") << fd << QStringList{"choose video.avi", "play", "pause", "play", "stop"}
                                                        << QStringList{in.arg(1), out.arg(1), in.arg(2), out.arg(2)};
        QTest::newRow("video: play, stop") << fd << QStringList{"choose video.avi", "play", "stop"}
                                           << QStringList{in.arg(1), out.arg(1)};
        QTest::newRow("video: play to the end") << fd << QStringList{"choose video.avi", "play", "end"}
                                                << QStringList{in.arg(1), out.arg(1)};
        QTest::newRow("video: play to the end, play again") << fd << QStringList{"choose video.avi", "play", "end", "play"}
                                                            << QStringList{in.arg(1), out.arg(1), in.arg(2)};
        QTest::newRow("video: play, next") << fd << QStringList{"choose video.avi", "play", "next"}
                                           << QStringList{in.arg(1), out.arg(1)};
        QTest::newRow("video: play, step") << fd << QStringList{"choose video.avi", "play", "step"}
                                           << QStringList{in.arg(1), out.arg(1)};
        QTest::newRow("video: play, close the window") << fd << QStringList{"choose video.avi", "play", "close"}
                                                       << QStringList{in.arg(1), out.arg(1)};
        // Opening another file ends the first inhibition without a Stop. The second is still held
        // when the actions end, so the list stops at three lines and its release is checked once
        // the program is gone.
        QTest::newRow("video: play, open another, play")
            << fd << QStringList{"choose video.avi", "play", "choose video-audio.avi", "play"}
            << QStringList{in.arg(1), out.arg(1), in.arg(2)};
        // Playing a sound asks for nothing, so the list ends with the release of the video's
        // inhibition.
        QTest::newRow("video: play, open a sound, play") << fd << QStringList{"choose video.avi", "play", "choose tone.wav", "play"}
                                                         << QStringList{in.arg(1), out.arg(1)};
        QTest::newRow("video with sound: play, pause") << fd << QStringList{"choose video-audio.avi", "play", "pause"}
                                                       << QStringList{in.arg(1), out.arg(1)};
        QTest::newRow("sound: play, pause, play to the end") << fd << QStringList{"choose tone.wav", "play", "pause", "pause", "end"}
                                                             << QStringList{};
        QTest::newRow("MIDI: play") << fd << QStringList{"choose tune.mid", "play"} << QStringList{};
        QTest::newRow("GNOME only: play, pause")
            << QStringList{"gnome"} << QStringList{"choose video.avi", "play", "pause"}
            << QStringList{"gnome Inhibit org.example.OrvannePlayer (Playing a video) flags 8 -> 1", "gnome Uninhibit 1"};
        // With both on offer only GNOME's is asked; an "fd" line as well would fail the
        // comparison.
        QTest::newRow("GNOME and freedesktop: GNOME's")
            << QStringList{"gnome", "fd"} << QStringList{"choose video.avi", "play", "pause"}
            << QStringList{"gnome Inhibit org.example.OrvannePlayer (Playing a video) flags 8 -> 1", "gnome Uninhibit 1"};
        QTest::newRow("sandboxed: the portal")
            << QStringList{"portal", "sandboxed"} << QStringList{"choose video.avi", "play", "pause", "play", "stop"}
            << QStringList{"portal Inhibit (Playing a video) flags 8 -> 1", "portal Close 1",
                           "portal Inhibit (Playing a video) flags 8 -> 2", "portal Close 2"};
    }
    void heardByTheDesktop()
    {
        QFETCH(QStringList, services);
        QFETCH(QStringList, actions);
        QFETCH(QStringList, heard);
        desktop = std::make_unique<Desktop>(services);
        QVERIFY(desktop->ready());
        // Created before the actions so that it is there for the first press.
        if (services.contains("sandboxed"))
            new ScreenSaverInhibitor(Form1->MediaPlayer1->transport(), Form1, true);
        for (const QString& action : actions) {
            actAndSettle(action);
            // A failed check inside the helper does not leave this function, so the loop has to
            // stop here.
            if (QTest::currentTestFailed())
                return;
        }
        // Waits for the expected list to arrive; the next comparison then shows that the player
        // had sent nothing beyond it.
        QTRY_COMPARE(desktop->calls(), heard);
        QCOMPARE(desktop->callsAfterThePlayers(), heard);
        // The program's end lets go of what it held.
        QCOMPARE(program->errors.take(), QStringList());
        // Destroyed while the desktop still listens, so that releases made on the way out are
        // recorded.
        program.reset();
        QTRY_VERIFY2(everyInhibitionEnded(desktop->calls()), qPrintable(desktop->calls().join(", ")));
        const auto after = desktop->callsAfterThePlayers();
        QVERIFY(after);
        // Ending the program may only add lines at the end. When another video was left playing,
        // the three expected lines stay and "fd UnInhibit 2" follows.
        QCOMPARE(after->mid(0, heard.size()), heard);
    }

    // Presses that come before the desktop has answered: still one inhibition at a time,
    // and none held once playing ends.
    void quickPresses_data()
    {
        // No expected calls are listed: only the pairing and the even count are checked, not how
        // many inhibitions a row makes.
        QTest::addColumn<QStringList>("actions");
        QTest::newRow("play, pause") << QStringList{"play", "pause"};
        QTest::newRow("play, pause, resume, stop") << QStringList{"play", "pause", "pause", "stop"};
        QTest::newRow("play, pause, resume, stop, play, pause") << QStringList{"play", "pause", "pause", "stop", "play", "pause"};
        QTest::newRow("play, step, play, next") << QStringList{"play", "step", "play", "next"};
        QTest::newRow("play, close") << QStringList{"play", "close"};
    }
    void quickPresses()
    {
        QFETCH(QStringList, actions);
        desktop = std::make_unique<Desktop>(QStringList{"fd"});
        QVERIFY(desktop->ready());
        // Uses act() and not actAndSettle(), since waiting for the desktop between presses would
        // remove the overlap under test.
        act("choose video.avi");
        for (const QString& action : actions) {
            act(action);
            if (QTest::currentTestFailed())
                return;
        }
        // Requires at least one inhibition. An even count can also occur halfway, with two of four
        // calls in, so the list is fetched again behind all that the player sent and checked once
        // more.
        QTRY_VERIFY(!desktop->calls().isEmpty() && desktop->calls().size() % 2 == 0);
        const auto heard = desktop->callsAfterThePlayers();
        QVERIFY(heard);
        QVERIFY2(oneAtATime(*heard) && heard->size() % 2 == 0, qPrintable(heard->join(", ")));
    }

    // A service that refuses: one line on standard error for each refusal, no error box,
    // and the player plays on; it is asked again at the next Play.
    void refusalIsOneLine()
    {
        desktop = std::make_unique<Desktop>(QStringList{"fd broken"});
        QVERIFY(desktop->ready());
        // Started before the file is opened, so the whole exchange falls within the capture.
        StderrCapture err;
        act("choose video.avi");
        act("play");
        QTRY_COMPARE(desktop->calls(), QStringList{"fd Inhibit refused"});
        QCOMPARE(desktop->callsAfterThePlayers(), QStringList{"fd Inhibit refused"});
        QCOMPARE(Form1->MediaPlayer1->Mode(), TMediaPlayer::mpPlaying);
        // Pausing and resuming starts playback again, which must bring a second request and a
        // second refusal.
        act("pause");
        act("pause");
        QTRY_COMPARE(desktop->calls(), QStringList({"fd Inhibit refused", "fd Inhibit refused"}));
        act("stop");
        // No cookie was ever granted, so stopping must not send a release: the count stays at two.
        QCOMPARE(desktop->callsAfterThePlayers()->size(), 2);
        const QStringList lines = err.lines();
        // "not now" is the text of the fake's error reply, so this also checks that the service's
        // own message is passed on.
        const QString refused = QCoreApplication::applicationName() + ": keeping the screen awake: org.freedesktop.ScreenSaver.Inhibit failed (not now)";
        // The filter leaves out other output on standard error; two refusals must give exactly two
        // such lines.
        QCOMPARE(lines.filter("screen awake"), QStringList({refused, refused}));
    }
};

// The moc include comes after the classes because the code generated for Q_OBJECT classes declared
// in a source file needs their full definitions.
ORVANNE_TEST_MAIN(tst_PlayerScreenSaver)
#include "tst_screensaver.moc"
