#include "Unit_v.h"

#include "ErrorSink.h"
#include "MediaSession.h"
#include "Menus.h"
#include "ScreenSaverInhibitor.h"
#include "TBevel.h"
#include "TGauge.h"
#include "TImage.h"
#include "TMediaPlayer.h"
#include "TOpenDialog.h"
#include "TSpeedButton.h"
#include "TTimer.h"
#include "Unit_about.h"

#include <QShortcut>

TForm1* Form1 = nullptr;

TForm1::TForm1(QWidget* parent)
    : TForm(parent)
{
    loadFormData(QStringLiteral(":/forms/Unit_v.json"));
    Gauge1 = component<TGauge>("Gauge1");
    SpeedButton1 = component<TSpeedButton>("SpeedButton1");
    SpeedButton2 = component<TSpeedButton>("SpeedButton2");
    MediaPlayer1 = component<TMediaPlayer>("MediaPlayer1");
    OpenDialog1 = component<TOpenDialog>("OpenDialog1");
    Timer1 = component<TTimer>("Timer1");
    Bevel1 = component<TBevel>("Bevel1");
    Image1 = component<TImage>("Image1");
    MainMenu1 = component<TMainMenu>("MainMenu1");
    About1 = component<TMenuItem>("About1");

    // The desktop's ways in, around the designed window: keys for the two folder buttons
    // (which never take the focus) and for the picture alone on the screen, files dropped
    // on the window, a file again once the plug-ins it needs are installed, the gauge, the
    // session bus and the screen saver. The keys work in the full-screen picture too; a
    // dialog over the window, such as the open command's, blocks them.
    const auto key = [this](QKeySequence keys, auto* receiver, auto slot) {
        new QShortcut(keys, this, receiver, slot, Qt::ApplicationShortcut);
    };
    key(QKeySequence(Qt::CTRL | Qt::Key_O), SpeedButton1, &TSpeedButton::click);
    key(QKeySequence(Qt::CTRL | Qt::Key_Q), SpeedButton2, &TSpeedButton::click);
    key(QKeySequence(Qt::CTRL | Qt::Key_W), SpeedButton2, &TSpeedButton::click);
    key(QKeySequence(Qt::Key_F11), MediaPlayer1, &TMediaPlayer::togglePictureFullScreen);
    setAcceptFiles(true);
    connect(this, &TForm::FileDropped, this, &TForm1::OpenMediaFileLater);
    // A file that failed for want of plug-ins opens again once the user had them installed.
    connect(MediaPlayer1, &TMediaPlayer::pluginsInstalled, this, &TForm1::OpenMediaFileLater);
    // A click on the gauge moves playback there.
    connect(Gauge1, &TGauge::progressChosen, MediaPlayer1, &TMediaPlayer::seekTo);
    // The desktop's panels and media keys drive the transport bar over the session bus, and
    // open files as the command line does.
    auto* session = new MediaSession(MediaPlayer1->transport(), this);
    connect(session, &MediaSession::openRequested, this, &TForm1::OpenMediaFileLater);
    // The screen stays awake while a picture plays.
    new ScreenSaverInhibitor(MediaPlayer1->transport(), this);
}

QString fileNamePart(const QString& path)
{
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

// The open command: choose a file and open it.
void TForm1::SpeedButton1Click(QObject*)
{
    if (!OpenDialog1->Execute())
        return;
    OpenMediaFile(OpenDialog1->FileName());
}

// Name the file in the caption, open it, then fit the frame and the window's height round
// its picture (or fold the frame away for media without one), reset the gauge, start
// following playback and show the first frame.
void TForm1::OpenMediaFile(const QString& path)
{
    setCaption(QStringLiteral("Multimedia Player - ") + fileNamePart(path));
    MediaPlayer1->setFileName(path);
    OpenDialog1->setFileName(QString());
    MediaPlayer1->Open();

    MediaPlayer1->setDisplay(Form1);
    TRect rect;
    rect.Left = checkedAdd(Bevel1->x(), 4);
    rect.Top = checkedAdd(Bevel1->y(), 4);
    rect.Right = 0;
    rect.Bottom = 0;
    MediaPlayer1->setDisplayRect(rect);
    // Read back, the third and fourth members are the picture's width and height; media
    // without a picture leave the rectangle as it was, so the frame shrinks to 8 x 8.
    // The frame's new size is used as set, not read back: a frame placed near INT_MAX has a
    // far edge Qt's geometry cannot hold, and the sums below must raise the overflow.
    MediaPlayer1->readDisplayRect(rect);
    const int bevelWidth = checkedAdd(rect.Right, 8);
    Bevel1->resize(bevelWidth, Bevel1->height());
    MediaPlayer1->readDisplayRect(rect);
    const int bevelHeight = checkedAdd(rect.Bottom, 8);
    Bevel1->resize(bevelWidth, bevelHeight);
    if (bevelHeight == 8)
        setClientHeight(Bevel1->y());
    else
        setClientHeight(checkedAdd(checkedAdd(Bevel1->y(), bevelHeight), 8));

    Gauge1->setMaxValue(MediaPlayer1->Length());
    Gauge1->setProgress(0);
    Timer1->setEnabled(true);
    MediaPlayer1->setFrames(1);
    MediaPlayer1->Step();
}

void TForm1::OpenMediaFileLater(const QString& path)
{
    whenOnScreen([this, path] { runGuarded([&] { OpenMediaFile(path); }); });
}

void TForm1::Timer1Timer(QObject*)
{
    Gauge1->setProgress(MediaPlayer1->Position());
}

void TForm1::SpeedButton2Click(QObject*)
{
    Close();
}

void TForm1::About1Click(QObject*)
{
    Form2->ShowModal();
}
