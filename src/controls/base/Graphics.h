#pragma once

#include <QColor>
#include <QString>

class QPainter;
class QWidget;

// Colours by the class library's names. System colours (clBtnFace, clWindowText, ...)
// follow the application's palette so the controls match the rest of the window.
// Throws Exception for an unknown name.
QColor colorFromName(const QString& name);
// A colour as stored in form data when it has no name: 0x00BBGGRR.
QColor colorFromTColor(int value);

// The character set of a control's font, kept from form data as a dynamic property
// because Qt's fonts have none ("ANSI_CHARSET", "SYMBOL_CHARSET", ...).
inline constexpr char fontCharsetProperty[] = "FontCharset";

// True when the widget's text is in a symbol font (Wingdings and the like): its code
// points name pictographs rather than letters.
bool hasSymbolFont(const QWidget* widget);

// Device pixels per unit where the painter draws: 2 on a screen of scale 2, and while a
// widget is rendered into a picture of that density (the widget's own ratio is its screen's).
qreal devicePixelsPerUnit(const QPainter& p);
