/*
 * Measures the contrast of two colours from their luminance and, where it is too low, moves a
 * colour towards black or white until it suffices.
 */
#include "Contrast.h"

#include <algorithm>
#include <cmath>

namespace contrast {

namespace {

// Undoes the sRGB curve for a channel from 0 to 1, since luminance adds up only in linear light.
double linear(double channel)
{
    return channel <= 0.03928 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

QColor mixed(const QColor& from, const QColor& to, double t)
{
    const auto mix = [t](int a, int b) { return int(std::lround(a + (b - a) * t)); };
    return QColor(mix(from.red(), to.red()), mix(from.green(), to.green()), mix(from.blue(), to.blue()));
}

} // namespace

double relativeLuminance(const QColor& c)
{
    const QColor rgb = c.toRgb();
    return 0.2126 * linear(rgb.redF()) + 0.7152 * linear(rgb.greenF()) + 0.0722 * linear(rgb.blueF());
}

double ratio(const QColor& a, const QColor& b)
{
    const double la = relativeLuminance(a);
    const double lb = relativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor plainOpposite(const QColor& background)
{
    return ratio(Qt::white, background) >= ratio(Qt::black, background) ? QColor(Qt::white) : QColor(Qt::black);
}

QColor standingOut(const QColor& colour, const QColor& background, double minimum)
{
    const QColor target = plainOpposite(background);
    // Step 0 tries the colour unchanged and step 19 a mix of 95 %; if none suffices, pure black or
    // white is returned without a further test.
    for (int step = 0; step < 20; ++step) {
        const QColor candidate = mixed(colour, target, step / 20.0);
        if (ratio(candidate, background) >= minimum)
            return candidate;
    }
    return target;
}

} // namespace contrast
