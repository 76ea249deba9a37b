/*
 * Turns colour names and numbers into QColor, and answers two questions for drawing code: whether
 * a widget's text is in a symbol font, and how many device pixels a unit covers. Colours that
 * cannot be resolved raise an Exception instead of falling back to a default.
 */
#include "Graphics.h"

#include "Exception.h"

#include <QGuiApplication>
#include <QPaintEngine>
#include <QPainter>
#include <QPalette>
#include <QWidget>

#include <array>

namespace {

struct NamedColor {
    const char* name;
    // Written as 0xRRGGBB, the reverse of the byte order colorFromTColor() reads.
    QRgb rgb;
};

// The sixteen fixed colours.
constexpr std::array<NamedColor, 16> fixedColors{{
    {"clBlack", 0x000000}, {"clMaroon", 0x800000}, {"clGreen", 0x008000}, {"clOlive", 0x808000},
    {"clNavy", 0x000080}, {"clPurple", 0x800080}, {"clTeal", 0x008080}, {"clGray", 0x808080},
    {"clSilver", 0xc0c0c0}, {"clRed", 0xff0000}, {"clLime", 0x00ff00}, {"clYellow", 0xffff00},
    {"clBlue", 0x0000ff}, {"clFuchsia", 0xff00ff}, {"clAqua", 0x00ffff}, {"clWhite", 0xffffff},
}};

struct SystemColor {
    const char* name;
    QPalette::ColorGroup group;
    QPalette::ColorRole role;
};

constexpr std::array<SystemColor, 13> systemColors{{
    {"clBtnFace", QPalette::Active, QPalette::Window},
    {"clBtnText", QPalette::Active, QPalette::ButtonText},
    {"clBtnShadow", QPalette::Active, QPalette::Dark},
    {"clBtnHighlight", QPalette::Active, QPalette::Light},
    {"cl3DDkShadow", QPalette::Active, QPalette::Shadow},
    {"cl3DLight", QPalette::Active, QPalette::Midlight},
    {"clWindow", QPalette::Active, QPalette::Base},
    {"clWindowText", QPalette::Active, QPalette::WindowText},
    {"clHighlight", QPalette::Active, QPalette::Highlight},
    {"clHighlightText", QPalette::Active, QPalette::HighlightedText},
    {"clGrayText", QPalette::Disabled, QPalette::WindowText},
    {"clInfoBk", QPalette::Active, QPalette::ToolTipBase},
    {"clInfoText", QPalette::Active, QPalette::ToolTipText},
}};

} // namespace

QColor colorFromName(const QString& name)
{
    for (const auto& c : fixedColors)
        if (name == QLatin1String(c.name))
            return QColor::fromRgb(c.rgb);
    // Looked up in the application's palette at each call, so the result follows a change of
    // palette; a colour kept by the caller does not.
    for (const auto& c : systemColors)
        if (name == QLatin1String(c.name))
            return QGuiApplication::palette().color(c.group, c.role);
    throw Exception(QStringLiteral("Unknown colour %1").arg(name));
}

QColor colorFromTColor(int value)
{
    if (value < 0 || value > 0xffffff)
        throw Exception(QStringLiteral("Colour value %1 is out of range").arg(value));
    // Red is in the lowest byte: 0x0000ff is red here, while clBlue in the table above has the
    // same digits.
    return QColor(value & 0xff, (value >> 8) & 0xff, (value >> 16) & 0xff);
}

// The nearest charset set on the widget or an ancestor counts, as long as no widget on the way has
// a font of its own. widget must not be null, because its font is read at the end.
bool hasSymbolFont(const QWidget* widget)
{
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        const QVariant charset = w->property(fontCharsetProperty);
        if (charset.isValid()) {
            if (charset.toString() == QLatin1String("SYMBOL_CHARSET"))
                return true;
            // Another charset ends the search but not the question: the family name below can
            // still say yes.
            break;
        }
        if (w->testAttribute(Qt::WA_SetFont))
            break; // a font of its own without a charset
    }
    const QString family = widget->font().family();
    return family.startsWith(QLatin1String("Wingdings"), Qt::CaseInsensitive)
        || family.compare(QLatin1String("Webdings"), Qt::CaseInsensitive) == 0;
}

qreal devicePixelsPerUnit(const QPainter& p)
{
    const QPaintEngine* engine = p.paintEngine();
    // Without an active engine or device the answer is 1. Scaling set on the painter itself is not
    // included.
    return engine && engine->paintDevice() ? engine->paintDevice()->devicePixelRatio() : 1.0;
}
