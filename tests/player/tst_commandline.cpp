// The built program started with arguments, as a shell or a launcher starts it: --help and
// --version print and end it, an unknown option ends it with the usage on standard error,
// Qt's own options still work, and extra files are named as ignored. What the window does
// with a file argument is tst_player_waysin's.

#include "Fixtures.h"

#include <QProcess>
#include <QTcpServer>
#include <QRegularExpression>
#include <QTest>

using testkit::fixture;

namespace {

constexpr int kExitWithin = 30000; // a fresh plug-in registry and a loaded machine take time

struct Run {
    int exitCode = -1;
    bool exitedNormally = false;
    QString out;
    QString err;
};

// The environment of a shell with no display: an ssh login, a package build.
QProcessEnvironment withoutDisplay()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QLatin1String(name));
    return environment;
}

// Starts the program with arguments and waits for it to end by itself.
Run runToEnd(const QStringList& arguments, const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment())
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(ORVANNE_PLAYER), arguments);
    Run run;
    if (!process.waitForFinished(kExitWithin)) {
        process.kill();
        process.waitForFinished();
        return run;
    }
    run.exitedNormally = process.exitStatus() == QProcess::NormalExit;
    run.exitCode = process.exitCode();
    run.out = QString::fromLocal8Bit(process.readAllStandardOutput());
    run.err = QString::fromLocal8Bit(process.readAllStandardError());
    return run;
}

} // namespace

class tst_PlayerCommandLine : public QObject {
    Q_OBJECT

    // A web server on the loopback that no row may reach: the player fetches nothing.
    QTcpServer m_web;

private slots:
    void initTestCase()
    {
        QVERIFY2(testkit::fixturesPresent(), "ORVANNE_FIXTURES must name the folder made by make-fixtures.sh");
        QVERIFY(m_web.listen(QHostAddress::LocalHost));
    }

    // Each row ends by itself, with what it printed where.
    void printsAndEnds_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("out"); // a regular expression, or empty for no output
        QTest::addColumn<QString>("err");
        const QString version = QStringLiteral("^orvanne-player %1\\n$").arg(QRegularExpression::escape(QStringLiteral(ORVANNE_VERSION)));
        const QString usage = QStringLiteral("Usage: (\\S*/)?orvanne-player \\[options\\] \\[file\\]"); // as it was started
        const QString help = usage + "[\\s\\S]*--help[\\s\\S]*--version[\\s\\S]*file:// URI";
        QTest::newRow("--help") << QStringList{"--help"} << 0 << help << QString();
        QTest::newRow("-h") << QStringList{"-h"} << 0 << help << QString();
        QTest::newRow("--help-all is none of ours") << QStringList{"--help-all"} << 2 << QString()
                                                    << "Unknown option 'help-all'[\\s\\S]*" + usage;
        QTest::newRow("--version") << QStringList{"--version"} << 0 << version << QString();
        QTest::newRow("-v") << QStringList{"-v"} << 0 << version << QString();
        QTest::newRow("--version with a file") << QStringList{"--version", fixture("video.avi")} << 0 << version << QString();
        QTest::newRow("Qt's own option first") << QStringList{"-platform", "offscreen", "--version"} << 0 << version << QString();
        QTest::newRow("unknown long option") << QStringList{"--bogus", fixture("video.avi")} << 2 << QString()
                                             << "^orvanne-player: Unknown option 'bogus'.\\n\\n" + usage;
        QTest::newRow("unknown short option") << QStringList{"-x"} << 2 << QString() << "Unknown option 'x'[\\s\\S]*" + usage;
        // Only local files are opened: a URI of another scheme is refused in words.
        const QString web = QStringLiteral("http://127.0.0.1:%1/tone.wav").arg(m_web.serverPort());
        for (const QString& uri : {web, QStringLiteral("smb://127.0.0.1/share/tone.wav"),
                                   QStringLiteral("data:audio/wav;base64,UklGRiQAAABXQVZFZm10IBAAAAABAAEA")})
            QTest::addRow("%s URI", qPrintable(uri.section(u':', 0, 0) + u':'))
                << QStringList{uri} << 2 << QString()
                << "^orvanne-player: " + QRegularExpression::escape(uri) + " is not a local file; give a path or a file:// URI\\n$";
    }
    void printsAndEnds()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QString, out);
        QFETCH(QString, err);
        // Text alone needs no display; anything else still starts the window's application
        // object first, which takes Qt's own options out before the program reads the rest.
        const bool textOnly = exitCode == 0;
        const Run run = runToEnd(arguments, textOnly ? withoutDisplay() : QProcessEnvironment::systemEnvironment());
        QVERIFY2(run.exitedNormally, "the program did not end by itself");
        QCOMPARE(run.exitCode, exitCode);
        if (out.isEmpty())
            QCOMPARE(run.out, QString());
        else
            QVERIFY2(QRegularExpression(out).match(run.out).hasMatch(), qPrintable(run.out));
        if (err.isEmpty())
            QCOMPARE(run.err, QString());
        else
            QVERIFY2(QRegularExpression(err).match(run.err).hasMatch(), qPrintable(run.err));
        QVERIFY2(!m_web.waitForNewConnection(0), "the program connected to the web server");
    }

    // With two files the program starts (it is ended here) and says which one it ignores.
    void secondFileIgnored()
    {
        QProcess process;
        process.start(QStringLiteral(ORVANNE_PLAYER), {fixture("tone.wav"), fixture("video.avi")});
        QVERIFY(process.waitForStarted());
        QString err;
        QTRY_VERIFY_WITH_TIMEOUT((err += QString::fromLocal8Bit(process.readAllStandardError())).contains('\n'), kExitWithin);
        // The first line is ours; Qt's platform may add its own lines after it.
        QCOMPARE(err.section(u'\n', 0, 0), QStringLiteral("orvanne-player: one file at a time; opening %1, ignoring %2")
                                              .arg(fixture("tone.wav"), fixture("video.avi")));
        QCOMPARE(process.state(), QProcess::Running);
        process.terminate();
        QVERIFY(process.waitForFinished(kExitWithin));
    }
};

QTEST_GUILESS_MAIN(tst_PlayerCommandLine)
#include "tst_commandline.moc"
