// The open command: the dialog as it is shown, the caption, the layout fitted round the
// picture, and what a cancelled, a failed and an overflowing open leave behind.

#include "Graphics.h"
#include "PlayerTest.h"

#include <QComboBox>
#include <QTemporaryDir>

#include <climits>

using namespace player_test;

namespace {

// A rectangle by its four edges, for places so close to INT_MAX that the far edge wraps as
// it does inside Qt's own QRect (C++20 converts the 64-bit value modulo 2^32).
QRect edges(int x, int y, int width, int height)
{
    return QRect(QPoint(x, y), QPoint(int(qint64(x) + width - 1), int(qint64(y) + height - 1)));
}

QImage clientImage()
{
    return Form1->clientArea()->grab().toImage();
}

const QColor shadow() { return colorFromName(QStringLiteral("clBtnShadow")); }
const QColor highlight() { return colorFromName(QStringLiteral("clBtnHighlight")); }

} // namespace

class tst_PlayerOpen : public ProgramTest {
    Q_OBJECT

private slots:

    // The dialog offers the three filter entries with the first selected and the designed
    // name; once a file was chosen, the name box starts empty in that file's folder, and the
    // first entry is selected again, whichever the user chose before.
    void dialogAsShown()
    {
        // The user picks "WAV files" in the type box with the keyboard, then opens a wave.
        const auto chooseWaveFilter = [](QFileDialog* dialog) {
            auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
            QVERIFY(types);
            types->setFocus();
            QTest::keyClick(types, Qt::Key_Down);
            QCOMPARE(dialog->selectedNameFilter(), QStringLiteral("WAV files (*.wav)"));
        };
        DialogVisit first = openThroughDialog(fixture("tone.wav"), chooseWaveFilter);
        QVERIFY(first.shown);
        QCOMPARE(first.refusal, QString());
        QCOMPARE(first.nameBox, QStringLiteral("Open multimedia File"));
        QCOMPARE(first.filters, (QStringList{"AVI files (*.avi)", "WAV files (*.wav)", "MIDI files (*.mid)"}));
        QCOMPARE(first.selectedFilter, QStringLiteral("AVI files (*.avi)"));
        QVERIFY(!first.title.isEmpty()); // the dialog's own title
        QCOMPARE(Form1->Caption(), QStringLiteral("Multimedia Player - tone.wav"));

        DialogVisit second = openThroughDialog(QString());
        QVERIFY(second.shown);
        QCOMPARE(second.nameBox, QString());
        QCOMPARE(second.directory, QDir(fixture(".")).absolutePath());
        QCOMPARE(second.selectedFilter, QStringLiteral("AVI files (*.avi)"));
    }

    void fileNamePart_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("part");
        QTest::newRow("full path") << "/media/clip.avi" << "clip.avi";
        QTest::newRow("no folder: whole") << "clip.avi" << "clip.avi";
        QTest::newRow("backslash and colon are letters here") << "/m/C:\\Media\\clip.avi" << "C:\\Media\\clip.avi";
        QTest::newRow("folder only") << "/media/" << "";
    }
    void fileNamePart()
    {
        QFETCH(QString, path);
        QFETCH(QString, part);
        QCOMPARE(::fileNamePart(path), part);
    }

    // Each row opens files one after the other; the last one's layout is checked.
    void layout_data()
    {
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QRect>("picture"); // null: none shown
        QTest::addColumn<QRect>("frame");
        QTest::addColumn<int>("clientHeight");

        const QRect video(12, 100, 160, 120);
        const QRect videoFrame(8, 96, 168, 128);
        const QRect folded(8, 96, 8, 8);
        QTest::newRow("video") << QStringList{"video.avi"} << video << videoFrame << 232;
        QTest::newRow("video with sound") << QStringList{"video-audio.avi"} << video << videoFrame << 232;
        QTest::newRow("wave") << QStringList{"tone.wav"} << QRect() << folded << 96;
        QTest::newRow("midi") << QStringList{"tune.mid"} << QRect() << folded << 96;
        QTest::newRow("video after wave") << QStringList{"tone.wav", "video.avi"} << video << videoFrame << 232;
        QTest::newRow("wave after video") << QStringList{"video.avi", "tone.wav"} << QRect() << folded << 96;
        QTest::newRow("video after wide video") << QStringList{"wide.avi", "video.avi"} << video << videoFrame << 232;
    }

    void layout()
    {
        QFETCH(QStringList, files);
        QFETCH(QRect, picture);
        QFETCH(QRect, frame);
        QFETCH(int, clientHeight);
        for (const QString& file : files)
            QVERIFY2(open(fixture(file)), qPrintable(file));

        const QString path = fixture(files.last());
        TMediaPlayer* mp = Form1->MediaPlayer1;
        QCOMPARE(Form1->Caption(), "Multimedia Player - " + files.last());
        QCOMPARE(mp->FileName(), path);
        QCOMPARE(Form1->OpenDialog1->FileName(), QString());
        QCOMPARE(Form1->Bevel1->geometry(), frame);
        QCOMPARE(Form1->ClientHeight(), clientHeight);
        QCOMPARE(Form1->clientArea()->height(), clientHeight);
        QCOMPARE(Form1->Width(), 371);
        QCOMPARE(Form1->Gauge1->MaxValue(), mp->Length());
        QVERIFY(Form1->Timer1->Enabled());
        QCOMPARE(mp->Frames(), 1);

        if (picture.isNull()) {
            QVERIFY(!shownSurface());
            QCOMPARE(mp->Position(), 0);
            saveShot(Form1, QStringLiteral("layout-") + QTest::currentDataTag());
            // The client area ends where the frame begins: the frame is out of sight.
            QCOMPARE(clientImage().height(), frame.top());
            return;
        }
        VideoSurface* surface = shownSurface();
        QVERIFY(surface);
        QCOMPARE(surface->geometry(), picture);
        // The one-frame step of the open shows frame 1.
        QTRY_COMPARE(mp->Position(), 1);
        QTRY_COMPARE(shownFrame(picture.topLeft()), 1);
        saveShot(Form1, QStringLiteral("layout-") + QTest::currentDataTag());
        // The frame is drawn round it, 4 pixels off, in its new size.
        const QImage img = clientImage();
        QCOMPARE(img.pixel(frame.topLeft()), shadow().rgb());
        QCOMPARE(img.pixel(frame.bottomRight()), highlight().rgb());
        QCOMPARE(img.pixel(frame.bottomRight() + QPoint(1, 1)), img.pixel(2, img.height() - 2));
    }

    // A video wider than the window: drawn at its natural size, cut at the window's right
    // edge; the window keeps its width.
    void wideVideo()
    {
        QVERIFY(open(fixture("wide.avi")));
        QCOMPARE(Form1->Width(), 371);
        QCOMPARE(Form1->Bevel1->geometry(), QRect(8, 96, 648, 104));
        QCOMPARE(Form1->ClientHeight(), 208);
        QVERIFY(shownSurface());
        QCOMPARE(shownSurface()->geometry(), QRect(12, 100, 640, 96));
        QTRY_COMPARE(shownFrame(), 1);
        saveShot(Form1, QStringLiteral("wide-video"));

        const QImage img = Form1->grab().toImage();
        QCOMPARE(img.width(), 371);
        const QPoint origin = Form1->clientArea()->mapTo(Form1, QPoint(12, 100)); // picture's corner
        const int y = origin.y() + 48;
        auto grey = [&](int pictureX) { return qGray(img.pixel(origin.x() + pictureX, y)); };
        // Frame 1 at natural size: the bar (a seventh of 640) covers picture columns 5..95.
        QVERIFY(grey(2) < 64);
        QVERIFY(grey(7) > 192);
        QVERIFY(grey(93) > 192);
        QVERIFY(grey(100) < 64);
        // The picture runs on to the window's last column: no frame and no background there.
        QVERIFY(qGray(img.pixel(img.width() - 1, y)) < 64);
        QVERIFY(qGray(img.pixel(img.width() - 1, origin.y())) < 64);
    }

    // Opening the same file again reopens it: the gauge back to 0 and the layout fitted
    // afresh, here after the user made the window taller by its border.
    void sameFileAgain()
    {
        TMediaPlayer* mp = Form1->MediaPlayer1;
        QVERIFY(open(fixture("video.avi")));
        clickBar(TMediaPlayer::btNext);
        QTRY_COMPARE(Form1->Gauge1->PercentDone(), 100);
        Form1->resize(371, 400);
        QTRY_VERIFY(Form1->ClientHeight() > 300);

        int progress = -1;
        QVERIFY(open(fixture("video.avi"), [&] { progress = Form1->Gauge1->Progress(); }));
        QCOMPARE(progress, 0); // before any tick
        QCOMPARE(Form1->ClientHeight(), 232);
        QCOMPARE(Form1->Bevel1->geometry(), QRect(8, 96, 168, 128));
        QCOMPARE(Form1->Caption(), QStringLiteral("Multimedia Player - video.avi"));
        QTRY_COMPARE(mp->Position(), 1);
        QTRY_COMPARE(shownFrame(), 1);
    }

    // Cancelling the dialog changes nothing, and the dialog keeps its name text.
    void cancel_data()
    {
        QTest::addColumn<QString>("before");
        QTest::newRow("before any file") << QString();
        QTest::newRow("after a video") << "video.avi";
        QTest::newRow("after a wave") << "tone.wav";
    }
    void cancel()
    {
        QFETCH(QString, before);
        if (!before.isEmpty()) {
            QVERIFY(open(fixture(before)));
            QTRY_COMPARE(Form1->MediaPlayer1->Position(), before.endsWith(".avi") ? 1 : 0);
            // The timer's first tick moves the gauge to the stepped frame; let it land first.
            QTRY_COMPARE(Form1->Gauge1->Progress(), Form1->MediaPlayer1->Position());
        }
        const QStringList was = windowState();
        const int position = Form1->MediaPlayer1->Position();
        const DialogVisit visit = openThroughDialog(QString());
        QVERIFY(visit.shown);
        QCOMPARE(windowState(), was);
        QCOMPARE(Form1->MediaPlayer1->Position(), position);
    }

    // A failed open: the caption, the media's file name and the emptied dialog name stay;
    // the frame, the window height, the gauge, the timer and the step count are as they
    // were; the media framework's message is shown; any earlier media is closed.
    void failedOpen_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("file");
        QTest::newRow("text named .avi after a video") << "video.avi" << "notmedia.avi";
        QTest::newRow("empty wave after a wave") << "tone.wav" << "empty.wav";
        QTest::newRow("text named .avi first") << QString() << "notmedia.avi";
    }
    void failedOpen()
    {
        QFETCH(QString, before);
        QFETCH(QString, file);
        TMediaPlayer* mp = Form1->MediaPlayer1;
        if (!before.isEmpty()) {
            QVERIFY(open(fixture(before)));
            clickBar(TMediaPlayer::btNext);
            QTRY_COMPARE(Form1->Gauge1->PercentDone(), 100);
        }
        QStringList expected = windowState();
        expected[0] = "caption Multimedia Player - " + file;
        expected[1] = "media file " + fixture(file);
        expected[2] = "dialog file ";
        expected.last() = "mode mpNotReady";
        const QString message = frameworkMessage(fixture(file));
        QVERIFY(!message.isEmpty());

        QStringList after;
        QVERIFY(open(fixture(file), [&] { after = windowState(); })); // the dialog takes it: it exists
        QCOMPARE(after, expected); // before any tick
        QCOMPARE(program->errors.take(), QStringList{errorBoxText(message)});
        QVERIFY(!shownSurface());
        QCOMPARE(mp->EnabledButtons(), TMediaPlayer::TMPBtnTypes());
    }

    // Every addition of the layout is checked: an overflow raises "Integer overflow" and
    // stops the command there. The frame is moved near INT_MAX first, as nothing in the
    // program does, to reach each addition.
    void overflow_data()
    {
        QTest::addColumn<int>("top");
        QTest::addColumn<bool>("frameFitted"); // the frame was fitted before the overflow
        // Bevel1.Top + 4 for the picture's place: nothing after it runs.
        QTest::newRow("frame's top + 4") << INT_MAX - 2 << false;
        // Bevel1.Top + Bevel1.Height for the client height: the frame is already fitted.
        QTest::newRow("frame's top + height") << INT_MAX - 8 << true;
        // ... + 8 below the frame.
        QTest::newRow("frame's bottom + 8") << INT_MAX - 130 << true;
    }
    void overflow()
    {
        QFETCH(int, top);
        QFETCH(bool, frameFitted);
        TMediaPlayer* mp = Form1->MediaPlayer1;
        Form1->Bevel1->move(8, top);
        const int clientHeight = Form1->ClientHeight();

        QVERIFY(open(fixture("video.avi")));
        QCOMPARE(program->errors.take(), QStringList{errorBoxText(QStringLiteral("Integer overflow"))});
        // What ran before the overflow.
        QCOMPARE(Form1->Caption(), QStringLiteral("Multimedia Player - video.avi"));
        QCOMPARE(mp->FileName(), fixture("video.avi"));
        QCOMPARE(Form1->OpenDialog1->FileName(), QString());
        QCOMPARE(mp->Mode(), TMediaPlayer::mpStopped);
        QCOMPARE(mp->Display(), static_cast<QWidget*>(Form1));
        QCOMPARE(Form1->Bevel1->geometry(), frameFitted ? edges(8, top, 168, 128) : edges(8, top, 9, 9));
        // What did not.
        QCOMPARE(Form1->ClientHeight(), clientHeight);
        QCOMPARE(Form1->Gauge1->MaxValue(), 100);
        QCOMPARE(Form1->Gauge1->Progress(), 0);
        QVERIFY(!Form1->Timer1->Enabled());
        QCOMPARE(mp->Frames(), mp->Length() / 10); // as the open set it
        QCOMPARE(mp->Position(), 0);                // no step

    }

    // Names the dialog and the media framework must both take as they are.
    void names_data()
    {
        QTest::addColumn<QString>("source");   // fixture copied into a fresh folder
        QTest::addColumn<QString>("onDisk");   // its name there
        QTest::addColumn<QString>("typed");    // what the user types in that folder
        QTest::addColumn<int>("length");       // frames for video, milliseconds for audio

        QTest::newRow("video: blanks # % ? and non-ASCII") << "video.avi" << "my clip #1 100% ?ÄÖüñ.avi"
                                                          << "my clip #1 100% ?ÄÖüñ.avi" << 25;
        QTest::newRow("wave: blanks # % ? and non-ASCII") << "tone.wav" << "tön #2 50% ?.wav"
                                                         << "tön #2 50% ?.wav" << 1500;
        QTest::newRow("backslash and colon in the name") << "tone.wav" << "C:\\Media\\tone.wav"
                                                        << "C:\\Media\\tone.wav" << 1500;
        QTest::newRow("no extension: WAV added") << "tone.wav" << "tone.wav" << "tone" << 1500;
        QTest::newRow("no extension: WAV in other case") << "tone.wav" << "chime.Wav" << "chime" << 1500;
        QTest::newRow("extension outside the filter") << "video.avi" << "clip.movie" << "clip.movie" << 25;
    }
    void names()
    {
        QFETCH(QString, source);
        QFETCH(QString, onDisk);
        QFETCH(QString, typed);
        QFETCH(int, length);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath(onDisk);
        QVERIFY(QFile::copy(fixture(source), path));
        QVERIFY(QFile::copy(fixture("tune.mid"), dir.filePath("first.mid")));

        // A first file from that folder, so that the dialog starts there; then the name.
        QVERIFY(open(dir.filePath("first.mid")));
        const DialogVisit visit = openThroughDialog(typed);
        QVERIFY(visit.shown);
        QCOMPARE(visit.directory, QDir(dir.path()).absolutePath());
        QCOMPARE(visit.refusal, QString());
        TMediaPlayer* mp = Form1->MediaPlayer1;
        QCOMPARE(mp->FileName(), path);
        QCOMPARE(Form1->Caption(), "Multimedia Player - " + onDisk);
        QCOMPARE(mp->Mode(), TMediaPlayer::mpStopped);
        QCOMPARE(mp->Length(), length);

        clickBar(TMediaPlayer::btPlay);
        QTRY_COMPARE_WITH_TIMEOUT(mp->Position(), length, 15000);
        QTRY_COMPARE(Form1->Gauge1->PercentDone(), 100);
    }
};

ORVANNE_TEST_MAIN(tst_PlayerOpen)
#include "tst_open.moc"
