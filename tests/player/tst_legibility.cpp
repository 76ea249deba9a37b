// The bar's glyphs and the windows' pictures under a light and a dark palette, at one and
// two device pixels per unit: they stand out from what is behind them (WCAG 2.1, 1.4.11:
// 3:1 against adjacent colours, measured by the relative luminance formula written out here,
// not the program's), and on a dense screen they are drawn at its resolution, not as
// enlarged pixels.

#include "PlayerTest.h"

#include <QHash>

#include <cmath>

using namespace player_test;

namespace {

double luminance(QRgb c)
{
    const auto linear = [](int channel) {
        const double s = channel / 255.0;
        return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(qRed(c)) + 0.7152 * linear(qGreen(c)) + 0.0722 * linear(qBlue(c));
}

double contrastRatio(QRgb a, QRgb b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// A dark desktop theme: light text on dark grey, its 3-D shades derived from the button
// colour as Qt derives them for a theme that names none.
QPalette darkPalette()
{
    const QColor button(0x3c, 0x3f, 0x41);
    const QColor text(0xe0, 0xe0, 0xe0);
    QPalette dark(text, button, button.lighter(150), button.darker(200), button.darker(150), text,
                  Qt::white, QColor(0x2b, 0x2b, 0x2b), QColor(0x31, 0x33, 0x35));
    dark.setColor(QPalette::ButtonText, text);
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        dark.setColor(QPalette::Disabled, role, QColor(0x80, 0x80, 0x80));
    return dark;
}

// The window as a screen of that density shows it.
QImage rendered(QWidget* window, qreal dpr)
{
    QPixmap pixmap(window->size() * dpr);
    pixmap.setDevicePixelRatio(dpr);
    pixmap.fill(Qt::magenta); // nothing of it may show through
    window->render(&pixmap);
    return pixmap.toImage().convertToFormat(QImage::Format_RGB32);
}

// A widget alone on its window's background: what else the window draws over its corner
// (the About window's version label) is not the widget's.
QImage renderedAlone(QWidget* widget, qreal dpr, const QRect& within)
{
    QPixmap pixmap(widget->size() * dpr);
    pixmap.setDevicePixelRatio(dpr);
    pixmap.fill(Qt::magenta);
    widget->render(&pixmap, QPoint(), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
    const QImage image = pixmap.toImage().convertToFormat(QImage::Format_RGB32);
    return within.isNull() ? image : image.copy(QRect(within.topLeft() * dpr, within.size() * dpr));
}

// A widget's part of its window's rendering.
QImage part(const QImage& window, QWidget* widget, qreal dpr, const QRect& within = {})
{
    const QRect local = within.isNull() ? widget->rect() : within;
    const QRect r(widget->mapTo(widget->window(), local.topLeft()) * dpr, local.size() * dpr);
    return window.copy(r);
}

QRgb mostCommon(const QImage& image)
{
    QHash<QRgb, int> count;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ++count[image.pixel(x, y)];
    QRgb best = 0;
    for (auto it = count.cbegin(); it != count.cend(); ++it)
        if (it.value() > count.value(best))
            best = it.key();
    return best;
}

// A glyph's own colour on a button's face: the commonest colour that is not the face's and
// is not a blend along its edges (the glyphs are solid shapes, so their fill outnumbers the
// edge's blends). Its pixel count in count.
QRgb glyphColour(const QImage& face, QRgb faceColour, int& count)
{
    QHash<QRgb, int> seen;
    for (int y = 0; y < face.height(); ++y)
        for (int x = 0; x < face.width(); ++x)
            if (face.pixel(x, y) != faceColour)
                ++seen[face.pixel(x, y)];
    QRgb best = faceColour;
    count = 0;
    for (auto it = seen.cbegin(); it != seen.cend(); ++it)
        if (it.value() > count) {
            best = it.key();
            count = it.value();
        }
    return best;
}

// The weakest contrast along a picture's outline: for every background pixel beside the
// picture, the best contrast found within reach device pixels of it (the outline's own
// smoothing blends its outer pixels with the background).
double outlineContrast(const QImage& image, QRgb background, int reach)
{
    double weakest = 21;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) != background)
                continue;
            bool beside = false;
            for (auto [dx, dy] : {std::pair{-1, 0}, {1, 0}, {0, -1}, {0, 1}}) {
                const QPoint n(x + dx, y + dy);
                beside = beside || (image.rect().contains(n) && image.pixel(n) != background);
            }
            if (!beside)
                continue;
            double best = 1;
            for (int ny = y - reach; ny <= y + reach; ++ny)
                for (int nx = x - reach; nx <= x + reach; ++nx)
                    if (image.rect().contains(nx, ny))
                        best = std::max(best, contrastRatio(image.pixel(nx, ny), background));
            weakest = std::min(weakest, best);
        }
    }
    return weakest;
}

QImage enlargedPixels(const QImage& image)
{
    return image.scaled(image.size() * 2, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

struct Picture {
    QString name;
    QWidget* widget;
    QRect within; // the part that is the picture's, in the widget
    bool onButton; // drawn on a button's face, else on the window
};

QList<Picture> pictures()
{
    const QRect buttonFace(3, 3, 19, 19);
    return {
        {"open button", Form1->SpeedButton1, buttonFace, true},
        {"close button", Form1->SpeedButton2, buttonFace, true},
        {"player picture", Form1->Image1, {}, false},
        {"About picture", Form2->findChild<TImage*>("Image1"), {}, false},
        {"About name plate", Form2->findChild<TImage*>("Image2"), {}, false},
    };
}

} // namespace

class tst_PlayerLegibility : public ProgramTest {
    Q_OBJECT

    QPalette m_light;

    void setPalette(const QString& name)
    {
        QApplication::setPalette(name == "dark" ? darkPalette() : m_light);
        QCoreApplication::processEvents();
    }

private slots:
    void initTestCase()
    {
        ProgramTest::initTestCase();
        m_light = QApplication::palette();
    }

    void cleanup()
    {
        QApplication::setPalette(m_light);
        ProgramTest::cleanup();
    }

    // Each glyph of the bar against its button's face, with a video open and stopped (Play,
    // Next, Prev and Step enabled, Pause and Stop not). Enabled glyphs: 3:1 at least.
    // Disabled glyphs, which 1.4.11 leaves out as inactive controls, are held to 1.5:1,
    // so that they still show what the button does, and to less than the enabled ones.
    void barGlyphs_data()
    {
        QTest::addColumn<QString>("palette");
        QTest::addColumn<qreal>("dpr");
        for (const char* palette : {"light", "dark"})
            for (qreal dpr : {1.0, 2.0})
                QTest::addRow("%s, %gx", palette, dpr) << QString(palette) << dpr;
    }
    void barGlyphs()
    {
        QFETCH(QString, palette);
        QFETCH(qreal, dpr);
        TMediaPlayer* mp = Form1->MediaPlayer1;
        QVERIFY(open(fixture("video.avi")));
        QTRY_COMPARE(mp->Mode(), TMediaPlayer::mpStopped);
        setPalette(palette);
        const QImage window = rendered(Form1, dpr);
        saveShot(part(window, mp, dpr), QStringLiteral("bar-%1-%2x").arg(palette).arg(dpr));
        const QImage window1x = rendered(Form1, 1);

        double weakestDisabled = 21;
        double weakestEnabled = 21;
        for (TMediaPlayer::TMPBtnType b : mp->shownButtons()) {
            const QRect face = mp->buttonRect(b).adjusted(5, 5, -5, -5); // inside the focus mark
            const QImage glyph = part(window, mp, dpr, face);
            const QRgb faceColour = mostCommon(glyph);
            QCOMPARE(QColor(faceColour), mp->palette().color(QPalette::Button));
            int count = 0;
            const QRgb colour = glyphColour(glyph, faceColour, count);
            QVERIFY2(count >= 10 * dpr * dpr, qPrintable(QStringLiteral("button %1 shows %2 glyph pixels").arg(b).arg(count)));
            const double ratio = contrastRatio(colour, faceColour);
            const bool enabled = mp->EnabledButtons().testFlag(b);
            const QString what = QStringLiteral("button %1 (%2): %3 on %4, %5:1")
                                     .arg(b)
                                     .arg(enabled ? "enabled" : "disabled")
                                     .arg(QColor(colour).name(), QColor(faceColour).name())
                                     .arg(ratio, 0, 'f', 2);
            qInfo("%s", qPrintable(what));
            QVERIFY2(ratio >= (enabled ? 3.0 : 1.5), qPrintable(what));
            (enabled ? weakestEnabled : weakestDisabled) = std::min(enabled ? weakestEnabled : weakestDisabled, ratio);
            // Pause and Stop are upright rectangles on whole units, the same either way.
            const bool slanted = b != TMediaPlayer::btPause && b != TMediaPlayer::btStop;
            if (dpr == 2 && slanted)
                QVERIFY2(glyph != enlargedPixels(part(window1x, mp, 1, face)),
                         qPrintable(QStringLiteral("button %1 at 2x is its 1x picture enlarged").arg(b)));
        }
        QVERIFY(weakestDisabled < weakestEnabled);

        // The focus mark, a dotted frame inside the marked button, stands out as enabled
        // glyphs do.
        QTRY_VERIFY(mp->hasFocus());
        const QRect marked = mp->buttonRect(mp->focusedButton());
        const QImage markRow = part(window, mp, dpr, QRect(marked.left() + 4, marked.top() + 3, marked.width() - 9, 1));
        const QRgb face = mp->palette().color(QPalette::Button).rgb();
        int dots = 0;
        const QRgb mark = glyphColour(markRow, face, dots);
        QVERIFY2(dots >= 4, qPrintable(QString::number(dots)));
        QVERIFY2(contrastRatio(mark, face) >= 3.0,
                 qPrintable(QStringLiteral("focus mark %1 on %2").arg(QColor(mark).name(), QColor(face).name())));
    }

    // The folder buttons' pictographs, the player window's picture and the About window's
    // pictures against what is behind them, and drawn anew on a dense screen.
    void pictures_data()
    {
        barGlyphs_data();
    }
    void pictures()
    {
        QFETCH(QString, palette);
        QFETCH(qreal, dpr);
        setPalette(palette);
        saveShot(rendered(Form1, dpr), QStringLiteral("player-%1-%2x").arg(palette).arg(dpr));
        saveShot(rendered(Form2, dpr), QStringLiteral("about-%1-%2x").arg(palette).arg(dpr));
        for (const Picture& p : ::pictures()) {
            QVERIFY2(p.widget, qPrintable(p.name));
            const QImage shown = renderedAlone(p.widget, dpr, p.within);
            const QRgb background = p.onButton ? mostCommon(shown) : p.widget->palette().color(QPalette::Window).rgb();
            const double weakest = outlineContrast(shown, background, int(2 * dpr));
            const QString what = QStringLiteral("%1 on %2: %3:1").arg(p.name, QColor(background).name()).arg(weakest, 0, 'f', 2);
            qInfo("%s", qPrintable(what));
            QVERIFY2(weakest >= 3.0, qPrintable(what));
            if (dpr == 2)
                QVERIFY2(shown != enlargedPixels(renderedAlone(p.widget, 1, p.within)),
                         qPrintable(p.name + " at 2x is its 1x picture enlarged"));
        }
    }

    // Under a scale factor of 2 the screen itself is dense: what the window shows there is
    // what the rows above render at 2x. Under other scales it holds at the screen's density.
    void renderedIsShown()
    {
        QVERIFY(open(fixture("video.avi")));
        const qreal dpr = Form1->devicePixelRatioF();
        qInfo("device pixels per unit: %g", dpr);
        QCOMPARE(Form1->grab().toImage().convertToFormat(QImage::Format_RGB32), rendered(Form1, dpr));
    }
};

ORVANNE_TEST_MAIN(tst_PlayerLegibility)
#include "tst_legibility.moc"
