#pragma once

#include <QColor>

// Contrast between colours as WCAG 2.1 measures it (relative luminance of sRGB), so that
// pictures drawn on the palette's colours stay legible under any palette.
namespace contrast {

// What parts of graphics need against adjacent colours (WCAG 2.1, 1.4.11).
inline constexpr double graphicsMinimum = 3.0;

double relativeLuminance(const QColor& c);
// From 1 (the same luminance) to 21 (black on white).
double ratio(const QColor& a, const QColor& b);

// Black or white, whichever stands out more from background.
QColor plainOpposite(const QColor& background);

// colour as it is when it stands out minimum : 1 from background; otherwise mixed towards
// plainOpposite(background) in steps of a twentieth, as little as that takes.
QColor standingOut(const QColor& colour, const QColor& background, double minimum);

} // namespace contrast
