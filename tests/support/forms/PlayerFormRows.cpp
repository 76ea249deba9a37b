// What the player window's form data (src/forms/Unit_v.json) states, as formValue reads it.

#include "FormRows.h"

#include <QColor>
#include <QPoint>
#include <QRect>
#include <QSize>

namespace testkit {

// Builds the list in three steps: the form and its gauge, the rows both speed buttons share, then
// everything else. Each row names its own component, so the order affects just the order in which
// results are reported.
FormRows playerFormRows()
{
    // The size is that of the form widget itself, not of its client area. The colours are wrapped
    // in QColor so that the rows hold colours rather than enumerators. A font without the "
    // italic" suffix must be upright, since the whole text is compared.
    FormRows rows{
        {"Form1", "place", QPoint(242, 108)},
        {"Form1", "size", QSize(371, 146)},
        {"Form1", "Caption", "Orvanne Multimedia Player"},
        {"Form1", "BorderIcons", "biSystemMenu|biMinimize"},
        {"Form1", "BorderStyle", "bsSizeable"},
        {"Form1", "Menu", "MainMenu1"},
        {"Form1", "PixelsPerInch", 120},
        {"Form1", "TextHeight", 16},
        {"Form1", "font", "MS Sans Serif 13"},
        {"Form1", "focus chain", QStringList{"MediaPlayer1"}}, // TabOrder 0, and the only one

        {"Gauge1", "class", "TGauge"},
        {"Gauge1", "geometry", QRect(8, 48, 249, 25)},
        {"Gauge1", "ForeColor", QColor(Qt::blue)},
        {"Gauge1", "BackColor", QColor(Qt::white)},
        {"Gauge1", "MinValue", 0},
        {"Gauge1", "MaxValue", 100},
        {"Gauge1", "Progress", 0},
        {"Gauge1", "Kind", "gkHorizontalBar"},
        {"Gauge1", "ShowText", true},
        {"Gauge1", "BorderStyle", "bsSingle"},
    };
    // Adds four rows, class and font for each button. In this symbol font the captions "1" and "0"
    // further down stand for pictures, not digits.
    for (const char* name : {"SpeedButton1", "SpeedButton2"}) {
        rows.append({name, "class", "TSpeedButton"});
        rows.append({name, "font", "Wingdings 13"});
    }
    // Set values such as VisibleButtons and Options are compared as one text, so their names must
    // stand in the order Qt's valueToKeys writes them. A row with an empty text is still a check:
    // FileName must start out empty. The timer, the dialog and the menu parts have no geometry
    // row, as that is read from a widget.
    rows += FormRows{
        {"SpeedButton1", "geometry", QRect(8, 16, 25, 25)},
        {"SpeedButton1", "Caption", "1"},
        {"SpeedButton2", "geometry", QRect(232, 16, 25, 25)},
        {"SpeedButton2", "Caption", "0"},

        {"Bevel1", "class", "TBevel"},
        {"Bevel1", "geometry", QRect(8, 96, 9, 9)},
        {"Bevel1", "Shape", "bsFrame"},
        {"Bevel1", "Style", "bsLowered"},

        {"Image1", "class", "TImage"},
        {"Image1", "geometry", QRect(272, 8, 60, 85)},
        {"Image1", "Picture", QSize(60, 85)},
        {"Image1", "Transparent", true},

        {"MediaPlayer1", "class", "TMediaPlayer"},
        {"MediaPlayer1", "geometry", QRect(48, 16, 169, 25)},
        {"MediaPlayer1", "VisibleButtons", "btPlay|btPause|btStop|btNext|btPrev|btStep"},
        {"MediaPlayer1", "AutoEnable", true},
        {"MediaPlayer1", "AutoOpen", false},
        {"MediaPlayer1", "AutoRewind", true},
        {"MediaPlayer1", "DeviceType", "dtAutoSelect"},
        {"MediaPlayer1", "FileName", ""},

        {"OpenDialog1", "class", "TOpenDialog"},
        {"OpenDialog1", "DefaultExt", "WAV"},
        {"OpenDialog1", "FileName", "Open multimedia File"},
        {"OpenDialog1", "Filter", "AVI files|*.avi|WAV files|*.wav|MIDI files|*.mid"},
        {"OpenDialog1", "FilterIndex", 1},
        {"OpenDialog1", "Options", "ofReadOnly|ofHideReadOnly|ofFileMustExist"},
        {"OpenDialog1", "Title", ""},

        {"Timer1", "class", "TTimer"},
        {"Timer1", "Enabled", false},
        {"Timer1", "Interval", 100},

        {"MainMenu1", "class", "TMainMenu"},
        {"About1", "class", "TMenuItem"},
        {"About1", "Caption", "&About..."},
    };
    return rows;
}

} // namespace testkit
