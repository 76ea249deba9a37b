// A file whose only stream no installed plug-in decodes (undecodable.avi: an AVI whose video
// fourcc no decoder reads). The error box names the missing decoder in GStreamer's own
// words and the open leaves the state of any failed open. A file with a stream no plug-in
// decodes beside one that plays (no-picture-decoder.avi: that picture, with PCM sound) opens
// as sound and plays; its open names the missing decoder in the same box, once. Where the desktop has GStreamer's
// plug-in installer (here a helper named by GST_INSTALL_PLUGINS_HELPER, GStreamer's own way
// to name it, which records what it was asked for and ends with the row's exit status), the
// box offers to install it; once installed, the file is opened again.

#include "PlayerTest.h"

#include <QScopeGuard>
#include <QTemporaryDir>

using namespace player_test;

namespace {

const QString kDecoder = QStringLiteral("video/x-avi-unknown decoder"); // GStreamer's description

struct Box {
    QString title;
    QString text;
    QStringList buttons;
};

// Answers each message box as it shows, from whatever loop runs: notes it and presses the
// button labelled with the next answer, or OK when no answer is left.
class BoxAnswers : public QObject {
public:
    explicit BoxAnswers(QStringList answers)
        : m_answers(std::move(answers))
    {
        connect(&m_poll, &QTimer::timeout, this, &BoxAnswers::look);
        m_poll.start(20);
    }

    QList<Box> seen;

private:
    void look()
    {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        Box b{box->windowTitle(), box->text(), {}};
        const QString answer = m_answers.isEmpty() ? QStringLiteral("OK") : m_answers.takeFirst();
        QAbstractButton* press = box->button(QMessageBox::Ok);
        for (QAbstractButton* button : box->buttons()) {
            b.buttons << button->text().remove(u'&');
            if (button->text().remove(u'&') == answer)
                press = button;
        }
        seen << b;
        press->click();
    }

    QStringList m_answers;
    QTimer m_poll;
};

} // namespace

class tst_PlayerMissingCodec : public ProgramTest {
    Q_OBJECT

private:
    QTemporaryDir m_dir;

    // The installer helper: writes its arguments to a file beside it, one a line, and ends
    // with status.
    QString helper(int status)
    {
        const QString path = m_dir.filePath(QStringLiteral("install-helper-%1").arg(status));
        QFile script(path);
        if (!script.open(QIODevice::WriteOnly))
            return {};
        script.write(QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$@\" > \"%1\"\nexit %2\n").arg(asked(), QString::number(status)).toUtf8());
        script.setPermissions(script.permissions() | QFileDevice::ExeOwner);
        return path;
    }
    QString asked() const { return m_dir.filePath(QStringLiteral("asked")); }

private slots:
    void missingDecoder_data()
    {
        QTest::addColumn<int>("helperStatus"); // -1: the desktop has no installer
        QTest::addColumn<QStringList>("answers");
        QTest::addColumn<QStringList>("boxes"); // the boxes' texts, in order
        QTest::addColumn<bool>("helperRuns");

        const QString needs = "This file needs a GStreamer plug-in that is not installed: " + kDecoder;
        const QString noInstaller = needs + ". Install the GStreamer plug-in package that provides it, such as "
                                            "gstreamer1.0-libav, gstreamer1.0-plugins-bad or gstreamer1.0-plugins-ugly.";
        QTest::newRow("no installer: which package to install")
            << -1 << QStringList() << QStringList{noInstaller} << false;
        QTest::newRow("installer offered, OK pressed") << 0 << QStringList{"OK"} << QStringList{needs + "."} << false;
        QTest::newRow("installed: the file is opened again")
            << 0 << QStringList{"Install", "OK"} << QStringList{needs + ".", needs + "."} << true;
        QTest::newRow("the installer finds no package")
            << 1 << QStringList{"Install"}
            << QStringList{needs + ".", "No package to install was found for " + kDecoder + "."} << true;
        QTest::newRow("the user cancels the installer") << 4 << QStringList{"Install"} << QStringList{needs + "."} << true;
    }
    void missingDecoder()
    {
        QFETCH(int, helperStatus);
        QFETCH(QStringList, answers);
        QFETCH(QStringList, boxes);
        QFETCH(bool, helperRuns);
        QVERIFY(m_dir.isValid());
        const auto restore = qScopeGuard([this] {
            QFile::remove(asked());
            qunsetenv("GST_INSTALL_PLUGINS_HELPER");
        });
        qputenv("GST_INSTALL_PLUGINS_HELPER", QFile::encodeName(helperStatus < 0 ? m_dir.filePath("none") : helper(helperStatus)));
        TApplication::instance()->OnException = nullptr; // the real box, with its buttons

        QStringList expected = windowState();
        expected[0] = "caption Multimedia Player - undecodable.avi";
        expected[1] = "media file " + fixture("undecodable.avi");
        expected[2] = "dialog file ";
        BoxAnswers answered(answers);
        const DialogVisit visit = openThroughDialog(fixture("undecodable.avi"));
        QVERIFY(visit.shown);
        QCOMPARE(visit.refusal, QString());
        QCOMPARE(windowState(), expected);

        if (helperRuns)
            QTRY_VERIFY(QFile::exists(asked()));
        QTRY_COMPARE(answered.seen.size(), boxes.size());
        QTest::qWait(300); // absence: no further box
        QStringList texts;
        for (const Box& box : std::as_const(answered.seen)) {
            texts << box.text;
            QCOMPARE(box.title, TApplication::instance()->Title());
        }
        QCOMPARE(texts, boxes);
        QCOMPARE(answered.seen.first().buttons.contains("Install"), helperStatus >= 0);
        QCOMPARE(windowState(), expected);
        QVERIFY(!shownSurface());

        // What the installer was asked for: GStreamer's request for the missing decoder, from
        // this program.
        QCOMPARE(QFile::exists(asked()), helperRuns);
        if (helperRuns) {
            QFile file(asked());
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QStringList lines = QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
            QVERIFY(!lines.isEmpty());
            QVERIFY2(lines.last().startsWith("gstreamer|1.0|" + QCoreApplication::applicationName() + "|" + kDecoder
                                             + "|decoder-video/x-avi-unknown"),
                     qPrintable(lines.last()));
        }
    }

    // The open names the decoder the picture lacks, as a failed open does, with the same
    // offer; the sound opens and plays as any sound-only file, and Play, Pause and Step
    // say nothing more. Each open of the file tells it again.
    void streamWithoutDecoder_data()
    {
        QTest::addColumn<int>("helperStatus"); // -1: the desktop has no installer
        QTest::addColumn<QStringList>("answers");
        QTest::addColumn<QStringList>("boxes"); // the boxes' texts, in order
        QTest::addColumn<bool>("helperRuns");

        const QString needs = "This file needs a GStreamer plug-in that is not installed: " + kDecoder;
        const QString noInstaller = needs + ". Install the GStreamer plug-in package that provides it, such as "
                                            "gstreamer1.0-libav, gstreamer1.0-plugins-bad or gstreamer1.0-plugins-ugly.";
        QTest::newRow("no installer: which package to install")
            << -1 << QStringList() << QStringList{noInstaller} << false;
        QTest::newRow("installer offered, OK pressed") << 0 << QStringList{"OK"} << QStringList{needs + "."} << false;
        QTest::newRow("installed: the file is opened again")
            << 0 << QStringList{"Install", "OK"} << QStringList{needs + ".", needs + "."} << true;
    }
    void streamWithoutDecoder()
    {
        QFETCH(int, helperStatus);
        QFETCH(QStringList, answers);
        QFETCH(QStringList, boxes);
        QFETCH(bool, helperRuns);
        QVERIFY(m_dir.isValid());
        const auto restore = qScopeGuard([this] {
            QFile::remove(asked());
            qunsetenv("GST_INSTALL_PLUGINS_HELPER");
        });
        qputenv("GST_INSTALL_PLUGINS_HELPER", QFile::encodeName(helperStatus < 0 ? m_dir.filePath("none") : helper(helperStatus)));
        TApplication::instance()->OnException = nullptr; // the real box, with its buttons
        TMediaPlayer* mp = Form1->MediaPlayer1;
        const QString file = fixture("no-picture-decoder.avi");

        // Opened as the sound alone: the frame folded away, 2.5 s in milliseconds.
        const QStringList opened{
            "caption Multimedia Player - no-picture-decoder.avi",
            "media file " + file,
            "dialog file ",
            "frame at 8,96 size 8x8",
            "client height 96",
            QStringLiteral("window width %1").arg(Form1->Width()),
            "gauge 0..2500 at 0",
            "timer on",
            "frame-step count 1",
            "mode mpStopped",
        };
        auto answered = std::make_unique<BoxAnswers>(answers);
        QVERIFY(open(file));
        if (helperRuns)
            QTRY_VERIFY(QFile::exists(asked()));
        QTRY_COMPARE(answered->seen.size(), boxes.size());
        QStringList texts;
        for (const Box& box : std::as_const(answered->seen)) {
            texts << box.text;
            QCOMPARE(box.title, TApplication::instance()->Title());
            QCOMPARE(box.buttons.contains("Install"), helperStatus >= 0);
        }
        QCOMPARE(texts, boxes);
        QTRY_COMPARE(windowState(), opened);
        QVERIFY(!shownSurface());

        // The sound plays; the transport tells nothing more.
        clickBar(TMediaPlayer::btPlay);
        QTRY_COMPARE(mp->Mode(), TMediaPlayer::mpPlaying);
        QTRY_VERIFY(mp->Position() > 0);
        clickBar(TMediaPlayer::btPause);
        QTRY_COMPARE(mp->Mode(), TMediaPlayer::mpPaused);
        clickBar(TMediaPlayer::btPlay);
        QTRY_COMPARE(mp->Mode(), TMediaPlayer::mpPlaying);
        clickBar(TMediaPlayer::btStop);
        QTRY_COMPARE(mp->Mode(), TMediaPlayer::mpStopped);
        QTest::qWait(300); // absence: no further box
        QCOMPARE(answered->seen.size(), boxes.size());

        // A new open of the file tells it again, once.
        answered = std::make_unique<BoxAnswers>(QStringList{"OK"});
        QVERIFY(open(file));
        QTRY_COMPARE(answered->seen.size(), 1);
        QCOMPARE(answered->seen.first().text, boxes.first());
        QTest::qWait(300); // absence: no further box
        QCOMPARE(answered->seen.size(), 1);
        mp->Close();
    }
};

ORVANNE_TEST_MAIN(tst_PlayerMissingCodec)
#include "tst_missingcodec.moc"
