// The program over every kind of bad input a user can pick: each is opened through the real
// open dialog after a good video and has one outcome, the same every run: it plays to its
// end, or it opens and then fails while playing, or the error box shows the framework's
// message and the window is left as a failed open must leave it. A good file then opens
// normally. Each row logs its outcome and the time from the dialog to the error box
// (printed for tests/robustness/README.md, never asserted).
//
// Bounds: an open gives up after the device's 10 s preroll wait, and closing a pipeline that
// will not stop gives up 3 s later; an open that hangs beyond that is cut by Qt's function
// watchdog and the test's CTest timeout. Media that neither end nor fail within kPlayBoundMs
// of play have hung.

#include "MediaDevice.h"
#include "PlayerTest.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <sys/stat.h>

#include <tuple>

using namespace player_test;

namespace {

constexpr int kPlayBoundMs = 15000;
// What the error box says when the framework never answers the open.
const QString kNoAnswer = QStringLiteral("Unknown error code");

// What a row's input does; each row names one. EndsAtOnce: opens, and Play ends without
// an error at once, as nothing plays after what the open shows.
enum class Expect { Error, Plays, EndsAtOnce, FailsPlaying };

// Every video fixture runs at 10 frames a second (make-fixtures.sh).
constexpr int kFrameMs = 100;

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool writeAll(const QString& path, const QByteArray& data)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(data) == data.size();
}

// What the window shows that a failed open must leave alone.
struct Layout {
    QSize bevel;
    int clientHeight = 0;
    int maxValue = 0;
    bool timer = false;
    int frames = 0;

    static Layout now()
    {
        return {Form1->Bevel1->size(), Form1->ClientHeight(), Form1->Gauge1->MaxValue(),
                Form1->Timer1->Enabled(), Form1->MediaPlayer1->Frames()};
    }
    bool operator==(const Layout&) const = default;
};

char* toString(const Layout& l)
{
    return QTest::toString(QStringLiteral("bevel %1x%2, client height %3, gauge max %4, timer %5, frames %6")
                               .arg(l.bevel.width()).arg(l.bevel.height()).arg(l.clientHeight).arg(l.maxValue)
                               .arg(l.timer).arg(l.frames));
}

} // namespace

class tst_BadFiles : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<Program> m_program;
    QTemporaryDir m_dir;
    QStringList m_table; // input | outcome | time to error | what the player did next

    QString scratch(const QString& name) const { return m_dir.filePath(name); }

    // A copy of a fixture cut to its first bytes (negative: whole).
    QString cut(const QString& fixtureName, qsizetype bytes, const QString& name)
    {
        QByteArray data = readAll(fixture(fixtureName));
        if (bytes >= 0)
            data.truncate(bytes);
        const QString path = scratch(name);
        return writeAll(path, data) ? path : QString();
    }

    // Opens video.avi and checks the window fits it: the "before" of every row and the
    // "after" that proves the player still opens a good file.
    static void openGoodVideo()
    {
        QVERIFY(open(fixture("video.avi")));
        QCOMPARE(Form1->Caption(), QStringLiteral("Multimedia Player - video.avi"));
        QCOMPARE(Form1->MediaPlayer1->Mode(), TMediaPlayer::mpStopped);
        QCOMPARE(Form1->Bevel1->size(), QSize(168, 128));
        QCOMPARE(Form1->ClientHeight(), 232);
        QCOMPARE(Form1->Gauge1->MaxValue(), 25);
        QCOMPARE(Form1->MediaPlayer1->Frames(), 1);
        QTRY_COMPARE(shownFrame(), 1);
    }

    // Checks the window after an open that failed on path with message shown.
    static void checkFailedOpen(const QString& path, const Layout& before)
    {
        QCOMPARE(Form1->Caption(), QStringLiteral("Multimedia Player - ") + fileNamePart(path));
        QCOMPARE(Form1->MediaPlayer1->FileName(), path);
        QCOMPARE(Form1->OpenDialog1->FileName(), QString());
        QCOMPARE(Form1->MediaPlayer1->Mode(), TMediaPlayer::mpNotReady); // the earlier video was closed
        QCOMPARE(Layout::now(), before);
        QVERIFY(!shownSurface());
    }

    // After a successful open: Play, and the media must end or fail within kPlayBoundMs.
    // Ended means the end reported and the position at the length; played to the end also
    // means at least three quarters of the media's duration taken (for a picture, from the
    // first frame, which the open shows, to the start of the last, where its end comes):
    // media that "ends" at once has not played.
    void playToTheEnd(Expect expect, QString& outcome)
    {
        TMediaPlayer* mp = Form1->MediaPlayer1;
        const int length = mp->Length();
        const int lengthMs = shownSurface() ? std::max(length - 1, 0) * kFrameMs : length;
        clickBar(TMediaPlayer::btPlay);
        QElapsedTimer played;
        played.start();
        const bool settled = waitFor([&] { return mp->Mode() != TMediaPlayer::mpPlaying || !m_program->errors.shown().isEmpty(); },
                                     kPlayBoundMs);
        const qint64 elapsed = played.elapsed();
        QVERIFY2(settled, "HUNG while playing: neither ended nor failed");
        // A failure stops the media first and reaches the error box queued after it; a
        // media that just ended sends none (so this window is an absence check).
        waitFor([&] { return !m_program->errors.shown().isEmpty(); }, 500);
        const QStringList errors = m_program->errors.take();
        if (expect == Expect::FailsPlaying) {
            QVERIFY2(errors.size() == 1, qPrintable(QStringLiteral("expected one error while playing, got: ") + errors.join(u'|')));
            outcome = QStringLiteral("opened (length %1), failed while playing after %2 ms: %3").arg(length).arg(elapsed).arg(errors.first());
            return;
        }
        QVERIFY2(errors.isEmpty(), qPrintable(QStringLiteral("failed while playing: ") + errors.join(u' ')));
        QCOMPARE(mp->Mode(), TMediaPlayer::mpStopped);
        QCOMPARE(mp->Position(), length);
        if (expect == Expect::EndsAtOnce) {
            outcome = QStringLiteral("opened (length %1), Play ended at once").arg(length);
            return;
        }
        QVERIFY2(elapsed >= lengthMs * 3 / 4,
                 qPrintable(QStringLiteral("\"ended\" %1 ms after Play; the media lasts %2 ms").arg(elapsed).arg(lengthMs)));
        outcome = QStringLiteral("opened, played to the end (length %1) in %2 ms").arg(length).arg(elapsed);
    }

    void record(const QString& input, const QString& outcome, const QString& time, const QString& next)
    {
        m_table << QStringLiteral("| %1 | %2 | %3 | %4 |").arg(input, outcome, time, next);
    }

    // The whole row: good video, then the bad input through the dialog, then a good video.
    // length: what an input that opens must open as (frames for a picture, else ms); -1
    // for an error. duringOpen runs when the dialog has taken the name, before the open.
    void tryInput(const QString& label, const QString& path, Expect expect, const QString& messagePart = {},
                  int length = -1, const std::function<void()>& duringOpen = {})
    {
        openGoodVideo();
        if (QTest::currentTestFailed())
            return;
        const Layout before = Layout::now();

        QElapsedTimer sinceAccept;
        DialogVisit visit = openThroughDialog(path, [&](QFileDialog* dialog) {
            connect(dialog, &QDialog::accepted, dialog, [&] {
                sinceAccept.start();
                if (duringOpen)
                    duringOpen();
            });
        });
        const qint64 elapsed = sinceAccept.isValid() ? sinceAccept.elapsed() : -1;
        QVERIFY2(visit.shown && visit.refusal.isEmpty(), qPrintable(visit.refusal));
        const QStringList errors = m_program->errors.take();
        QString outcome;
        QString time = QStringLiteral("-");
        if (!errors.isEmpty()) {
            QCOMPARE(errors.size(), 1);
            QVERIFY2(expect == Expect::Error, qPrintable(QStringLiteral("the open failed: ") + errors.first()));
            if (!messagePart.isEmpty())
                QVERIFY2(errors.first().contains(messagePart), qPrintable(errors.first()));
            // The framework's words: which of its elements speaks first may vary between
            // runs, but it always says something, unless it never answered at all.
            if (messagePart != kNoAnswer)
                QVERIFY2(errors.first() != errorBoxText(kNoAnswer), "the framework's message was lost");
            checkFailedOpen(path, before);
            outcome = QStringLiteral("error box: \"%1\"").arg(errors.first());
            time = QStringLiteral("%1 ms").arg(elapsed);
        } else {
            QVERIFY2(expect != Expect::Error, "the open succeeded");
            QCOMPARE(Form1->MediaPlayer1->Mode(), TMediaPlayer::mpStopped);
            QCOMPARE(Form1->Caption(), QStringLiteral("Multimedia Player - ") + fileNamePart(path));
            QCOMPARE(Form1->MediaPlayer1->Length(), length);
            playToTheEnd(expect, outcome);
            if (QTest::currentTestFailed())
                return;
        }
        qInfo("%s: %s (%s)", qPrintable(label), qPrintable(outcome), qPrintable(time));

        openGoodVideo();
        if (QTest::currentTestFailed())
            return;
        record(label, outcome, time, QStringLiteral("opened video.avi normally"));
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(fixturesPresent(), "ORVANNE_FIXTURES must name the folder made by make-fixtures.sh");
        QVERIFY(QFileInfo::exists(fixture("silent.mid")));
        QVERIFY(m_dir.isValid());
        m_program = std::make_unique<Program>();
        QVERIFY(Program::show());
    }

    void cleanupTestCase()
    {
        m_program.reset();
        qInfo("\n| input | outcome | time to error | what the player did next |\n|---|---|---|---|\n%s",
              qPrintable(m_table.join(u'\n')));
    }

    void cleanup()
    {
        // A failed row may leave a dialog or an error box up.
        while (QWidget* modal = QApplication::activeModalWidget()) {
            if (auto* dialog = qobject_cast<QDialog*>(modal))
                dialog->reject();
            else
                modal->close();
            QCoreApplication::processEvents();
        }
        m_program->errors.take();
    }

    // Files whose content is wrong from the first byte or further in.
    void badContent_data()
    {
        QTest::addColumn<QString>("fixtureName");
        QTest::addColumn<qsizetype>("keep"); // bytes kept; -1: the whole file
        QTest::addColumn<int>("expect");
        QTest::addColumn<QString>("messagePart"); // empty: any message of the framework's own
        QTest::addColumn<int>("length");          // as opened: frames for a picture, else ms; -1: refused

        QTest::newRow("zero-byte file (empty.wav)") << "empty.wav" << qsizetype(-1) << int(Expect::Error) << QString() << -1;
        QTest::newRow("text named .avi") << "notmedia.avi" << qsizetype(-1) << int(Expect::Error) << QString() << -1;
        QTest::newRow("valid AVI, stream no decoder reads") << "undecodable.avi" << qsizetype(-1) << int(Expect::Error) << QString() << -1;
        QTest::newRow("valid AVI, pictures garbled") << "garbled.avi" << qsizetype(-1) << int(Expect::Error) << QString() << -1;
        QTest::newRow("AVI claiming 2147483647 x 2147483647") << "huge.avi" << qsizetype(-1) << int(Expect::Plays) << QString() << 25;
        // Refused where the decoded size first shows: each frame would be converted at 3.4 GiB.
        QTest::newRow("raw AVI claiming 30000 x 30000") << "huge-raw.avi" << qsizetype(-1) << int(Expect::Error)
                                                        << "30000 x 30000 pixels" << -1;
        // Refused where the decoded format first shows: the audio converter crashes on it.
        QTest::newRow("MOV sound claiming 4097 channels") << "many-channels.mov" << qsizetype(-1) << int(Expect::Error)
                                                          << "4097 channels" << -1;
        QTest::newRow("MIDI without notes") << "silent.mid" << qsizetype(-1) << int(Expect::EndsAtOnce) << QString() << 0;
        // Refused before midiparse, which would spin on it for good.
        QTest::newRow("MIDI with a stray system status byte") << "stray-status.mid" << qsizetype(-1)
                                                              << int(Expect::Error) << "system status byte 0xF4" << -1;
        QTest::newRow("WAV cut before its data chunk") << "nodata.wav" << qsizetype(-1) << int(Expect::Error) << "holds no sound" << -1;
        QTest::newRow("Motion JPEG 2000 broken in the middle") << "broken.mj2" << qsizetype(-1) << int(Expect::FailsPlaying) << QString() << 25;

        // Cut short: inside the headers, just after them, in the middle of the data.
        const qsizetype avi = QFileInfo(fixture("video.avi")).size();
        const qsizetype wav = QFileInfo(fixture("tone.wav")).size();
        const qsizetype mid = QFileInfo(fixture("tune.mid")).size();
        const QString demux = QStringLiteral("Could not demultiplex stream.");
        // Cut after the first frame, the second is cut too: the open shows the one frame.
        const QList<std::tuple<const char*, qsizetype, Expect, QString, int>> aviCuts{
            {"inside RIFF header", 10, Expect::Error, "Could not determine type of stream.", -1},
            {"inside avih", 60, Expect::Error, demux, -1}, {"inside strf", 180, Expect::Error, demux, -1},
            {"after the first frame", 2300, Expect::EndsAtOnce, {}, 2}, {"in the middle", avi / 2, Expect::Plays, {}, 13},
            {"inside the index", avi - 100, Expect::Plays, {}, 25}};
        for (const auto& [where, at, expect, message, length] : aviCuts)
            QTest::addRow("AVI cut %s (%lld bytes)", where, qlonglong(at)) << "video.avi" << at << int(expect) << message << length;
        // Cut inside its first chunks, a WAV file is refused by the WAV check, in its words.
        const QList<std::tuple<const char*, qsizetype, Expect, QString, int>> wavCuts{
            {"inside RIFF header", 6, Expect::Error, {}, -1}, {"inside fmt", 24, Expect::Error, "ends inside its format", -1},
            {"inside data header", 40, Expect::Error, "ends inside a chunk's header", -1},
            {"in the middle, odd", wav / 2 + 1, Expect::Plays, {}, 750}, {"one byte short", wav - 1, Expect::Plays, {}, 1500}};
        for (const auto& [where, at, expect, message, length] : wavCuts)
            QTest::addRow("WAV cut %s (%lld bytes)", where, qlonglong(at)) << "tone.wav" << at << int(expect) << message << length;
        // The MIDI check names each cut, the same way every run.
        const QList<std::tuple<const char*, qsizetype, QString>> midCuts{
            {"inside MThd", 9, "ends inside its header"}, {"after MThd", 14, "ends before its track 1 of 1"},
            {"inside MTrk header", 18, "ends inside a chunk's header"},
            {"in the middle of the notes", 34, "ends inside a track"}, {"inside end of track", mid - 2, "ends inside a track"}};
        for (const auto& [where, at, message] : midCuts)
            QTest::addRow("MIDI cut %s (%lld bytes)", where, qlonglong(at)) << "tune.mid" << at << int(Expect::Error) << message << -1;
        // Other types of fixture under the wrong name.
        QTest::newRow("text named .wav") << "notmedia.avi" << qsizetype(-1) << int(Expect::Error) << QString() << -1;
        QTest::newRow("text named .mid") << "notmedia.avi" << qsizetype(-1) << int(Expect::Error) << QString() << -1;
    }

    void badContent()
    {
        QFETCH(QString, fixtureName);
        QFETCH(qsizetype, keep);
        QFETCH(int, expect);
        QFETCH(QString, messagePart);
        QFETCH(int, length);
        const QString tag = QString::fromUtf8(QTest::currentDataTag());
        QString name = fixtureName;
        if (tag.startsWith(QLatin1String("text named ")))
            name = QStringLiteral("notmedia") + tag.mid(int(qstrlen("text named ")));
        else if (keep >= 0)
            name = QStringLiteral("cut%1-%2").arg(keep).arg(fixtureName);
        const QString path = cut(fixtureName, keep, name);
        QVERIFY(!path.isEmpty());
        tryInput(tag, path, Expect(expect), messagePart, length);
    }

    // Things that are not files, and files that change under the player.
    void notAFile_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("device under a media name (zero.avi -> /dev/zero)") << "device";
        QTest::newRow("named pipe") << "fifo";
        QTest::newRow("deleted between the dialog and the open") << "deleted";
        QTest::newRow("truncated to 0 between the dialog and the open") << "emptied";
        QTest::newRow("truncated to its headers between the dialog and the open") << "cut";
    }

    void notAFile()
    {
        QFETCH(QString, kind);
        const QString tag = QString::fromUtf8(QTest::currentDataTag());
        if (kind == "device") {
            const QString path = scratch("zero.avi");
            QFile::remove(path);
            QVERIFY(QFile::link(QStringLiteral("/dev/zero"), path));
            tryInput(tag, path, Expect::Error, QStringLiteral("not a regular file"));
        } else if (kind == "fifo") {
            const QString path = scratch("pipe.avi");
            QFile::remove(path);
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
            tryInput(tag, path, Expect::Error, QStringLiteral("not a regular file"));
        } else {
            const QString path = scratch(kind + ".avi");
            QVERIFY(QFile::copy(fixture("video.avi"), path) || writeAll(path, readAll(fixture("video.avi"))));
            std::function<void()> change;
            QString message;
            if (kind == "deleted") {
                change = [path] { QFile::remove(path); };
                message = QStringLiteral("no such file");
            } else if (kind == "emptied") {
                change = [path] { QFile(path).resize(0); };
            } else {
                change = [path] { QFile(path).resize(400); };
            }
            tryInput(tag, path, Expect::Error, message, -1, change);
        }
    }

    // A directory typed into the dialog takes the dialog there; nothing is opened.
    void directoryTyped()
    {
        openGoodVideo();
        const Layout before = Layout::now();
        const QString folder = scratch("a folder.avi");
        QVERIFY(QDir().mkpath(folder));
        QString shownFolder;
        openThroughDialog(QString(), [&](QFileDialog* dialog) {
            enterInNameBox(dialog, folder);
            waitFor([&] { return dialog->directory().absolutePath() == folder; }, 5000);
            shownFolder = dialog->directory().absolutePath();
        });
        QCOMPARE(shownFolder, folder);
        QCOMPARE(m_program->errors.take(), QStringList());
        QCOMPARE(Form1->Caption(), QStringLiteral("Multimedia Player - video.avi"));
        QCOMPARE(Form1->MediaPlayer1->Mode(), TMediaPlayer::mpStopped);
        QCOMPARE(Layout::now(), before);
        openGoodVideo();
        record(QStringLiteral("directory typed into the dialog"), QStringLiteral("the dialog shows that folder; nothing opened"),
               QStringLiteral("-"), QStringLiteral("kept video.avi open; then opened video.avi normally"));
    }

    // A device typed as it is: the dialog appends its default extension to a name without
    // one and then finds no such file, every time, however far it has read /dev.
    void deviceTyped()
    {
        openGoodVideo();
        const Layout before = Layout::now();
        const DialogVisit visit = openThroughDialog(QStringLiteral("/dev/zero"));
        QVERIFY(visit.shown);
        QCOMPARE(m_program->errors.take(), QStringList());
        QVERIFY2(visit.refusal.contains(QLatin1String("zero.WAV")), qPrintable(visit.refusal));
        QCOMPARE(Form1->Caption(), QStringLiteral("Multimedia Player - video.avi"));
        QCOMPARE(Form1->MediaPlayer1->Mode(), TMediaPlayer::mpStopped);
        QCOMPARE(Layout::now(), before);
        const QString outcome = QStringLiteral("the dialog refuses it: \"%1\"").arg(visit.refusal.simplified());
        qInfo("device typed: %s", qPrintable(outcome));
        openGoodVideo();
        record(QStringLiteral("device typed into the dialog (/dev/zero)"), outcome, QStringLiteral("-"),
               QStringLiteral("opened video.avi normally"));
    }

    // Names that break naive URI building or argument parsing all play normally.
    void unusualPath_data()
    {
        QTest::addColumn<QString>("relative");
        QTest::newRow("spaces") << "my clip  1.avi";
        QTest::newRow("hash") << "clip#1.avi";
        QTest::newRow("percent") << "50%20off%.avi";
        QTest::newRow("question mark") << "what?.avi";
        QTest::newRow("newline") << "two\nlines.avi";
        QTest::newRow("leading dash") << "-rf.avi";
        QTest::newRow("non-ASCII letters") << "Übungsvideo ñ 日本.avi";
        // 4,000 characters in all, in folders of 200.
        QString longPath;
        const int base = int(m_dir.path().size()) + 1;
        while (base + longPath.size() + 200 < 4000 - 20)
            longPath += QString(199, u'x') + u'/';
        longPath += QString(4000 - base - int(longPath.size()) - 4, u'y') + QStringLiteral(".avi");
        QTest::newRow("4000 characters") << longPath;
    }

    void unusualPath()
    {
        QFETCH(QString, relative);
        const QString path = scratch(relative);
        QVERIFY(QDir().mkpath(QFileInfo(path).path()));
        QVERIFY(writeAll(path, readAll(fixture("video.avi"))));
        if (relative.startsWith(u'x'))
            QCOMPARE(path.size(), 4000);
        tryInput(QStringLiteral("path with ") + QString::fromUtf8(QTest::currentDataTag()), path, Expect::Plays, {}, 25);
    }

    // The file goes away or is cut short while it plays.
    void changedWhilePlaying_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("change");
        QTest::newRow("video deleted while playing") << "video.avi" << "delete";
        QTest::newRow("video truncated while playing") << "video.avi" << "truncate";
        QTest::newRow("video with audio truncated while playing") << "video-audio.avi" << "truncate";
        QTest::newRow("wave truncated while playing") << "tone.wav" << "truncate";
    }

    void changedWhilePlaying()
    {
        QFETCH(QString, file);
        QFETCH(QString, change);
        const QString path = scratch(QStringLiteral("playing-") + file);
        QVERIFY(writeAll(path, readAll(fixture(file))));
        QVERIFY(open(path));
        TMediaPlayer* mp = Form1->MediaPlayer1;
        const int length = mp->Length();
        QVERIFY(length > 0);
        clickBar(TMediaPlayer::btPlay);
        QTRY_VERIFY(mp->Position() >= length / 5);
        if (change == "delete")
            QVERIFY(QFile::remove(path));
        else
            QVERIFY(QFile(path).resize(QFileInfo(path).size() / 3));
        QElapsedTimer since;
        since.start();
        QVERIFY2(waitFor([&] { return mp->Mode() != TMediaPlayer::mpPlaying || !m_program->errors.shown().isEmpty(); },
                         kPlayBoundMs),
                 "neither ended nor failed");
        const qint64 elapsed = since.elapsed();
        waitFor([&] { return !m_program->errors.shown().isEmpty(); }, 500); // queued after the stop, if any
        const QStringList errors = m_program->errors.take();
        QString outcome;
        QString time = QStringLiteral("-");
        if (errors.isEmpty()) {
            QCOMPARE(mp->Mode(), TMediaPlayer::mpStopped);
            outcome = QStringLiteral("ended without an error, end reported (position %1 of %2)").arg(mp->Position()).arg(length);
        } else {
            QCOMPARE(errors.size(), 1);
            QVERIFY(!errors.first().isEmpty());
            QTRY_VERIFY(mp->Mode() != TMediaPlayer::mpPlaying);
            outcome = QStringLiteral("error box: \"%1\"").arg(errors.first());
            time = QStringLiteral("%1 ms after the cut").arg(elapsed);
        }
        QCOMPARE(Form1->Caption(), QStringLiteral("Multimedia Player - ") + fileNamePart(path));
        const QString tag = QString::fromUtf8(QTest::currentDataTag());
        qInfo("%s: %s (%s)", qPrintable(tag), qPrintable(outcome), qPrintable(time));
        openGoodVideo();
        if (!QTest::currentTestFailed())
            record(tag, outcome, time, QStringLiteral("opened video.avi normally"));
    }

    // An AVI cut inside its headers, opened again and again at the device: a demuxer's
    // error can be lost in the framework's plumbing (decodebin drops it while it plugs the
    // demuxer); the device must still refuse at once with the framework's words, never
    // wait out its 10 s bound and say "Unknown error code".
    void headerCutRepeatedly()
    {
        const QString path = cut("video.avi", 400, "cut400-again.avi");
        QVERIFY(!path.isEmpty());
        media::MediaDevice device;
        QStringList messages;
        for (int i = 0; i < 20; ++i) {
            try {
                device.open(path);
                QFAIL("a 400-byte AVI opened");
            } catch (const media::MediaError& error) {
                messages << QString::fromUtf8(error.what());
            }
        }
        messages.removeDuplicates();
        qInfo("messages: %s", qPrintable(messages.join(QStringLiteral(" | "))));
        QVERIFY2(!messages.contains(QStringLiteral("Unknown error code")), qPrintable(messages.join(u'|')));
    }

    // Root reads every file through its capability to override file permissions; as root
    // this runs again in a child without that capability (same user, so the fixtures and
    // the build stay reachable wherever the tree lies), never skipped.
    void unreadableFile()
    {
        const QString path = scratch("locked.avi");
        QVERIFY(writeAll(path, readAll(fixture("video.avi"))));
        QVERIFY(QFile::setPermissions(path, QFileDevice::Permissions()));
        if (QFile(path).open(QIODevice::ReadOnly)) {
            const QString setpriv = QStandardPaths::findExecutable(QStringLiteral("setpriv"));
            QVERIFY2(!setpriv.isEmpty(), "this user reads a file with no read permission, and setpriv (util-linux) is missing");
            const QString caps = QStringLiteral("-dac_override,-dac_read_search");
            QProcess child;
            child.setProcessChannelMode(QProcess::MergedChannels);
            child.start(setpriv, {QStringLiteral("--inh-caps=") + caps, QStringLiteral("--bounding-set=") + caps,
                                  QStringLiteral("--"), QCoreApplication::applicationFilePath(), QStringLiteral("unreadableFile")});
            QVERIFY(child.waitForFinished(60000));
            const QString output = QString::fromLocal8Bit(child.readAll());
            qInfo("without the capability:\n%s", qPrintable(output));
            QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0, qPrintable(output));
            QVERIFY2(output.contains(QLatin1String("PASS   : tst_BadFiles::unreadableFile()")), qPrintable(output));
            QVERIFY2(!output.contains(QLatin1String("SKIP")), qPrintable(output));
            for (const QString& line : output.split(u'\n'))
                if (line.startsWith(QLatin1String("| file without read permission")))
                    m_table << line;
            return;
        }
        tryInput(QStringLiteral("file without read permission"), path, Expect::Error, QStringLiteral("for reading"));
    }
};

ORVANNE_TEST_MAIN(tst_BadFiles)
#include "tst_badfiles.moc"
