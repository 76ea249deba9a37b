// The player on the desktop's session bus as MPRIS 2 clients see it: playerctl reads its
// status, metadata and position and calls every method; a second connection of the test's
// own reads the properties and hears PropertiesChanged and Seeked, as a panel does. The
// bus is the test's own (dbus-run-session).

#include "PlayerTest.h"

#include "MediaSession.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusPendingReply>
#include <QDir>
#include <QProcess>
#include <QUrl>

#include <optional>

using namespace player_test;

namespace {

using Btn = TMediaPlayer::TMPBtnType;

// The prefix org.mpris.MediaPlayer2. is what playerctl leaves off, so this service is "orvanne" in
// its arguments and in its --list-all output.
const QString kService = QStringLiteral("org.mpris.MediaPlayer2.orvanne");
const QString kPath = QStringLiteral("/org/mpris/MediaPlayer2");
const QString kRoot = QStringLiteral("org.mpris.MediaPlayer2");
const QString kPlayer = QStringLiteral("org.mpris.MediaPlayer2.Player");
const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");

// What one playerctl run gave. With finished false the run timed out and the other fields keep
// their defaults; exitCode is also -1 when the process crashed, so a check for 0 covers both.
struct Run {
    bool finished = false;
    int exitCode = -1;
    QString out;
    QString err;
};

// playerctl on the test's bus, the event loop answering it meanwhile.
Run playerctl(const QStringList& arguments, const QString& player = QStringLiteral("orvanne"))
{
    QProcess process;
    process.start(QStringLiteral("playerctl"),
                  (player.isEmpty() ? QStringList{} : QStringList{QStringLiteral("--player=") + player}) + arguments);
    Run run;
    // The player lives in this very process, so a blocking waitForFinished would deadlock:
    // playerctl would wait for replies that only this event loop can send.
    run.finished = waitFor([&] { return process.state() == QProcess::NotRunning; }, 20000);
    if (!run.finished) {
        // A run past 20 seconds is killed and reaped here, so that no child outlives its QProcess;
        // the caller gets finished false and empty output.
        process.kill();
        process.waitForFinished();
        return run;
    }
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    // The newline that ends the output is trimmed, which lets callers compare with plain words
    // such as "Playing".
    run.out = QString::fromUtf8(process.readAllStandardOutput()).trimmed();
    run.err = QString::fromUtf8(process.readAllStandardError()).trimmed();
    return run;
}

// A map nested in a D-Bus variant arrives as a QDBusArgument still to be demarshalled, on which
// toMap() would give an empty map. One that is already a QVariantMap takes the second way.
QVariantMap toMap(const QVariant& value)
{
    if (value.canConvert<QDBusArgument>())
        return qdbus_cast<QVariantMap>(value.value<QDBusArgument>());
    return value.toMap();
}

// The MPRIS word for a mode. MPRIS has three, so every mode other than playing and paused,
// mpNotReady included, reads as "Stopped".
QString statusOf(TMediaPlayer::TMPModes mode)
{
    switch (mode) {
    case TMediaPlayer::mpPlaying: return QStringLiteral("Playing");
    case TMediaPlayer::mpPaused: return QStringLiteral("Paused");
    default: return QStringLiteral("Stopped");
    }
}

} // namespace

// A client of the bus besides playerctl: a connection of its own, which hears the player's
// signals and reads its properties without blocking the loop that answers them.
class BusClient : public QObject {
    Q_OBJECT

public:
    // A connection under its own name is separate from sessionBus(). The name "client" must be
    // free, since connectToBus hands back an existing connection of that name; that is why
    // cleanup() drops one client before init() makes the next.
    BusClient()
        : m_bus(QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("client")))
    {
        // The empty service name accepts the signal from any sender on this path, so the
        // subscription can be made before the player is on the bus. The slot's parameter types
        // must match the signal's signature, or nothing is delivered.
        m_bus.connect(QString(), kPath, kProperties, QStringLiteral("PropertiesChanged"), this,
                      SLOT(onPropertiesChanged(QString, QVariantMap, QStringList)));
        m_bus.connect(QString(), kPath, kPlayer, QStringLiteral("Seeked"), this, SLOT(onSeeked(qlonglong)));
    }
    // This only takes the name away from Qt's table; the connection itself closes when m_bus, the
    // last reference, goes.
    ~BusClient() override { QDBusConnection::disconnectFromBus(QStringLiteral("client")); }

    QDBusConnection& bus() { return m_bus; }

    // Calls a method at kPath and spins the event loop until the answer comes. nullopt means no
    // answer within 20 seconds; an error reply is returned like any other, so callers that care
    // must look at its type().
    std::optional<QDBusMessage> call(const QString& service, const QString& interface, const QString& method,
                                     const QVariantList& arguments = {})
    {
        QDBusMessage message = QDBusMessage::createMethodCall(service, kPath, interface, method);
        message.setArguments(arguments);
        QDBusPendingCall pending = m_bus.asyncCall(message);
        if (!waitFor([&] { return pending.isFinished(); }, 20000))
            return std::nullopt;
        return pending.reply();
    }

    // Every property of an interface, as GetAll gives them; empty on failure.
    QVariantMap properties(const QString& interface, const QString& service = kService)
    {
        // The interface asked about travels as GetAll's argument, while the call itself goes to
        // the Properties interface.
        const auto reply = call(service, kProperties, QStringLiteral("GetAll"), {interface});
        if (!reply || reply->type() != QDBusMessage::ReplyMessage || reply->arguments().isEmpty())
            return {};
        return toMap(reply->arguments().first());
    }

    // Starts as a copy of what init() reads, then each signal overwrites the keys it names. A
    // property that changes without being announced therefore keeps its old value here, and
    // busAgreesWithBar() sees the difference.
    QVariantMap announced;     // the latest value of each Player property PropertiesChanged named
    QList<qlonglong> seeked;   // Seeked's positions, in order

private slots:
    void onPropertiesChanged(const QString& interface, const QVariantMap& changed, const QStringList&)
    {
        // PropertiesChanged is one signal shared by all interfaces of the object, so changes to
        // the root interface are kept out of the Player's values.
        if (interface != kPlayer)
            return;
        // Metadata is the one value that is itself a map, so it is unpacked now and can be read
        // later with toMap(). The rest are stored as they come.
        for (auto it = changed.begin(); it != changed.end(); ++it)
            announced.insert(it.key(), it.key() == QLatin1String("Metadata") ? QVariant(toMap(it.value())) : it.value());
    }
    void onSeeked(qlonglong position) { seeked.append(position); }

private:
    QDBusConnection m_bus;
};

// Each test gets a fresh BusClient and a fresh program. Test rows are written as short action
// strings which act() carries out through the bar, through playerctl or by a direct call, and
// busAgreesWithBar() then compares the two sides.
class tst_PlayerSession : public ProgramTest {
    Q_OBJECT

    std::unique_ptr<BusClient> client;

    // What the bar enables, as the bus should say it.
    static QVariantMap barSays()
    {
        // The expected values are worked out from the control itself, not from the session object,
        // so the two sides of the comparison stay independent. CanSeek holds when Next or Prev is
        // enabled and media is open.
        const TMediaPlayer* mp = Form1->MediaPlayer1;
        // A button counts only when the whole control is enabled too; its flag alone is not
        // enough.
        const auto on = [mp](Btn b) { return QVariant(mp->isEnabled() && mp->EnabledButtons().testFlag(b)); };
        // MPRIS keeps CanPlay while playing, where the bar's Pause stands for its Play.
        return {{QStringLiteral("PlaybackStatus"), statusOf(mp->Mode())},
                {QStringLiteral("CanPlay"), QVariant(on(TMediaPlayer::btPlay).toBool() || on(TMediaPlayer::btPause).toBool())},
                {QStringLiteral("CanPause"), on(TMediaPlayer::btPause)},
                {QStringLiteral("CanGoNext"), on(TMediaPlayer::btNext)},
                {QStringLiteral("CanGoPrevious"), on(TMediaPlayer::btPrev)},
                {QStringLiteral("CanSeek"), QVariant(mp->EnabledButtons().testAnyFlags(TMediaPlayer::btNext | TMediaPlayer::btPrev)
                                                     && mp->Mode() != TMediaPlayer::mpNotReady)}};
    }

    // The bus, read and heard, says what the bar shows: the properties read now, the last
    // value each was announced with, and playerctl's status.
    bool busAgreesWithBar()
    {
        // The bar is sampled first, and the reads after it run the event loop, so media may move
        // on in between. A single false can be just such a moment, which is why callers poll this
        // after an action.
        const QVariantMap bar = barSays();
        const QVariantMap read = client->properties(kPlayer);
        bool agree = true;
        for (auto it = bar.begin(); it != bar.end(); ++it) {
            // Both ways a client can learn a value must match: the fresh GetAll and the last
            // announcement. A correct property that was never signalled fails here.
            if (read.value(it.key()) != it.value() || client->announced.value(it.key()) != it.value()) {
                // Printed at each failed try, so a test that passes in the end may still leave a
                // few of these lines while a signal is on its way.
                qWarning() << it.key() << "bar" << it.value() << "read" << read.value(it.key()) << "announced"
                           << client->announced.value(it.key());
                agree = false;
            }
        }
        // CanControl is expected to be true in any state, so it has no entry in barSays().
        // playerctl is started only when the rest agrees, which spares a process on tries that
        // have already failed.
        return agree && read.value(QStringLiteral("CanControl")) == QVariant(true)
            && playerctl({QStringLiteral("status")}).out == bar.value(QStringLiteral("PlaybackStatus")).toString();
    }

    // Carries out one action: "choose FILE" opens a fixture, "end" waits for the media to run out,
    // "bar NAME" clicks a button, "call METHOD [NUMBER]" goes straight to the bus, and anything
    // else is a playerctl command line. A failed check returns from here only, so the calling test
    // has to ask currentTestFailed() to stop as well.
    void act(const QString& action)
    {
        TMediaPlayer* mp = Form1->MediaPlayer1;
        if (action.startsWith(QLatin1String("choose "))) {
            QVERIFY(open(fixture(action.mid(7))));
        } else if (action == QLatin1String("end")) {
            // Waits for the media to finish by itself. The position equal to the length tells this
            // from a stop on the way.
            QTRY_COMPARE_WITH_TIMEOUT(mp->Mode(), TMediaPlayer::mpStopped, 15000);
            QCOMPARE(mp->Position(), mp->Length());
        } else if (action.startsWith(QLatin1String("bar "))) {
            static const QHash<QString, Btn> buttons{{"play", TMediaPlayer::btPlay}, {"pause", TMediaPlayer::btPause},
                                                     {"stop", TMediaPlayer::btStop}, {"next", TMediaPlayer::btNext},
                                                     {"prev", TMediaPlayer::btPrev}, {"step", TMediaPlayer::btStep}};
            // value() on an unknown name would give a default button and click the wrong one
            // without a word, so a misspelt row fails here instead.
            QVERIFY(buttons.contains(action.mid(4)));
            clickBar(buttons.value(action.mid(4)));
        } else if (action.startsWith(QLatin1String("call "))) {
            // Past playerctl, which calls no method the player says it cannot do.
            const QStringList words = action.split(QLatin1Char(' '));
            QVariantList arguments;
            // The number goes out as a 64-bit integer because D-Bus matches argument types
            // exactly: "call Seek 1000000" sends Seek one such value, a second in microseconds.
            if (words.size() > 2)
                arguments << QVariant(words[2].toLongLong());
            const auto reply = client->call(kService, kPlayer, words[1], arguments);
            QVERIFY(reply && reply->type() == QDBusMessage::ReplyMessage);
        } else {
            // The action is split at each space, "position 0.25-" becoming two arguments, so no
            // argument can contain a space itself.
            const Run run = playerctl(action.split(QLatin1Char(' ')));
            QVERIFY2(run.finished && run.exitCode == 0, qPrintable(action + ": " + run.err));
        }
    }

private slots:
    void initTestCase()
    {
        // Qt Test finds this slot in place of the base's of the same name, so the base's set-up
        // has to be called by hand. init() and cleanup() do the same.
        ProgramTest::initTestCase();
        QVERIFY2(QDBusConnection::sessionBus().isConnected(), "this test runs on a private bus: dbus-run-session -- tst_player_session");
    }

    void init()
    {
        // The client listens before the program starts, so no early signal is missed. Only when
        // the service name is registered can the first properties be read.
        client = std::make_unique<BusClient>();
        QVERIFY(client->bus().isConnected());
        ProgramTest::init();
        QTRY_VERIFY(QDBusConnection::sessionBus().interface()->isServiceRegistered(kService));
        // Signals tell changes only: a client starts from what it reads.
        client->announced = client->properties(kPlayer);
        QVERIFY(!client->announced.isEmpty());
    }

    void cleanup()
    {
        // The reverse of init(): the program goes first, while its listener is still there, and
        // the reset frees the connection name for the next test.
        ProgramTest::cleanup();
        client.reset();
    }

    // Who the player is, as the launcher entry says.
    void identity_data()
    {
        QTest::addColumn<QString>("property");
        QTest::addColumn<QVariant>("expected");
        QTest::newRow("Identity") << "Identity" << QVariant(QStringLiteral("Orvanne Multimedia Player"));
        QTest::newRow("DesktopEntry") << "DesktopEntry" << QVariant(QStringLiteral("org.example.OrvannePlayer"));
        QTest::newRow("CanQuit") << "CanQuit" << QVariant(true);
        QTest::newRow("CanRaise") << "CanRaise" << QVariant(true);
        QTest::newRow("HasTrackList") << "HasTrackList" << QVariant(false);
        QTest::newRow("SupportedUriSchemes") << "SupportedUriSchemes" << QVariant(QStringList{"file"});
    }
    void identity()
    {
        QFETCH(QString, property);
        QFETCH(QVariant, expected);
        const QVariantMap root = client->properties(kRoot);
        QCOMPARE(root.value(property), expected);
        // The empty player name leaves out --player, so all players are listed, one to a line.
        // Splitting into lines asks for the exact name; "orvanne.instance" with a number after it
        // would not do.
        QVERIFY(playerctl({"--list-all"}, QString()).out.split('\n').contains("orvanne"));
    }

    // The types the launcher registers the player for, all of them.
    void supportedMimeTypes()
    {
        QFile launcher(QStringLiteral(ORVANNE_LAUNCHER));
        QVERIFY(launcher.open(QIODevice::ReadOnly));
        QStringList types;
        // The nine characters of "MimeType=" are cut off and the rest is split at semicolons. The
        // list may end in one, so empty parts are skipped: "MimeType=a/b;c/d;" gives a/b and c/d.
        for (const QByteArray& line : launcher.readAll().split('\n'))
            if (line.startsWith("MimeType="))
                types = QString::fromUtf8(line.mid(9)).split(';', Qt::SkipEmptyParts);
        // Without this, a launcher with no MimeType line would give an empty list, and a player
        // that reports no types would pass.
        QVERIFY(types.contains("video/x-msvideo"));
        // Lists are compared in order, so the player must report the types in the launcher's
        // sequence.
        QCOMPARE(client->properties(kRoot).value("SupportedMimeTypes").toStringList(), types);
    }

    // The enabled set and the status follow the bar through a whole session, whether the
    // bar or the bus moves it: read, announced in PropertiesChanged, and in playerctl.
    void followsTheBar_data()
    {
        QTest::addColumn<QStringList>("actions");
        QTest::addColumn<QString>("status");
        QTest::newRow("nothing open") << QStringList{} << "Stopped";
        // The second "bar pause" resumes, as the bar's Pause works both ways; "end" could not be
        // reached from a paused video.
        QTest::newRow("video: open, play, pause, resume, stop, play to the end")
            << QStringList{"choose video.avi", "bar play", "bar pause", "bar pause", "bar stop", "bar play", "end"} << "Stopped";
        QTest::newRow("video by the bus: play, pause, play-pause, stop")
            << QStringList{"choose video.avi", "play", "pause", "play-pause", "stop"} << "Stopped";
        QTest::newRow("sound: open, play, pause, play to the end")
            << QStringList{"choose tone.wav", "bar play", "pause", "play", "end"} << "Stopped";
        QTest::newRow("sound: next, previous, play, bar stop")
            << QStringList{"choose tone.wav", "next", "previous", "play-pause", "bar stop"} << "Stopped";
        QTest::newRow("MIDI: play, pause") << QStringList{"choose tune.mid", "play", "bar pause"} << "Paused";
        // Stepping stops the running video on a frame, so the bus has to announce Paused though no
        // Pause was pressed.
        QTest::newRow("video: step while playing") << QStringList{"choose video.avi", "play", "bar step"} << "Paused";
    }
    void followsTheBar()
    {
        QFETCH(QStringList, actions);
        QFETCH(QString, status);
        QVERIFY(busAgreesWithBar());
        for (const QString& action : actions) {
            act(action);
            // act() can only leave itself when a check fails; without this the remaining actions
            // would run on a broken state and bury the first error.
            if (QTest::currentTestFailed())
                return;
            // Polled, because the signal and the change of mode may arrive after the action has
            // returned.
            QTRY_VERIFY2(busAgreesWithBar(), qPrintable(action));
        }
        // A fixed expected word at the end: agreement alone would also hold if the bar and the bus
        // were wrong together.
        QCOMPARE(playerctl({"status"}).out, status);
    }

    // Each method does what the bar's button does, when the bar allows it; nothing when
    // not, and never an error box. Positions in the media's units: frames of the 10 fps
    // video, milliseconds of the tone; the open command leaves a video on its frame 1.
    void methods_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("status");
        QTest::addColumn<int>("position"); // -1: not checked; -2: the length
        QTest::newRow("Play") << "video.avi" << QStringList{} << "play" << "Playing" << -1;
        QTest::newRow("Play at the end starts again") << "video.avi" << QStringList{"next"} << "play" << "Playing" << -1;
        QTest::newRow("Play while nothing is open") << "" << QStringList{} << "call Play" << "Stopped" << 0;
        QTest::newRow("Play while playing") << "tone.wav" << QStringList{"play"} << "call Play" << "Playing" << -1;
        QTest::newRow("Pause") << "video.avi" << QStringList{"play"} << "pause" << "Paused" << -1;
        QTest::newRow("Pause while paused stays paused") << "video.avi" << QStringList{"play", "pause"} << "pause" << "Paused" << -1;
        // Position 1 is the frame the open command left, so a Pause that moved or started anything
        // would show.
        QTest::newRow("Pause while stopped") << "video.avi" << QStringList{} << "call Pause" << "Stopped" << 1;
        QTest::newRow("PlayPause from stopped") << "tone.wav" << QStringList{} << "play-pause" << "Playing" << -1;
        QTest::newRow("PlayPause while playing") << "tone.wav" << QStringList{"play"} << "play-pause" << "Paused" << -1;
        QTest::newRow("PlayPause while paused") << "tone.wav" << QStringList{"play", "pause"} << "play-pause" << "Playing" << -1;
        QTest::newRow("Stop") << "video.avi" << QStringList{"play"} << "stop" << "Stopped" << -1;
        QTest::newRow("Stop while stopped") << "video.avi" << QStringList{} << "call Stop" << "Stopped" << 1;
        QTest::newRow("Next while nothing is open") << "" << QStringList{} << "call Next" << "Stopped" << 0;
        QTest::newRow("Previous while nothing is open") << "" << QStringList{} << "call Previous" << "Stopped" << 0;
        QTest::newRow("Next") << "video.avi" << QStringList{} << "next" << "Stopped" << -2;
        QTest::newRow("Next while playing") << "tone.wav" << QStringList{"play"} << "next" << "Stopped" << -2;
        QTest::newRow("Previous") << "video.avi" << QStringList{"next"} << "previous" << "Stopped" << 0;
        // 1.2 seconds at 10 frames a second is frame 12. In the next row 0.74 seconds is 7.4
        // frames, which rounds to 7.
        QTest::newRow("SetPosition, video: to a frame") << "video.avi" << QStringList{} << "position 1.2" << "Stopped" << 12;
        QTest::newRow("SetPosition, video: rounded to the nearest frame") << "video.avi" << QStringList{} << "position 0.74" << "Stopped" << 7;
        QTest::newRow("SetPosition, sound") << "tone.wav" << QStringList{} << "position 0.5" << "Stopped" << 500;
        // 9 seconds lies beyond the 2.5 second video, and the position must stay on frame 1 rather
        // than be clamped to the end.
        QTest::newRow("SetPosition past the end is ignored") << "video.avi" << QStringList{} << "position 9" << "Stopped" << 1;
        // 0.5 seconds is frame 5 and one second more is ten frames, so 15. The tone below counts
        // milliseconds: 1000 less 250 is 750.
        QTest::newRow("Seek forward") << "video.avi" << QStringList{"position 0.5"} << "position 1+" << "Stopped" << 15;
        QTest::newRow("Seek back") << "tone.wav" << QStringList{"position 1"} << "position 0.25-" << "Stopped" << 750;
        // 1 second less 5 is before the start, which stops at 0; a Seek past the end, in the next
        // row, goes to the last position and also ends the playing.
        QTest::newRow("Seek back past the start") << "video.avi" << QStringList{"position 1"} << "position 5-" << "Stopped" << 0;
        QTest::newRow("Seek past the end is Next") << "video.avi" << QStringList{"play"} << "position 5+" << "Stopped" << -2;
        QTest::newRow("Seek while nothing is open") << "" << QStringList{} << "call Seek 1000000" << "Stopped" << 0;
    }
    void methods()
    {
        QFETCH(QString, file);
        QFETCH(QStringList, before);
        QFETCH(QString, command);
        QFETCH(QString, status);
        QFETCH(int, position);
        TMediaPlayer* mp = Form1->MediaPlayer1;
        if (!file.isEmpty())
            act("choose " + file);
        for (const QString& step : before)
            act(step);
        act(command);
        // The status is asked for twice, from the bus and from the control, so an error in either
        // one shows.
        QCOMPARE(playerctl({"status"}).out, status);
        QCOMPARE(statusOf(mp->Mode()), status);
        // The length is taken from the open media at this point, so the rows need not know it in
        // frames or milliseconds.
        if (position == -2)
            QTRY_COMPARE(mp->Position(), mp->Length());
        else if (position >= 0)
            QTRY_COMPARE(mp->Position(), position);
        QTRY_VERIFY(busAgreesWithBar());
    }

    // A move says where it went: Seeked, in microseconds, and the Position read then.
    // playerctl counts a stopped player at 0, so it is asked only while paused.
    void seekedAfterAMove_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QString>("command");
        QTest::addColumn<qlonglong>("at");
        // The expected value is in microseconds whatever the media counts in: frame 12 at 10
        // frames a second is 1.2 seconds, or 1200000.
        QTest::newRow("SetPosition, video") << "video.avi" << QStringList{} << "position 1.2" << 1200000LL;
        QTest::newRow("SetPosition, video, paused") << "video.avi" << QStringList{"bar play", "bar pause"} << "position 0.3" << 300000LL;
        QTest::newRow("SetPosition, sound, paused") << "tone.wav" << QStringList{"bar play", "bar pause"} << "position 1.25" << 1250000LL;
        QTest::newRow("Seek, sound") << "tone.wav" << QStringList{} << "position 0.5+" << 500000LL;
        // Next goes to the end, so the expected value is the file's whole length: 2.5 seconds for
        // the video and, in the row below, 1.5 for the tone.
        QTest::newRow("Next") << "video.avi" << QStringList{} << "next" << 2500000LL;
        QTest::newRow("bar Next") << "tone.wav" << QStringList{} << "bar next" << 1500000LL;
        // The open leaves the video on frame 1, so Prev really moves it, to 0.
        QTest::newRow("bar Prev") << "video.avi" << QStringList{} << "bar prev" << 0LL;
    }
    void seekedAfterAMove()
    {
        QFETCH(QString, file);
        QFETCH(QStringList, before);
        QFETCH(QString, command);
        QFETCH(qlonglong, at);
        act("choose " + file);
        for (const QString& step : before)
            act(step);
        // What came before has been heard once a call made after it is answered.
        QVERIFY(!client->properties(kPlayer).isEmpty());
        client->seeked.clear();
        act(command);
        // The whole list is compared, so a move announced with a wrong position, or twice by then,
        // does not match.
        QTRY_COMPARE(client->seeked, QList<qlonglong>{at});
        QTRY_COMPARE(client->properties(kPlayer).value("Position").toLongLong(), at);
        if (Form1->MediaPlayer1->Mode() == TMediaPlayer::mpPaused) {
            const QString said = playerctl({"position"}).out;
            // playerctl answers in seconds, so 1250000 microseconds must read as 1.25, give or
            // take a millisecond for its printed decimals.
            QVERIFY2(qAbs(said.toDouble() - at / 1e6) < 1e-3, qPrintable(said));
        }
    }

    // The open file as playerctl reads it; the track id names this open and no other.
    void metadata_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<qlonglong>("length");
        QTest::newRow("video") << "video.avi" << 2500000LL;
        QTest::newRow("sound") << "tone.wav" << 1500000LL;
        QTest::newRow("MIDI") << "tune.mid" << 1500000LL;
    }
    void metadata()
    {
        QFETCH(QString, file);
        QFETCH(qlonglong, length);
        // Four fields joined by a bar sign, so that one playerctl run gives them all and
        // split('|') takes them apart again.
        const QString format = "{{mpris:trackid}}|{{mpris:length}}|{{xesam:url}}|{{xesam:title}}";
        const QVariantMap none = toMap(client->properties(kPlayer).value("Metadata"));
        // With nothing open the map holds the track id alone, set to the NoTrack path that MPRIS
        // reserves for this; no stale title or length may remain.
        QCOMPARE(none.keys(), QStringList{"mpris:trackid"});
        QCOMPARE(none.value("mpris:trackid").value<QDBusObjectPath>().path(), "/org/mpris/MediaPlayer2/TrackList/NoTrack");
        act("choose " + file);
        const QStringList first = playerctl({"metadata", "--format", format}).out.split('|');
        QCOMPARE(first.size(), 4);
        QVERIFY2(first[0].startsWith("'/org/mpris/MediaPlayer2/"), qPrintable(first[0])); // playerctl quotes a path
        QVERIFY(!first[0].contains("NoTrack"));
        // A tenth of a second is allowed either way, which is one frame of the 10 fps video.
        QVERIFY2(qAbs(first[1].toLongLong() - length) <= 100000, qPrintable(first[1]));
        QCOMPARE(first[2], QUrl::fromLocalFile(fixture(file)).toString(QUrl::FullyEncoded));
        QCOMPARE(first[3], file);
        QCOMPARE(client->announced.value("Metadata").toMap().value("xesam:title").toString(), file);
        // The same file again is another track.
        act("choose " + file);
        QTRY_VERIFY(playerctl({"metadata", "mpris:trackid"}).out != first[0]);
    }

    // OpenUri takes a file: URI as the command line takes a file; other schemes are
    // refused in words and nothing is opened or fetched.
    void openUri_data()
    {
        QTest::addColumn<QString>("uri");
        QTest::addColumn<bool>("opens");
        QTest::newRow("file: URI") << QUrl::fromLocalFile(fixture("video.avi")).toString() << true;
        QTest::newRow("file: URI with an escaped name") << QUrl::fromLocalFile(fixture("tone.wav")).toString(QUrl::FullyEncoded) << true;
        QTest::newRow("http:") << "http://127.0.0.1:9/video.avi" << false;
        QTest::newRow("smb:") << "smb://127.0.0.1/share/video.avi" << false;
        QTest::newRow("data:") << "data:video/x-msvideo;base64,UklGRg==" << false;
    }
    void openUri()
    {
        QFETCH(QString, uri);
        QFETCH(bool, opens);
        // The session object is a child of the form, and its signal is watched to prove that a
        // refused URI never gets as far as asking for an open.
        auto* session = Form1->findChild<MediaSession*>();
        QVERIFY(session);
        QSignalSpy asked(session, &MediaSession::openRequested);
        const auto reply = client->call(kService, kPlayer, "OpenUri", {uri});
        QVERIFY(reply);
        if (opens) {
            QCOMPARE(reply->type(), QDBusMessage::ReplyMessage);
            // Polled, since the reply to the call does not promise that the file is already open.
            QTRY_COMPARE(Form1->MediaPlayer1->FileName(), QUrl(uri).toLocalFile());
            QTRY_COMPARE(Form1->MediaPlayer1->Mode(), TMediaPlayer::mpStopped);
            QCOMPARE(Form1->Caption(), "Multimedia Player - " + QUrl(uri).fileName());
            QTRY_VERIFY(busAgreesWithBar());
        } else {
            QCOMPARE(reply->type(), QDBusMessage::ErrorMessage);
            QVERIFY2(reply->errorMessage().startsWith("Only local files"), qPrintable(reply->errorMessage()));
            // The refusal must name the scheme it refused, for instance "http:", so that the user
            // can tell what was wrong.
            QVERIFY(reply->errorMessage().contains(QUrl(uri).scheme() + ":"));
            // The open is asked for inside the call, so none has been once it is answered.
            QCOMPARE(asked.count(), 0);
            QCOMPARE(Form1->MediaPlayer1->Mode(), TMediaPlayer::mpNotReady);
            QVERIFY(Form1->MediaPlayer1->FileName().isEmpty());
        }
    }

    // playerctl's own open, with a path.
    void openWithPlayerctl()
    {
        act("open " + QUrl::fromLocalFile(fixture("tune.mid")).toString());
        QTRY_COMPARE(Form1->MediaPlayer1->FileName(), fixture("tune.mid"));
        QTRY_COMPARE(playerctl({"metadata", "xesam:title"}).out, "tune.mid");
    }

    // Raise brings the window back; Quit closes it as its close box does.
    void raise()
    {
        Form1->showMinimized();
        QTRY_VERIFY(Form1->isMinimized());
        QVERIFY(client->call(kService, kRoot, "Raise"));
        QTRY_VERIFY(!Form1->isMinimized());
        QTRY_VERIFY(Form1->isActiveWindow());
    }
    void quit()
    {
        // The spy is in place before Quit is sent, as the window may close while the call is still
        // waiting for its answer.
        QSignalSpy closed(Form1, &TForm::closed);
        QVERIFY(client->call(kService, kRoot, "Quit"));
        QTRY_COMPARE(closed.count(), 1);
        QVERIFY(!Form1->isVisible());
    }

    // Another player holds the plain name: this one adds its process id.
    void nameTaken()
    {
        // The player runs inside the test's process, so the process id it adds to its name is the
        // test's own.
        const QString ownPid = QString::number(QCoreApplication::applicationPid());
        program.reset();
        // The old program must have let go of the name before the client asks for it, or the
        // registration would not make the client its owner.
        QTRY_VERIFY(!QDBusConnection::sessionBus().interface()->isServiceRegistered(kService));
        QVERIFY(client->bus().registerService(kService));
        program = std::make_unique<Program>();
        QVERIFY(Program::show());
        const QString instance = "orvanne.instance" + ownPid;
        QTRY_VERIFY(playerctl({"--list-all"}, QString()).out.split('\n').contains(instance));
        act("choose video.avi");
        // The instance name is given outright here, because the plain name now belongs to the
        // client, which has no player object to answer with. The "choose" action above works all
        // the same, as it does not use the bus.
        QCOMPARE(playerctl({"status"}, instance).out, "Stopped");
        QCOMPARE(playerctl({"play"}, instance).exitCode, 0);
        QTRY_COMPARE(Form1->MediaPlayer1->Mode(), TMediaPlayer::mpPlaying);
        QVERIFY(client->bus().unregisterService(kService));
    }

    // Without a session bus the player runs as before, and says so in one line.
    void noSessionBus()
    {
        // A separate process is needed: Qt keeps one session bus connection for the life of a
        // process, and this one is already connected.
        QProcess player;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The address names a socket in the temporary folder that nobody is meant to listen on, so
        // the connection fails at once. Only the child's environment is changed.
        env.insert("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + QDir::temp().filePath("orvanne-no-bus-here"));
        player.setProcessEnvironment(env);
        player.start(QStringLiteral(ORVANNE_PLAYER), {fixture("video.avi")});
        QVERIFY(player.waitForStarted());
        QString err;
        // Each read empties the pipe, so the text is gathered in err at every try; the message may
        // arrive in pieces.
        QTRY_VERIFY_WITH_TIMEOUT((err += QString::fromLocal8Bit(player.readAllStandardError())).contains("session bus"), 20000);
        // The message must be a remark and not an exit: the player is still running after it.
        QCOMPARE(player.state(), QProcess::Running);
        player.terminate();
        // Blocking is fine here, unlike with playerctl, since this child waits for nothing from
        // the test's event loop.
        QVERIFY(player.waitForFinished(20000));
        // Over its whole run.
        err += QString::fromLocal8Bit(player.readAllStandardError());
        // Only lines with the program's own prefix are counted, so messages from Qt or the
        // platform do not upset the count of one.
        const QStringList ours = err.split('\n').filter("orvanne-player:");
        QCOMPARE(ours.size(), 1);
        QVERIFY2(ours[0].startsWith("orvanne-player: no session bus"), qPrintable(ours[0]));
    }
};

ORVANNE_TEST_MAIN(tst_PlayerSession)
#include "tst_session.moc"
