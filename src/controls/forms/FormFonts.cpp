/*
 * Applies a font object from form data to a widget. The apply function looks up each key in a
 * table of setters, in the JSON object's name order, and hands them all the same working copy of
 * the widget's font, which is set on the widget once at the end. Character set and colour do not
 * go into that copy; their setters write to the widget directly. An unknown key or a rejected
 * value ends in fail, before the working copy is set.
 */
#include "FormFonts.h"

#include "FormValues.h"
#include "Graphics.h"

#include <QFont>
#include <QPalette>
#include <QStringList>
#include <QWidget>

#include <algorithm>
#include <array>
#include <cstdlib>

namespace {

using FormValues::fail;
using FormValues::to;

// The first match wins, so the order of the tests matters: "MS Sans Serif" holds both Sans and
// Serif and must come out as sans serif. "Arial" matches no word, so it gets AnyStyle and with it
// no fallback faces.
QFont::StyleHint styleHintFor(const QString& face)
{
    // Only used to pick a fallback of the right kind when the face is not installed.
    auto any = [&](std::initializer_list<const char*> words) {
        return std::any_of(words.begin(), words.end(),
                           [&](const char* w) { return face.contains(QLatin1String(w), Qt::CaseInsensitive); });
    };
    if (any({"Sans"}))
        return QFont::SansSerif;
    if (any({"Times", "Serif", "Roman"}))
        return QFont::Serif;
    if (any({"Courier", "Mono"}))
        return QFont::Monospace;
    if (any({"Brush", "Script"}))
        return QFont::Cursive;
    return QFont::AnyStyle;
}

// Faces to try, in order, when the named one is missing: metric-compatible with the
// faces Windows forms were designed with, so designed boxes still fit their text.
QStringList fallbackFaces(QFont::StyleHint hint)
{
    switch (hint) {
    case QFont::SansSerif:
        return {QStringLiteral("Liberation Sans"), QStringLiteral("Arimo")};
    case QFont::Serif:
    case QFont::Cursive:
        return {QStringLiteral("Liberation Serif"), QStringLiteral("Tinos"), QStringLiteral("Nimbus Roman")};
    case QFont::Monospace:
        return {QStringLiteral("Liberation Mono"), QStringLiteral("Cousine")};
    default:
        return {};
    }
}

// The names setCharset accepts; the comparison is exact, case included.
constexpr std::array<const char*, 19> charsets{
    "ANSI_CHARSET", "DEFAULT_CHARSET", "SYMBOL_CHARSET", "MAC_CHARSET", "SHIFTJIS_CHARSET",
    "HANGEUL_CHARSET", "JOHAB_CHARSET", "GB2312_CHARSET", "CHINESEBIG5_CHARSET", "GREEK_CHARSET",
    "TURKISH_CHARSET", "VIETNAMESE_CHARSET", "HEBREW_CHARSET", "ARABIC_CHARSET", "BALTIC_CHARSET",
    "RUSSIAN_CHARSET", "THAI_CHARSET", "EASTEUROPE_CHARSET", "OEM_CHARSET",
};

bool isOneOf(const QString& value, std::initializer_list<const char*> names)
{
    return std::any_of(names.begin(), names.end(), [&](const char* n) { return value == QLatin1String(n); });
}

void setName(const QString& at, const QJsonValue& v, QFont& font, QWidget*)
{
    const QString face = to<QString>(at, v);
    const QFont::StyleHint hint = styleHintFor(face);
    font.setFamilies(QStringList{face} + fallbackFaces(hint));
    font.setStyleHint(hint);
}

void setHeight(const QString& at, const QJsonValue& v, QFont& font, QWidget*)
{
    // Negative: the characters' height in pixels; positive: the cell's, taken as the
    // same for want of the face's internal leading.
    const int h = to<int>(at, v);
    // -11 and 11 both give 11 pixels; 0 keeps the size the font already had.
    if (h != 0)
        font.setPixelSize(std::abs(h));
}

void setSize(const QString& at, const QJsonValue& v, QFont& font, QWidget*)
{
    const int points = to<int>(at, v);
    if (points <= 0)
        fail(at, QStringLiteral("a font size must be positive"));
    // This replaces a pixel size. Keys arrive in name order, so when the data has both, Size is
    // applied after Height and wins.
    font.setPointSize(points);
}

void setStyle(const QString& at, const QJsonValue& v, QFont& font, QWidget*)
{
    const QStringList styles = to<QStringList>(at, v);
    for (const QString& s : styles)
        if (!isOneOf(s, {"fsBold", "fsItalic", "fsUnderline", "fsStrikeOut"}))
            fail(at, QStringLiteral("%1 is not a font style").arg(s));
    // The list is the whole style, not an addition: a flag it leaves out is turned off. A list of
    // just fsBold makes an italic font bold and upright, and an empty list clears all four flags.
    font.setBold(styles.contains(QLatin1String("fsBold")));
    font.setItalic(styles.contains(QLatin1String("fsItalic")));
    font.setUnderline(styles.contains(QLatin1String("fsUnderline")));
    font.setStrikeOut(styles.contains(QLatin1String("fsStrikeOut")));
}

void setPitch(const QString& at, const QJsonValue& v, QFont& font, QWidget*)
{
    const QString pitch = to<QString>(at, v);
    if (!isOneOf(pitch, {"fpDefault", "fpFixed", "fpVariable"}))
        fail(at, QStringLiteral("%1 is not a font pitch").arg(pitch));
    font.setFixedPitch(pitch == QLatin1String("fpFixed"));
}

void setCharset(const QString& at, const QJsonValue& v, QFont&, QWidget* w)
{
    const QString charset = to<QString>(at, v);
    if (std::none_of(charsets.begin(), charsets.end(), [&](const char* c) { return charset == QLatin1String(c); }))
        fail(at, QStringLiteral("%1 is not a character set").arg(charset));
    w->setProperty(fontCharsetProperty, charset);
}

void setColor(const QString& at, const QJsonValue& v, QFont&, QWidget* w)
{
    const QColor color = to<QColor>(at, v);
    QPalette pal = w->palette();
    // Kinds of control differ in the role they paint text with, so all three are set. The Disabled
    // group keeps its colours, so disabled text can still look greyed.
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        for (auto group : {QPalette::Active, QPalette::Inactive})
            pal.setColor(group, role, color);
    w->setPalette(pal);
}

using SetAttribute = void (*)(const QString& at, const QJsonValue& v, QFont& font, QWidget* w);

struct Attribute {
    const char* name;
    SetAttribute set;
};

// The keys a font object may hold, each with its setter; apply needs no change when one is added.
constexpr Attribute attributes[] = {
    {"Charset", setCharset}, {"Color", setColor}, {"Height", setHeight}, {"Name", setName},
    {"Pitch", setPitch},     {"Size", setSize},   {"Style", setStyle},
};

} // namespace

namespace FormFonts {

void apply(const QString& where, QWidget* widget, const QJsonObject& fontData)
{
    // Starting from the current font lets attributes missing from fontData keep their values.
    QFont font = widget->font();
    for (auto it = fontData.begin(); it != fontData.end(); ++it) {
        const QString at = where + u'.' + it.key();
        const auto attribute = std::find_if(std::begin(attributes), std::end(attributes),
                                            [&](const Attribute& a) { return it.key() == QLatin1String(a.name); });
        if (attribute == std::end(attributes))
            fail(at, QStringLiteral("unknown font attribute"));
        attribute->set(at, *it, font, widget);
    }
    widget->setFont(font);
}

void useParentFont(QWidget* widget)
{
    // A default QFont has no attribute explicitly set, so the widget resolves them all from its
    // parent again.
    widget->setFont(QFont());
    // An invalid QVariant removes a dynamic property instead of storing an empty value.
    widget->setProperty(fontCharsetProperty, QVariant());
}

} // namespace FormFonts
