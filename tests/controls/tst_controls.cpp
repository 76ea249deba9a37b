#include "FormLoader.h"
#include "Graphics.h"
#include "InlineForm.h"
#include "Menus.h"
#include "Screenshot.h"
#include "TBevel.h"
#include "TButton.h"
#include "TImage.h"
#include "TLabel.h"
#include "TSpeedButton.h"
#include "TestMain.h"

#include <QMenuBar>
#include <QSignalSpy>

namespace {

constexpr QRgb red = 0xffff0000;
constexpr QRgb green = 0xff00ff00;
constexpr QRgb blue = 0xff0000ff;

// A plain parent of one solid colour, so that what a control leaves unpainted shows.
struct Backdrop : QWidget {
    explicit Backdrop(QRgb color, QSize size = QSize(120, 80))
    {
        setAutoFillBackground(true);
        QPalette pal = palette();
        pal.setColor(QPalette::Window, QColor::fromRgb(color));
        setPalette(pal);
        resize(size);
    }
};

// A form with a menu bar, a focusable button and a speed button, as form data.
class MenuForm : public TForm {
    Q_OBJECT
public:
    MenuForm()
    {
        FormLoader::load(*this, formData(R"({
            "class": "MenuForm", "name": "MenuForm1",
            "properties": { "Left": 30, "Top": 30, "Width": 300, "Height": 140, "Caption": "Menu", "Menu": "MainMenu1" },
            "components": [
              { "class": "TSpeedButton", "name": "SpeedButton1",
                "properties": { "Left": 8, "Top": 8, "Width": 25, "Height": 25, "Caption": "1" },
                "events": { "OnClick": "SpeedButton1Click" } },
              { "class": "TButton", "name": "Button1",
                "properties": { "Left": 48, "Top": 8, "Width": 75, "Height": 25, "Caption": "OK", "TabOrder": 0 } },
              { "class": "TMainMenu", "name": "MainMenu1",
                "components": [
                  { "class": "TMenuItem", "name": "About1",
                    "properties": { "Caption": "&About..." }, "events": { "OnClick": "About1Click" } },
                  { "class": "TMenuItem", "name": "File1", "properties": { "Caption": "&File" },
                    "components": [
                      { "class": "TMenuItem", "name": "Exit1", "properties": { "Caption": "E&xit" } }
                    ] }
                ] }
            ]
        })"));
    }
    int speedClicks = 0;
    int aboutClicks = 0;

public slots:
    void SpeedButton1Click(QObject*) { ++speedClicks; }
    void About1Click(QObject*) { ++aboutClicks; }
};

int countYellowish(const QImage& img)
{
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QColor c = img.pixelColor(x, y);
            if (c.red() > 180 && c.green() > 140 && c.blue() < 120)
                ++n;
        }
    return n;
}

} // namespace

class TestControls : public QObject {
    Q_OBJECT

private slots:
    // The bottom-left pixel's colour is left out wherever it occurs; other colours are
    // drawn at the top-left, unscaled.
    void imageTransparency_data()
    {
        QTest::addColumn<QImage::Format>("format");
        QTest::addColumn<bool>("transparent");
        QTest::newRow("24-bit, transparent") << QImage::Format_RGB888 << true;
        QTest::newRow("indexed, transparent") << QImage::Format_Indexed8 << true;
        QTest::newRow("24-bit, opaque") << QImage::Format_RGB888 << false;
    }
    void imageTransparency()
    {
        QFETCH(QImage::Format, format);
        QFETCH(bool, transparent);
        // Blue with a green bottom-left corner pixel and a green pixel in the middle.
        QImage picture(6, 4, QImage::Format_RGB32);
        picture.fill(blue);
        picture.setPixel(0, 3, green);
        picture.setPixel(3, 1, green);
        picture = picture.convertToFormat(format);

        Backdrop backdrop(red);
        TImage image(&backdrop);
        image.setGeometry(10, 10, 20, 20);
        image.setPicture(picture);
        image.setTransparent(transparent);
        const QImage shot = backdrop.grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QRgb keyed = transparent ? red : green;
        QCOMPARE(shot.pixel(10, 10), blue);
        QCOMPARE(shot.pixel(10 + 0, 10 + 3), keyed);
        QCOMPARE(shot.pixel(10 + 3, 10 + 1), keyed);
        QCOMPARE(shot.pixel(10 + 5, 10 + 3), blue);
        QCOMPARE(shot.pixel(10 + 6, 10), red); // beyond the picture, inside the box
        QCOMPARE(shot.pixel(10, 10 + 4), red);
    }

    // Opaque labels paint their colour over what lies below (a picture here);
    // transparent ones only their text.
    void labelBackground_data()
    {
        QTest::addColumn<bool>("transparent");
        QTest::newRow("opaque") << false;
        QTest::newRow("transparent") << true;
    }
    void labelBackground()
    {
        QFETCH(bool, transparent);
        Backdrop backdrop(red);
        TImage picture(&backdrop);
        picture.setGeometry(0, 0, 120, 80);
        QImage solid(120, 80, QImage::Format_RGB32);
        solid.fill(blue);
        picture.setPicture(solid);
        TLabel label(&backdrop);
        label.setGeometry(10, 10, 80, 24);
        label.setCaption(QStringLiteral("WWWW"));
        label.setTransparent(transparent);
        QCOMPARE(label.size(), QSize(80, 24)); // no auto-size
        const QImage shot = backdrop.grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QRgb face = colorFromName(QStringLiteral("clBtnFace")).rgb();
        QCOMPARE(label.Color().rgb(), face);
        QCOMPARE(shot.pixel(89, 33), transparent ? blue : face); // a corner without text
        QCOMPARE(shot.pixel(95, 15), blue); // beside the label
        int ink = 0; // dark text pixels; blue has a grey value of 29, so it is not counted
        for (int y = 10; y < 34; ++y)
            for (int x = 10; x < 90; ++x)
                ink += qGray(shot.pixel(x, y)) < 20;
        QVERIFY2(ink > 20, qPrintable(QString::number(ink)));
    }

    void labelPlainText()
    {
        TLabel label(nullptr);
        label.resize(200, 24);
        label.setCaption(QStringLiteral("<b>x</b>"));
        label.setShowAccelChar(false);
        QCOMPARE(label.Caption(), QStringLiteral("<b>x</b>"));
        label.setAutoSize(true); // the whole markup is measured as text
        QCOMPARE(label.width(), label.fontMetrics().horizontalAdvance(QStringLiteral("<b>x</b>")));
    }

    // The etched lowered frame: dark outline at top-left, light one offset by a pixel,
    // nothing painted inside.
    void bevelFrame_data()
    {
        QTest::addColumn<TBevel::TBevelStyle>("style");
        QTest::newRow("lowered") << TBevel::bsLowered;
        QTest::newRow("raised") << TBevel::bsRaised;
    }
    void bevelFrame()
    {
        QFETCH(TBevel::TBevelStyle, style);
        Backdrop backdrop(red);
        TBevel bevel(&backdrop);
        bevel.setGeometry(8, 8, 20, 12);
        bevel.setShape(TBevel::bsFrame);
        bevel.setStyle(style);
        const QImage shot = backdrop.grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QRgb shadow = colorFromName(QStringLiteral("clBtnShadow")).rgb();
        const QRgb light = colorFromName(QStringLiteral("clBtnHighlight")).rgb();
        QVERIFY(shadow != light);
        const QRgb outer = style == TBevel::bsLowered ? shadow : light;
        const QRgb inner = style == TBevel::bsLowered ? light : shadow;
        auto at = [&](int x, int y) { return shot.pixel(8 + x, 8 + y); };
        QCOMPARE(at(0, 0), outer);
        QCOMPARE(at(10, 0), outer);
        QCOMPARE(at(0, 6), outer);
        QCOMPARE(at(1, 1), inner);
        QCOMPARE(at(10, 1), inner);
        QCOMPARE(at(18, 10), outer); // the outer box's bottom-right corner
        QCOMPARE(at(19, 11), inner);
        QCOMPARE(at(10, 11), inner);
        QCOMPARE(at(19, 0), red); // the groove's corner is not painted
        for (int y = 2; y < 10; ++y)
            for (int x = 2; x < 18; ++x)
                QCOMPARE(at(x, y), red);
    }

    // Wingdings "1" and "0" are folders drawn without the font, and differ.
    void speedButtonPictographs()
    {
        auto render = [](const QString& caption, bool symbol) {
            TSpeedButton button(nullptr);
            button.resize(25, 25);
            button.setCaption(caption);
            if (symbol) {
                QFont f(QStringLiteral("Wingdings"));
                f.setPixelSize(13);
                button.setFont(f);
                button.setProperty(fontCharsetProperty, QStringLiteral("SYMBOL_CHARSET"));
            }
            return button.grab().toImage().convertToFormat(QImage::Format_RGB32);
        };
        const QImage open = render(QStringLiteral("1"), true);
        const QImage closed = render(QStringLiteral("0"), true);
        const QImage digit = render(QStringLiteral("1"), false);
        QVERIFY2(countYellowish(open) > 60, qPrintable(QString::number(countYellowish(open))));
        QVERIFY2(countYellowish(closed) > 60, qPrintable(QString::number(countYellowish(closed))));
        QVERIFY(open != closed);
        QCOMPARE(countYellowish(digit), 0);
        testkit::saveShot(open.scaled(100, 100), QStringLiteral("open-folder"));
        testkit::saveShot(closed.scaled(100, 100), QStringLiteral("closed-folder"));
    }

    // Speed buttons never take the focus, even when clicked; TButton does.
    void focusRules()
    {
        MenuForm form;
        form.show();
        form.activateWindow(); // no window manager does it under a bare X server
        QVERIFY(QTest::qWaitForWindowActive(&form));
        auto* speed = form.component<TSpeedButton>("SpeedButton1");
        auto* button = form.component<TButton>("Button1");
        QCOMPARE(speed->focusPolicy(), Qt::NoFocus);
        QTRY_COMPARE(QApplication::focusWidget(), button); // TabOrder 0 starts with the focus
        QTest::mouseClick(speed, Qt::LeftButton);
        QCOMPARE(form.speedClicks, 1);
        QCOMPARE(QApplication::focusWidget(), button);
        QTest::keyClick(&form, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), button);
    }

    // A top-level item without sub-items is a command on the bar itself, with its access key.
    void menuBar()
    {
        MenuForm form;
        form.show();
        form.activateWindow(); // no window manager does it under a bare X server
        QVERIFY(QTest::qWaitForWindowActive(&form));
        QMenuBar* bar = form.menuBar();
        const auto actions = bar->actions();
        QCOMPARE(actions.size(), 2);
        QCOMPARE(actions[0]->text(), QStringLiteral("&About..."));
        QVERIFY(!actions[0]->menu());
        QVERIFY(actions[1]->menu());
        QCOMPARE(actions[1]->menu()->actions().size(), 1);
        QCOMPARE(form.component<TMenuItem>("Exit1")->Caption(), QStringLiteral("E&xit"));

        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(actions[0]).center());
        QCOMPARE(form.aboutClicks, 1);
        QTest::keyClick(&form, Qt::Key_A, Qt::AltModifier);
        QTRY_COMPARE(form.aboutClicks, 2);

        // The client area starts below the bar.
        QCOMPARE(form.centralWidget()->y(), bar->height());
        QCOMPARE(form.ClientHeight(), form.centralWidget()->height());
        QCOMPARE(form.Height(), 140);
    }
};

ORVANNE_TEST_MAIN(TestControls)
#include "tst_controls.moc"
