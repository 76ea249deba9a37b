// The ways into the open command besides its button, as a desktop user takes them: Ctrl+O, a
// file dropped on the window and a file named on the command line. Each ends in the very
// state the dialog leaves, on success and on failure; a drop of anything but a local file is
// refused and changes nothing.

#include "CommandLine.h"
#include "PlayerTest.h"

#include <QMimeData>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>

#include <sys/stat.h>

using namespace player_test;

enum class Way { Dialog, Key, Drop, CommandLine };
Q_DECLARE_METATYPE(Way)

namespace {

QMimeData* dragged(const QStringList& paths)
{
    auto* data = new QMimeData;
    QList<QUrl> urls;
    for (const QString& path : paths)
        urls << QUrl::fromLocalFile(path);
    data->setUrls(urls);
    return data;
}

// Opens path the given way. The drop and the command line open from the event loop: this
// waits until the open has run (its first step names the file in the caption, the rest
// follows in the same event).
bool openBy(Way way, const QString& path)
{
    switch (way) {
    case Way::Dialog:
        return open(path);
    case Way::Key:
        return open(path, {}, OpenBy::Key);
    case Way::Drop: {
        const std::unique_ptr<QMimeData> data(dragged({path}));
        if (!dropOnWindow(*data).dropTaken)
            return false;
        break;
    }
    case Way::CommandLine:
        // As the program's main does with its arguments.
        Form1->OpenMediaFileLater(readCommandLine({QCoreApplication::applicationFilePath(), path}).file);
        break;
    }
    return waitFor([&] { return Form1->Caption() == "Multimedia Player - " + fileNamePart(path); });
}

// Everything an open leaves, read once it has settled: the step's frame is shown and the
// timer has moved the gauge to it.
struct Outcome {
    QStringList state;
    QStringList errors;
    int position = -1;
    int frame = -1; // of the picture shown, -1 for none
};

Outcome settled(Program& program)
{
    TMediaPlayer* mp = Form1->MediaPlayer1;
    const bool still = waitFor([&] {
        const bool gaugeThere = !Form1->Timer1->Enabled() || Form1->Gauge1->Progress() == mp->Position();
        return gaugeThere && (!shownSurface() || shownFrame() == mp->Position());
    });
    if (!still)
        qWarning("the open did not settle");
    return {windowState(), program.errors.take(), mp->Position(), shownSurface() ? shownFrame() : -1};
}

void addWays(const char* what, const QString& before, const QString& file, const QList<Way>& ways)
{
    const QList<std::pair<Way, const char*>> names{
        {Way::Key, "Ctrl+O"}, {Way::Drop, "drop"}, {Way::CommandLine, "command line"}};
    for (const auto& [way, name] : names)
        if (ways.contains(way))
            QTest::addRow("%s: %s", what, name) << way << before << file;
}

} // namespace

class tst_PlayerWaysIn : public ProgramTest {
    Q_OBJECT

private:
    void freshProgram()
    {
        program.reset();
        program = std::make_unique<Program>();
        QVERIFY(Program::show());
    }

private slots:

    // The dialog's outcome in one program, the other way's in a fresh one: the same.
    void sameStateAsDialog_data()
    {
        QTest::addColumn<Way>("way");
        QTest::addColumn<QString>("before"); // opened through the dialog first, if any
        QTest::addColumn<QString>("file");
        const QList<Way> all{Way::Key, Way::Drop, Way::CommandLine};
        addWays("video", QString(), "video.avi", all);
        addWays("wave after a video", "video.avi", "tone.wav", all);
        addWays("MIDI", QString(), "tune.mid", {Way::Drop, Way::CommandLine});
        addWays("text named .avi", QString(), "notmedia.avi", all);
        addWays("text named .avi after a video", "video.avi", "notmedia.avi", all);
    }
    void sameStateAsDialog()
    {
        QFETCH(Way, way);
        QFETCH(QString, before);
        QFETCH(QString, file);
        if (!before.isEmpty())
            QVERIFY(open(fixture(before)));
        QVERIFY(openBy(Way::Dialog, fixture(file)));
        const Outcome byDialog = settled(*program);

        freshProgram();
        if (!before.isEmpty())
            QVERIFY(open(fixture(before)));
        QVERIFY(openBy(way, fixture(file)));
        const Outcome byWay = settled(*program);

        QCOMPARE(byWay.state, byDialog.state);
        QCOMPARE(byWay.errors, byDialog.errors);
        QCOMPARE(byWay.position, byDialog.position);
        QCOMPARE(byWay.frame, byDialog.frame);
        // And that state is the open command's: the file named, a video's first frame shown in
        // the fitted window, or the media framework's message for a file it cannot play.
        QCOMPARE(Form1->Caption(), "Multimedia Player - " + file);
        if (file == "notmedia.avi") {
            QCOMPARE(byWay.errors, QStringList{errorBoxText(frameworkMessage(fixture(file)))});
        } else {
            QCOMPARE(byWay.errors, QStringList());
            QCOMPARE(Form1->ClientHeight(), file == "video.avi" ? 232 : 96);
            QCOMPARE(byWay.frame, file == "video.avi" ? 1 : -1);
        }
    }

    // What is no file to play (the dialog itself refuses these, or goes into the folder):
    // the error box in words, the state a failed open leaves, and then a player that opens
    // the next file. The words are the device's; each row names a part of them.
    void notOpenable_data()
    {
        QTest::addColumn<Way>("way");
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("words");
        const QList<Way> both{Way::Drop, Way::CommandLine};
        for (Way way : both) {
            const char* by = way == Way::Drop ? "drop" : "command line";
            QTest::addRow("missing file: %s", by) << way << QString() << "missing" << "for reading: no such file.";
            QTest::addRow("missing file after a video: %s", by) << way << "video.avi" << "missing" << "for reading: no such file.";
            QTest::addRow("folder: %s", by) << way << "video.avi" << "folder" << "is a directory.";
            QTest::addRow("device (/dev/zero): %s", by) << way << "video.avi" << "device" << "is not a regular file.";
            QTest::addRow("named pipe: %s", by) << way << "video.avi" << "fifo" << "is not a regular file.";
        }
        // The drag starts over a file that is gone when it is let go.
        QTest::newRow("file deleted between drag and drop") << Way::Drop << "video.avi" << "deleted" << "for reading: no such file.";
    }
    void notOpenable()
    {
        QFETCH(Way, way);
        QFETCH(QString, before);
        QFETCH(QString, kind);
        QFETCH(QString, words);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QString path = dir.filePath(kind + ".avi");
        if (kind == "folder")
            QVERIFY(QDir().mkpath(path));
        else if (kind == "device")
            path = QStringLiteral("/dev/zero");
        else if (kind == "fifo")
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        else if (kind == "deleted")
            QVERIFY(QFile::copy(fixture("video.avi"), path));
        if (!before.isEmpty())
            QVERIFY(open(fixture(before)));
        QStringList expected = settled(*program).state;
        expected[0] = "caption Multimedia Player - " + fileNamePart(path);
        expected[1] = "media file " + path;
        expected[2] = "dialog file ";
        expected[6] = QStringLiteral("gauge 0..%1 at 0").arg(Form1->Gauge1->MaxValue());
        expected.last() = "mode mpNotReady";

        if (kind == "deleted") {
            const std::unique_ptr<QMimeData> data(dragged({path}));
            const DropVisit visit = dropOnWindow(*data, QPoint(100, 60), Qt::CopyAction, [&] { QVERIFY(QFile::remove(path)); });
            QVERIFY(visit.enterTaken); // it was a file when the drag came in
            QVERIFY(visit.dropTaken);
            QVERIFY(waitFor([&] { return Form1->Caption() == "Multimedia Player - " + fileNamePart(path); }));
        } else {
            QVERIFY(openBy(way, path));
        }
        const Outcome outcome = settled(*program);
        QCOMPARE(outcome.state, expected);
        QCOMPARE(outcome.errors, QStringList{errorBoxText(frameworkMessage(path))});
        QVERIFY2(outcome.errors.first().contains(words), qPrintable(outcome.errors.first()));
        QVERIFY2(outcome.errors.first().contains(path), qPrintable(outcome.errors.first()));
        QCOMPARE(outcome.frame, -1);

        QVERIFY(open(fixture("video.avi")));
        QTRY_COMPARE(shownFrame(), 1);
    }

    // A name of 4,000 characters (in folders of 200), dropped or on the command line, opens
    // as it does through the dialog (tst_robust_badfiles).
    void longName_data()
    {
        QTest::addColumn<Way>("way");
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("file");
        addWays("4000 characters", QString(), QString(), {Way::Drop, Way::CommandLine});
    }
    void longName()
    {
        QFETCH(Way, way);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QString relative;
        const int base = int(dir.path().size()) + 1;
        while (base + relative.size() + 200 < 4000 - 20)
            relative += QString(199, u'x') + u'/';
        relative += QString(4000 - base - int(relative.size()) - 4, u'y') + QStringLiteral(".avi");
        const QString path = dir.filePath(relative);
        QCOMPARE(path.size(), 4000);
        QVERIFY(QDir().mkpath(QFileInfo(path).path()));
        QVERIFY(QFile::copy(fixture("video.avi"), path));
        QVERIFY(openBy(way, path));
        const Outcome outcome = settled(*program);
        QCOMPARE(outcome.errors, QStringList());
        QCOMPARE(Form1->MediaPlayer1->FileName(), path);
        QCOMPARE(Form1->MediaPlayer1->Length(), 25);
        QCOMPARE(outcome.frame, 1);
    }

    // Wherever on the window the file is let go, over a control or over the picture.
    void dropAnywhere_data()
    {
        QTest::addColumn<QPoint>("at");
        QTest::newRow("over the gauge") << QPoint(100, 60);
        QTest::newRow("over the open button") << QPoint(20, 28);
        QTest::newRow("over the transport bar") << QPoint(100, 28);
        QTest::newRow("over the picture") << QPoint(80, 150);
        QTest::newRow("over the About picture") << QPoint(300, 50);
    }
    void dropAnywhere()
    {
        QFETCH(QPoint, at);
        QVERIFY(open(fixture("video.avi")));
        const std::unique_ptr<QMimeData> data(dragged({fixture("tone.wav")}));
        const DropVisit visit = dropOnWindow(*data, at);
        QVERIFY(visit.enterTaken);
        QVERIFY(visit.moveTaken);
        QCOMPARE(visit.moveAction, Qt::CopyAction); // never a move: the file manager keeps its file
        QVERIFY(visit.dropTaken);
        QTRY_COMPARE(Form1->Caption(), QStringLiteral("Multimedia Player - tone.wav"));
        QCOMPARE(Form1->ClientHeight(), 96);
    }

    // Several files dropped at once: the first is opened, the others are left alone.
    void dropSeveral_data()
    {
        QTest::addColumn<int>("count");
        QTest::newRow("two files") << 2;
        QTest::newRow("500 files") << 500;
    }
    void dropSeveral()
    {
        QFETCH(int, count);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QStringList files{fixture("tone.wav")};
        for (int i = 1; i < count; ++i) {
            files << dir.filePath(QStringLiteral("video %1.avi").arg(i));
            QVERIFY(QFile::link(fixture("video.avi"), files.last()));
        }
        const std::unique_ptr<QMimeData> data(dragged(files));
        QVERIFY(dropOnWindow(*data).dropTaken);
        QTRY_COMPARE(Form1->Caption(), QStringLiteral("Multimedia Player - tone.wav"));
        QCOMPARE(Form1->MediaPlayer1->FileName(), fixture("tone.wav"));
        QCOMPARE(Form1->MediaPlayer1->Mode(), TMediaPlayer::mpStopped);
        QCOMPARE(settled(*program).errors, QStringList());
    }

    // Anything but a local file is refused as it enters, as it moves (the cursor shows it
    // cannot drop) and at the drop, and nothing changes.
    void dropRefused_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("urls");
        QTest::addColumn<int>("offered");
        const int any = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;
        QTest::newRow("text naming a file") << fixture("tone.wav") << QStringList() << any;
        QTest::newRow("web link") << QString() << QStringList{"https://www.example.org/tone.wav"} << any;
        QTest::newRow("web link, then a file") << QString()
                                               << QStringList{"https://www.example.org/a.wav", QUrl::fromLocalFile(fixture("tone.wav")).toString()}
                                               << any;
        QTest::newRow("a file offered for moving only") << QString() << QStringList{QUrl::fromLocalFile(fixture("tone.wav")).toString()}
                                                        << int(Qt::MoveAction);
    }
    void dropRefused()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, urls);
        QFETCH(int, offered);
        QVERIFY(open(fixture("video.avi")));
        const QStringList was = settled(*program).state;

        QMimeData data;
        if (!text.isEmpty())
            data.setText(text);
        if (!urls.isEmpty())
            data.setUrls(QList<QUrl>(urls.begin(), urls.end()));
        const DropVisit visit = dropOnWindow(data, QPoint(100, 60), Qt::DropActions(offered));
        QVERIFY(!visit.enterTaken);
        QVERIFY(!visit.moveTaken);
        QVERIFY(!visit.dropTaken);
        QTest::qWait(300); // absence: no open comes from the event loop
        QCOMPARE(windowState(), was);
        QCOMPARE(Form1->MediaPlayer1->Position(), 1);
    }

    // Ctrl+O works wherever the focus is, also while media plays: the same dialog, and the
    // media plays on while it is shown.
    void keyWhilePlaying()
    {
        TMediaPlayer* mp = Form1->MediaPlayer1;
        QVERIFY(open(fixture("video-audio.avi")));
        clickBar(TMediaPlayer::btPlay);
        QTRY_COMPARE(mp->Mode(), TMediaPlayer::mpPlaying);
        QTest::keyClick(Form1, Qt::Key_Tab);
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(mp));

        TMediaPlayer::TMPModes modeWhileShown = TMediaPlayer::mpNotReady;
        const DialogVisit visit = openThroughDialog(
            QString(), [&](QFileDialog*) { modeWhileShown = mp->Mode(); }, {}, OpenBy::Key);
        QVERIFY(visit.shown);
        QCOMPARE(visit.nameBox, QString()); // the dialog of the open command, after a first file
        QCOMPARE(visit.selectedFilter, QStringLiteral("AVI files (*.avi)"));
        QCOMPARE(modeWhileShown, TMediaPlayer::mpPlaying);

        QVERIFY(open(fixture("tone.wav"), {}, OpenBy::Key));
        QCOMPARE(Form1->Caption(), QStringLiteral("Multimedia Player - tone.wav"));
        QCOMPARE(mp->Mode(), TMediaPlayer::mpStopped);
    }

    // The command line's file as a path, relative or not, or as a file:// URI; the first of
    // several; nothing without one.
    void commandLineFile_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("file"); // in the fixtures' folder; empty: none
        const QString odd = QStringLiteral("my clip #1 100% ?ÄÖ.avi");
        QTest::newRow("none") << QStringList() << QString();
        QTest::newRow("full path") << QStringList{fixture("video.avi")} << "video.avi";
        QTest::newRow("relative path") << QStringList{"video.avi"} << "video.avi";
        QTest::newRow("path with # % ? and non-ASCII") << QStringList{fixture(odd)} << odd;
        QTest::newRow("file URI") << QStringList{QUrl::fromLocalFile(fixture(odd)).toString(QUrl::FullyEncoded)} << odd;
        QTest::newRow("two files: the first") << QStringList{fixture("tone.wav"), fixture("video.avi")} << "tone.wav";
        QTest::newRow("a name like an option, after --") << QStringList{"--", "-video.avi"} << "-video.avi";
    }
    void commandLineFile()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, file);
        const QString cwd = QDir::currentPath();
        QVERIFY(QDir::setCurrent(fixture(".")));
        const CommandLine line = readCommandLine(QStringList{QCoreApplication::applicationFilePath()} + arguments);
        QVERIFY(QDir::setCurrent(cwd));
        QVERIFY(!line.exitCode);
        QCOMPARE(line.file, file.isEmpty() ? QString() : QDir::cleanPath(fixture(file)));
    }
};

ORVANNE_TEST_MAIN(tst_PlayerWaysIn)
#include "tst_waysin.moc"
