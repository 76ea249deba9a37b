// The player window's place on a real X display, the program started as a user starts it:
// `orvanne-player [FILE]`. Its frame stands where the form data places it whatever the
// start-up open does: nothing to open, a file whose open fits the window round it, a file
// whose open fails. Run once under openbox (a window manager that frames the window and
// honours its position) and once on a display with no window manager, each a session the
// x-session.sh fixture started (ORVANNE_X_SESSION names its folder).

#include "Fixtures.h"
#include "FormRows.h"
#include "HoldsStill.h"
#include "Poll.h"
#include "XWindows.h"

#include <QFile>
#include <QProcess>
#include <QTest>

using namespace testkit;

namespace {

constexpr int kShowWithin = 30000; // a fresh plug-in registry and a loaded machine take time
constexpr int kStillMs = 500;      // the frame must stay put this long once the open is done

QString readLine(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readLine()).trimmed();
}

QVariant designed(const QString& property)
{
    for (const FormRow& row : playerFormRows())
        if (row.component == QLatin1String("Form1") && row.property == property)
            return row.expected;
    return {};
}

} // namespace

class tst_PlayerPlacement : public QObject {
    Q_OBJECT

private:
    QString m_windowManager;
    std::unique_ptr<XDisplay> m_display;
    QProcess m_player;

private slots:
    void initTestCase()
    {
        QVERIFY2(fixturesPresent(), "ORVANNE_FIXTURES must name the folder made by make-fixtures.sh");
        const QString session = qEnvironmentVariable("ORVANNE_X_SESSION");
        const QString display = readLine(session + QLatin1String("/display"));
        m_windowManager = readLine(session + QLatin1String("/wm"));
        QVERIFY2(!display.isEmpty(), qPrintable("no X session in " + session + ": its fixture did not start"));
        qputenv("DISPLAY", display.toLocal8Bit());
        m_display = std::make_unique<XDisplay>();
        QVERIFY2(m_display->isOpen(), qPrintable("cannot open display " + display));
        QVERIFY(designed(QStringLiteral("place")).toPoint() != QPoint());
    }

    void cleanup()
    {
        if (m_player.state() != QProcess::NotRunning) {
            m_player.kill();
            m_player.waitForFinished();
        }
    }

    void stays_data()
    {
        QTest::addColumn<QString>("file");    // the argument; none when empty
        QTest::addColumn<QString>("outcome"); // none, opened (the window fitted) or failed (the error box)
        QTest::newRow("no file") << QString() << "none";
        QTest::newRow("a video: the window grows round its picture") << "video.avi" << "opened";
        QTest::newRow("a sound: the frame folds away") << "tone.wav" << "opened";
        QTest::newRow("no such file: the open fails") << "no-such-file.avi" << "failed";
        QTest::newRow("no decoder: the open fails") << "undecodable.avi" << "failed";
    }

    void stays()
    {
        QFETCH(QString, file);
        QFETCH(QString, outcome);
        const QPoint place = designed(QStringLiteral("place")).toPoint();
        const QSize size = designed(QStringLiteral("size")).toSize();

        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        m_player.setProcessEnvironment(environment);
        m_player.setProcessChannelMode(QProcess::ForwardedChannels);
        m_player.start(QStringLiteral(ORVANNE_PLAYER), file.isEmpty() ? QStringList() : QStringList{fixture(file)});
        QVERIFY2(m_player.waitForStarted(), qPrintable(m_player.errorString()));
        const qint64 pid = m_player.processId();

        const QString caption = file.isEmpty() ? QStringLiteral("Orvanne Multimedia Player")
                                               : QStringLiteral("Multimedia Player - ") + file;
        unsigned long window = 0;
        QVERIFY2(waitFor([&] { return (window = m_display->windowTitled(pid, caption)) != 0; }, kShowWithin),
                 qPrintable("no window titled " + caption));
        // Done once the open has fitted the window, or once its error box shows.
        const auto done = [&] {
            if (outcome == QLatin1String("opened"))
                return m_display->placement(window).client.size() != size;
            if (outcome == QLatin1String("failed"))
                return m_display->windowsOf(pid).size() > 1;
            return m_windowManager == QLatin1String("none") || m_display->placement(window).framed;
        };
        QVERIFY2(waitFor(done, kShowWithin), qPrintable("the start-up open did not end as " + outcome));

        const auto frameAt = [&] {
            const QPoint at = m_display->placement(window).frame.topLeft();
            return at.x() * 65536 + at.y();
        };
        QVERIFY(holdsStill(frameAt, kStillMs));
        const XPlacement placement = m_display->placement(window);
        QCOMPARE(placement.framed, m_windowManager != QLatin1String("none"));
        QCOMPARE(placement.frame.topLeft(), place);
        QCOMPARE(m_player.state(), QProcess::Running);
    }
};

QTEST_GUILESS_MAIN(tst_PlayerPlacement)
#include "tst_placement.moc"
