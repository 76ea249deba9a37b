// GStreamer's leaks tracer after opening and closing each fixture: no GStreamer object the
// player made may outlive it. orvanne-leakcheck does the opening and shuts GStreamer down;
// this test reads the tracer's log. The leak-one row proves a leak is seen.

#include "Fixtures.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTest>

class tst_GstLeaks : public QObject {
    Q_OBJECT

private slots:
    void noObjectAlive_data()
    {
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<bool>("leakOne");
        const QStringList all{"video.avi", "video-audio.avi", "wide.avi", "tone.wav", "tune.mid", "broken.mj2",
                              "nodata.wav", "notmedia.avi", "empty.wav", "undecodable.avi", "garbled.avi",
                              "huge.avi", "huge-raw.avi", "silent.mid", "missing.avi"};
        for (const QString& f : all)
            QTest::newRow(qPrintable(f)) << QStringList{f} << false;
        QTest::newRow("every fixture, one after another") << all << false;
        QTest::newRow("a deliberate leak is reported") << QStringList{"video.avi"} << true;
    }

    void noObjectAlive()
    {
        QFETCH(QStringList, files);
        QFETCH(bool, leakOne);
        QVERIFY2(testkit::fixturesPresent(), "ORVANNE_FIXTURES must name the generated fixtures");
        QStringList args;
        if (leakOne)
            args << QStringLiteral("--leak-one");
        for (const QString& f : files)
            args << testkit::fixture(f);

        QProcess run;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("GST_TRACERS"), QStringLiteral("leaks"));
        env.insert(QStringLiteral("GST_DEBUG"), QStringLiteral("GST_TRACER:7"));
        env.insert(QStringLiteral("GST_DEBUG_NO_COLOR"), QStringLiteral("1"));
        run.setProcessEnvironment(env);
        run.start(QStringLiteral(LEAKCHECK), args);
        QVERIFY(run.waitForFinished(60000));
        const QString out = QString::fromLocal8Bit(run.readAllStandardOutput());
        const QString log = QString::fromLocal8Bit(run.readAllStandardError());
        QVERIFY2(run.exitStatus() == QProcess::NormalExit && run.exitCode() == 0, qPrintable(out + log));
        QCOMPARE(out.count(u'\n'), files.size()); // every file was tried

        // One "object-alive" record per leaked object, naming its type.
        QStringList alive;
        static const QRegularExpression record(QStringLiteral("object-alive, type-name=\\(string\\)(\\w+)[^\\n]*"));
        for (auto it = record.globalMatch(log); it.hasNext();)
            alive << it.next().captured(0);
        if (leakOne) {
            QVERIFY2(!alive.isEmpty(), qPrintable(log.right(2000)));
            QVERIFY2(alive.join(u'\n').contains(QLatin1String("GstIdentity")), qPrintable(alive.join(u'\n')));
            return;
        }
        QVERIFY2(alive.isEmpty(), qPrintable(alive.join(u'\n')));
    }
};

QTEST_GUILESS_MAIN(tst_GstLeaks)
#include "tst_gstleaks.moc"
