/*
 * Checks a progress gauge without showing a window: its percentage arithmetic, when it redraws,
 * the pixels it paints and the values it proposes on input. Values flow in through the range and
 * progress setters, are clamped, become a whole percentage, and come out as percentChanged
 * together with a redraw. Clicks and steps flow the other way and come out as progressChosen. The
 * tests set the range before the position, because a position is clamped to the range in force.
 * Each test function builds its own gauge, so no state passes from one row to the next.
 */
#include "TGauge.h"
#include "TestMain.h"

#include <QSignalSpy>

// Qt Test runs the private slots; a slot whose name ends in _data fills the table for the slot of
// the same name, which then runs once per row.
class TestGauge : public QObject {
    Q_OBJECT

private slots:
    // Later tests lean on these values: those that call only setMaxValue count on a minimum of 0,
    // and pixels() counts on the range 0 to 100, the horizontal bar, the white background and the
    // visible text.
    void defaults()
    {
        TGauge gauge(nullptr);
        QCOMPARE(gauge.MinValue(), 0);
        QCOMPARE(gauge.MaxValue(), 100);
        QCOMPARE(gauge.Progress(), 0);
        QCOMPARE(gauge.PercentDone(), 0);
        QCOMPARE(gauge.Kind(), TGauge::gkHorizontalBar);
        QCOMPARE(gauge.BorderStyle(), TGauge::bsSingle);
        QVERIFY(gauge.ShowText());
        QCOMPARE(gauge.BackColor(), QColor(Qt::white));
        QCOMPARE(gauge.focusPolicy(), Qt::NoFocus);
    }

    void arithmetic_data()
    {
        QTest::addColumn<int>("min");
        QTest::addColumn<int>("max");
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("progress"); // as stored, clamped
        QTest::addColumn<int>("percent");
        QTest::newRow("start") << 0 << 100 << 0 << 0 << 0;
        QTest::newRow("half") << 0 << 100 << 50 << 50 << 50;
        QTest::newRow("end") << 0 << 100 << 100 << 100 << 100;
        // Percentages are cut, not rounded: 2 of 3 is 66.67 and gives 66. So 100 appears only once
        // the end is reached, and 999 of 1000 still gives 99.
        QTest::newRow("truncated") << 0 << 3 << 2 << 2 << 66;
        QTest::newRow("just below one percent") << 0 << 1000 << 9 << 9 << 0;
        QTest::newRow("just below the end") << 0 << 1000 << 999 << 999 << 99;
        QTest::newRow("past the end") << 0 << 250 << 400 << 250 << 100;
        QTest::newRow("negative") << 0 << 250 << -5 << 0 << 0;
        // A range without length counts as 0 percent, which also keeps the division away from
        // zero.
        QTest::newRow("empty range") << 0 << 0 << 7 << 0 << 0;
        // With the limits crossed the minimum wins: 7 is stored as 10, and the percentage is 0 as
        // for an empty range.
        QTest::newRow("max below min") << 10 << 5 << 7 << 10 << 0;
        QTest::newRow("offset range") << -50 << 50 << 0 << 0 << 50;
        // The length here is 4294967295, too large for an int, so the subtraction and the
        // multiplication by 100 both need a wider type.
        QTest::newRow("full int range, middle") << INT_MIN << INT_MAX << 0 << 0 << 50;
        QTest::newRow("full int range, end") << INT_MIN << INT_MAX << INT_MAX << INT_MAX << 100;
        QTest::newRow("full int range, one short") << INT_MIN << INT_MAX << INT_MAX - 1 << INT_MAX - 1 << 99;
        // 1073741823 of 2147483647 is a hair under one half, hence 49.
        QTest::newRow("huge length") << 0 << INT_MAX << INT_MAX / 2 << INT_MAX / 2 << 49;
        QTest::newRow("int min position") << 0 << 100 << INT_MIN << 0 << 0;
        QTest::newRow("int max position") << 0 << 100 << INT_MAX << 100 << 100;
    }
    void arithmetic()
    {
        QFETCH(int, min);
        QFETCH(int, max);
        QFETCH(int, position);
        QFETCH(int, progress);
        QFETCH(int, percent);
        // The static function gets the raw position, not the clamped one, so it must limit the
        // result itself: 400 in 0 to 250 gives 100 and -5 gives 0.
        QCOMPARE(TGauge::percentDone(position, min, max), percent);
        // Through the properties, in the order the program sets them.
        TGauge gauge(nullptr);
        gauge.setMinValue(min);
        gauge.setMaxValue(max);
        gauge.setProgress(position);
        QCOMPARE(gauge.Progress(), progress);
        QCOMPARE(gauge.PercentDone(), percent);
    }

    // A redraw is asked for only when the whole percentage changes.
    void redrawOnChange_data()
    {
        QTest::addColumn<int>("max");
        QTest::addColumn<QList<int>>("positions");
        QTest::addColumn<QList<int>>("percents"); // the percentChanged signals
        QTest::newRow("same percent") << 1000 << QList<int>{1, 5, 9} << QList<int>{};
        // Of 1000, the positions 10, 20, 20 and 35 are 1, 2, 2 and 3.5 percent: the repeated 20 is
        // silent and 35 reports 3.
        QTest::newRow("each a percent") << 1000 << QList<int>{10, 20, 20, 35} << QList<int>{1, 2, 3};
        // 300 and 500 are both clamped to 200, so only the first of the three positions changes
        // the percentage.
        QTest::newRow("past the end twice") << 200 << QList<int>{300, 500, 200} << QList<int>{100};
        QTest::newRow("negative stays at zero") << 200 << QList<int>{-1, -100, 0} << QList<int>{};
        QTest::newRow("back to the start") << 100 << QList<int>{60, 0} << QList<int>{60, 0};
        QTest::newRow("empty range") << 0 << QList<int>{5, 100, -3} << QList<int>{};
    }
    void redrawOnChange()
    {
        QFETCH(int, max);
        QFETCH(QList<int>, positions);
        QFETCH(QList<int>, percents);
        TGauge gauge(nullptr);
        gauge.setMaxValue(max);
        // Fixes the starting point at 0 percent before the spy and the redraw count are taken, so
        // that the set-up is not counted.
        gauge.setProgress(0);
        QSignalSpy spy(&gauge, &TGauge::percentChanged);
        const int before = gauge.redrawCount();
        for (int p : positions)
            gauge.setProgress(p);
        QList<int> seen;
        for (const auto& args : spy)
            seen.append(args.at(0).toInt());
        QCOMPARE(seen, percents);
        // Redraws and signals must match one for one; a redraw without a changed percentage would
        // pass the signal check above but fail here.
        QCOMPARE(gauge.redrawCount() - before, int(percents.size()));
    }

    // Shrinking the range below the current position pulls the position down with it: 80 becomes
    // 40, which is 100 percent of the new range and costs one redraw. The reset to 0 costs the
    // second, and a colour costs one only when it differs from the current colour.
    void rangeChangeReclampsAndRedraws()
    {
        TGauge gauge(nullptr);
        gauge.setProgress(80);
        const int before = gauge.redrawCount();
        gauge.setMaxValue(40); // as a new open sets the length ...
        QCOMPARE(gauge.Progress(), 40);
        QCOMPARE(gauge.PercentDone(), 100);
        gauge.setProgress(0); // ... then the position
        QCOMPARE(gauge.PercentDone(), 0);
        QCOMPARE(gauge.redrawCount() - before, 2);
        gauge.setForeColor(Qt::blue);
        QCOMPARE(gauge.redrawCount() - before, 3);
        gauge.setForeColor(Qt::blue);
        QCOMPARE(gauge.redrawCount() - before, 3);
    }

    // Drawn at 50 %: the blue fill covers the left half, white the right, a single-line
    // border round it and the text in the other colour over each part.
    void pixels()
    {
        QWidget parent;
        parent.resize(300, 60);
        // Declared after its parent so that it is destroyed first and leaves the parent's list of
        // children; the other way round the parent would delete an object on the stack.
        TGauge gauge(&parent);
        gauge.setGeometry(8, 8, 249, 25);
        gauge.setForeColor(Qt::blue);
        gauge.setProgress(50);
        const QImage img = gauge.grab().toImage();
        // The coordinates below hold only for a grab of one pixel per unit; a scaled display would
        // give a larger image and stop the test here.
        QCOMPARE(img.size(), QSize(249, 25));
        const QRgb blue = qRgb(0, 0, 255);
        const QRgb white = qRgb(255, 255, 255);
        // Inside the border: 247 pixels, 123 of them filled.
        QCOMPARE(img.pixel(1, 12), blue);
        // 50 percent of 247 is 123.5, cut to 123, so the fill covers x = 1 to 123 and white runs
        // from 124 to 247. Row 3 lies above the text, which would otherwise cover this boundary in
        // the middle.
        QCOMPARE(img.pixel(123, 3), blue);
        QCOMPARE(img.pixel(124, 3), white);
        QCOMPARE(img.pixel(247, 12), white);
        const QRgb border = img.pixel(0, 0);
        QVERIFY(border != blue && border != white);
        QCOMPARE(img.pixel(248, 24), border);
        // The text "50%": white pixels in the blue half and blue ones in the white half,
        // on the middle rows only.
        int whiteOnBlue = 0;
        int blueOnWhite = 0;
        for (int y = 2; y < 23; ++y) {
            for (int x = 90; x < 160; ++x) {
                // Counts whatever differs from the fill, so smoothed glyph edges count too; the
                // limit of 10 below asks for visible text without depending on a font.
                if (x <= 123 && img.pixel(x, y) != blue)
                    ++whiteOnBlue;
                if (x >= 124 && img.pixel(x, y) != white)
                    ++blueOnWhite;
            }
        }
        QVERIFY2(whiteOnBlue > 10, qPrintable(QString::number(whiteOnBlue)));
        QVERIFY2(blueOnWhite > 10, qPrintable(QString::number(blueOnWhite)));
        for (int x = 1; x < 248; ++x) {
            QCOMPARE(img.pixel(x, 1), x <= 123 ? blue : white); // no text near the edge
        }

        gauge.setShowText(false);
        const QImage plain = gauge.grab().toImage();
        // Row 12 crosses the middle, where the text stood, so a plain fill here shows that the
        // text is gone.
        for (int x = 90; x < 160; ++x)
            QCOMPARE(plain.pixel(x, 12), x <= 123 ? blue : white);
    }

    // A click chooses the value drawn under it, rounded to the nearest whole value; the
    // gauge's own Progress waits for its owner. The bar is 200 x 20 inside the border.
    void clickChoosesValue_data()
    {
        QTest::addColumn<int>("min");
        QTest::addColumn<int>("max");
        QTest::addColumn<TGauge::TGaugeKind>("kind");
        QTest::addColumn<QPoint>("at");
        QTest::addColumn<int>("chosen");
        QTest::newRow("start") << 0 << 25 << TGauge::gkHorizontalBar << QPoint(1, 10) << 0;
        QTest::newRow("on the border before the start") << 0 << 25 << TGauge::gkHorizontalBar << QPoint(0, 10) << 0;
        // The bar starts at x = 1, so the value is (x - 1) * 25 / 200: 100 * 25 / 200 = 12.5,
        // which gives 13. At x = 20 it is 19 * 25 / 200 = 2.375.
        QTest::newRow("half way, a half rounds up") << 0 << 25 << TGauge::gkHorizontalBar << QPoint(101, 10) << 13;
        QTest::newRow("2.375 rounds down") << 0 << 25 << TGauge::gkHorizontalBar << QPoint(20, 10) << 2;
        QTest::newRow("2.625 rounds up") << 0 << 25 << TGauge::gkHorizontalBar << QPoint(22, 10) << 3;
        // x = 201 is the far border, one past the bar's last pixel; it stands for the full 200
        // pixels and so makes the maximum reachable.
        QTest::newRow("end") << 0 << 25 << TGauge::gkHorizontalBar << QPoint(201, 10) << 25;
        QTest::newRow("milliseconds") << 0 << 1500 << TGauge::gkHorizontalBar << QPoint(51, 3) << 375;
        QTest::newRow("offset range") << -50 << 50 << TGauge::gkHorizontalBar << QPoint(51, 10) << -25;
        QTest::newRow("full int range") << INT_MIN << INT_MAX << TGauge::gkHorizontalBar << QPoint(201, 10) << INT_MAX;
        QTest::newRow("vertical bar, bottom") << 0 << 20 << TGauge::gkVerticalBar << QPoint(100, 21) << 0;
        // A vertical bar counts upwards from the lower border at y = 21: 21 - 16 = 5 of 20 pixels,
        // so 5 of 20.
        QTest::newRow("vertical bar, a quarter up") << 0 << 20 << TGauge::gkVerticalBar << QPoint(100, 16) << 5;
        QTest::newRow("vertical bar, top") << 0 << 20 << TGauge::gkVerticalBar << QPoint(100, 1) << 20;
    }
    void clickChoosesValue()
    {
        QFETCH(int, min);
        QFETCH(int, max);
        QFETCH(TGauge::TGaugeKind, kind);
        QFETCH(QPoint, at);
        QFETCH(int, chosen);
        TGauge gauge(nullptr);
        gauge.resize(202, 22);
        gauge.setMinValue(min);
        gauge.setMaxValue(max);
        gauge.setKind(kind);
        // Read after the range is set, since a range change may itself move Progress.
        const int before = gauge.Progress();
        QSignalSpy spy(&gauge, &TGauge::progressChosen);
        QTest::mouseClick(&gauge, Qt::LeftButton, {}, at);
        // A click is a press and a release; together they must choose once.
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0).at(0).toInt(), chosen);
        QCOMPARE(gauge.Progress(), before);
    }

    // Nothing to choose from an empty range, nor with another button.
    void clickWithoutChoice_data()
    {
        QTest::addColumn<int>("max");
        QTest::addColumn<Qt::MouseButton>("button");
        QTest::newRow("empty range") << 0 << Qt::LeftButton;
        QTest::newRow("right button") << 25 << Qt::RightButton;
    }
    void clickWithoutChoice()
    {
        QFETCH(int, max);
        QFETCH(Qt::MouseButton, button);
        TGauge gauge(nullptr);
        gauge.resize(202, 22);
        gauge.setMaxValue(max);
        QSignalSpy spy(&gauge, &TGauge::progressChosen);
        // The same point chooses 13 with the left button and a maximum of 25, so only the empty
        // range or the other button can explain the silence.
        QTest::mouseClick(&gauge, button, {}, QPoint(101, 10));
        QCOMPARE(spy.count(), 0);
    }

    // A step is a twentieth of the range, rounded, from Progress, kept within the range.
    void stepChoosesATwentieth_data()
    {
        QTest::addColumn<int>("max");
        QTest::addColumn<int>("progress");
        QTest::addColumn<int>("steps");
        QTest::addColumn<int>("chosen");
        QTest::newRow("frames forward") << 25 << 10 << 1 << 11;
        QTest::newRow("frames back") << 25 << 10 << -1 << 9;
        QTest::newRow("milliseconds forward") << 1500 << 0 << 1 << 75;
        QTest::newRow("milliseconds back") << 1500 << 750 << -1 << 675;
        // 50 / 20 is 2.5 and a half rounds up, so the step is 3.
        QTest::newRow("a twentieth rounds to the nearest") << 50 << 0 << 1 << 3;
        QTest::newRow("past the end stays at the end") << 1500 << 1480 << 1 << 1500;
        QTest::newRow("before the start stays at the start") << 1500 << 10 << -1 << 0;
        // 5 / 20 is 0.25 and would round to 0, leaving the gauge stuck; a step is at least one, so
        // 2 becomes 3.
        QTest::newRow("a range shorter than twenty steps by one") << 5 << 2 << 1 << 3;
    }
    void stepChoosesATwentieth()
    {
        QFETCH(int, max);
        QFETCH(int, progress);
        QFETCH(int, steps);
        QFETCH(int, chosen);
        TGauge gauge(nullptr);
        gauge.setMaxValue(max);
        gauge.setProgress(progress);
        QSignalSpy spy(&gauge, &TGauge::progressChosen);
        gauge.stepProgress(steps);
        // Checked straight after the call without an event loop, so the signal has to be emitted
        // before stepProgress returns, also when the step is cut at an end of the range.
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0).at(0).toInt(), chosen);
    }
};

ORVANNE_TEST_MAIN(TestGauge)
#include "tst_gauge.moc"
