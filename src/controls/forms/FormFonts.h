#pragma once

#include <QJsonObject>
#include <QString>

class QWidget;

// Fonts in form data: an object of Name (a face; missing faces fall back to a
// metric-compatible one of the same kind), Height (pixels), Size (points), Style (a list of
// fsBold, fsItalic, fsUnderline, fsStrikeOut), Pitch, Charset (kept on the widget, see
// Graphics.h) and Color (the text colours of the widget's palette).
namespace FormFonts {

// Applies fontData over widget's current font; throws Exception naming where.
void apply(const QString& where, QWidget* widget, const QJsonObject& fontData);
// Gives widget its parent's font back, character set included.
void useParentFont(QWidget* widget);

} // namespace FormFonts
