#pragma once

#include "TForm.h"

class TBevel;
class TGauge;
class TImage;
class TMainMenu;
class TMediaPlayer;
class TMenuItem;
class TOpenDialog;
class TSpeedButton;
class TTimer;

// The player window: open and close buttons, the transport bar, the progress gauge and
// the framed area the video is drawn in. Its components come from its form data.
class TForm1 : public TForm {
    Q_OBJECT
public:
    TGauge* Gauge1;
    TSpeedButton* SpeedButton1;
    TSpeedButton* SpeedButton2;
    TMediaPlayer* MediaPlayer1;
    TOpenDialog* OpenDialog1;
    TTimer* Timer1;
    TBevel* Bevel1;
    TImage* Image1;
    TMainMenu* MainMenu1;
    TMenuItem* About1;

    Q_INVOKABLE explicit TForm1(QWidget* parent);

    // What the open command does with the path the dialog returns: names it in the caption,
    // opens it and fits the window round it. Throws as the open command does.
    void OpenMediaFile(const QString& path);
    // The same for a file handed to the window from outside (the command line, a drop): run
    // from the event loop once the window is on screen (a window manager has framed it, so
    // fitting the window keeps it where designed) and what runs now is done, a failure
    // shown in the error box as a failed open command's is.
    void OpenMediaFileLater(const QString& path);

public slots:
    void SpeedButton1Click(QObject* Sender);
    void Timer1Timer(QObject* Sender);
    void SpeedButton2Click(QObject* Sender);
    void About1Click(QObject* Sender);
};

// The caption's name for a path: the text after its last directory separator.
QString fileNamePart(const QString& path);

extern TForm1* Form1;
