#include "TGauge.h"
#include "TestMain.h"

#include <QSignalSpy>

class TestGauge : public QObject {
    Q_OBJECT

private slots:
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
        QTest::newRow("truncated") << 0 << 3 << 2 << 2 << 66;
        QTest::newRow("just below one percent") << 0 << 1000 << 9 << 9 << 0;
        QTest::newRow("just below the end") << 0 << 1000 << 999 << 999 << 99;
        QTest::newRow("past the end") << 0 << 250 << 400 << 250 << 100;
        QTest::newRow("negative") << 0 << 250 << -5 << 0 << 0;
        QTest::newRow("empty range") << 0 << 0 << 7 << 0 << 0;
        QTest::newRow("max below min") << 10 << 5 << 7 << 10 << 0;
        QTest::newRow("offset range") << -50 << 50 << 0 << 0 << 50;
        QTest::newRow("full int range, middle") << INT_MIN << INT_MAX << 0 << 0 << 50;
        QTest::newRow("full int range, end") << INT_MIN << INT_MAX << INT_MAX << INT_MAX << 100;
        QTest::newRow("full int range, one short") << INT_MIN << INT_MAX << INT_MAX - 1 << INT_MAX - 1 << 99;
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
        QTest::newRow("each a percent") << 1000 << QList<int>{10, 20, 20, 35} << QList<int>{1, 2, 3};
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
        gauge.setProgress(0);
        QSignalSpy spy(&gauge, &TGauge::percentChanged);
        const int before = gauge.redrawCount();
        for (int p : positions)
            gauge.setProgress(p);
        QList<int> seen;
        for (const auto& args : spy)
            seen.append(args.at(0).toInt());
        QCOMPARE(seen, percents);
        QCOMPARE(gauge.redrawCount() - before, int(percents.size()));
    }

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
        TGauge gauge(&parent);
        gauge.setGeometry(8, 8, 249, 25);
        gauge.setForeColor(Qt::blue);
        gauge.setProgress(50);
        const QImage img = gauge.grab().toImage();
        QCOMPARE(img.size(), QSize(249, 25));
        const QRgb blue = qRgb(0, 0, 255);
        const QRgb white = qRgb(255, 255, 255);
        // Inside the border: 247 pixels, 123 of them filled.
        QCOMPARE(img.pixel(1, 12), blue);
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
        for (int x = 90; x < 160; ++x)
            QCOMPARE(plain.pixel(x, 12), x <= 123 ? blue : white);
    }
};

ORVANNE_TEST_MAIN(TestGauge)
#include "tst_gauge.moc"
