// What the About window's form data (src/forms/Unit_about.json) states, as formValue reads it.

#include "FormRows.h"

#include <QPoint>
#include <QRect>
#include <QSize>

namespace testkit {

// Each call builds the list anew. The property names are those formValue understands: "class",
// "geometry", "place", "font" and "focus chain" are worked out from the object, the others are
// looked up as declared properties. Values must have the form formValue returns: a picture is its
// size, an enumeration its key name, a set its names joined by "|".
FormRows aboutFormRows()
{
    // Texts are compared exactly, so the trailing spaces in "About " and "Version 1.3 " count. The
    // window's position and its client size have separate rows, and nothing here states its outer
    // size. An image's geometry and its picture differ too: Image1 is 153 by 145 but holds a
    // picture of 153 by 139. Label3, Label4 and Label5 have no Caption row, so a change in their
    // text goes unreported.
    return {
        {"Form2", "place", QPoint(255, 130)},
        {"Form2", "ClientWidth", 285},
        {"Form2", "ClientHeight", 344},
        {"Form2", "BorderStyle", "bsSingle"},
        {"Form2", "BorderIcons", "biSystemMenu|biMinimize"},
        {"Form2", "Caption", "About "},
        {"Form2", "font", "TimesLT 20 italic"},
        {"Form2", "PixelsPerInch", 120},
        {"Form2", "TextHeight", 24},
        {"Form2", "Visible", false},

        {"Image1", "class", "TImage"},
        {"Image1", "geometry", QRect(88, 48, 153, 145)},
        {"Image1", "Picture", QSize(153, 139)},
        {"Image1", "Transparent", true},
        {"Image1", "Stretch", false},

        {"Label1", "class", "TLabel"},
        {"Label1", "geometry", QRect(8, 16, 262, 25)},
        {"Label1", "Caption", "Orvanne Multimedia Player"},
        {"Label1", "font", "BrushLT 20 italic"},
        {"Label1", "Transparent", true},

        {"Label2", "class", "TLabel"},
        {"Label2", "geometry", QRect(32, 136, 97, 24)},
        {"Label2", "Caption", "Version 1.3 "},
        {"Label2", "font", "TimesLT 20 italic"},
        {"Label2", "Transparent", true},

        {"Label3", "class", "TLabel"},
        {"Label3", "geometry", QRect(16, 176, 136, 24)},
        {"Label3", "Transparent", false},

        {"Label4", "class", "TLabel"},
        {"Label4", "geometry", QRect(16, 264, 248, 18)},
        {"Label4", "font", "TimesLT 15 italic"},
        {"Label4", "Transparent", false},

        {"Image2", "class", "TImage"},
        {"Image2", "geometry", QRect(80, 208, 145, 49)},
        {"Image2", "Picture", QSize(118, 48)},
        {"Image2", "Transparent", true},

        {"Label5", "class", "TLabel"},
        {"Label5", "geometry", QRect(16, 200, 60, 24)},
        {"Label5", "Transparent", false},

        {"Button1", "class", "TButton"},
        {"Button1", "geometry", QRect(112, 296, 75, 25)},
        {"Button1", "Caption", "OK"},
        {"Button1", "Default", true},
        {"Button1", "Cancel", false},
        {"Button1", "font", "Serifa BT 15 italic"},
        {"Form2", "focus chain", QStringList{"Button1"}}, // TabOrder 0
    };
}

} // namespace testkit
