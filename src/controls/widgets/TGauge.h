#pragma once

#include <QColor>
#include <QPainterPath>
#include <QWidget>

// A progress gauge: the share of Progress within MinValue..MaxValue as a bar and as
// "%d%%" text. It redraws only when the whole percentage or a visual property changes.
class TGauge : public QWidget {
    Q_OBJECT

public:
    enum TGaugeKind { gkText, gkHorizontalBar, gkVerticalBar, gkPie, gkNeedle };
    Q_ENUM(TGaugeKind)
    enum TBorderStyle { bsNone, bsSingle };
    Q_ENUM(TBorderStyle)

    Q_PROPERTY(QColor ForeColor READ ForeColor WRITE setForeColor)
    Q_PROPERTY(QColor BackColor READ BackColor WRITE setBackColor)
    Q_PROPERTY(int MinValue READ MinValue WRITE setMinValue)
    Q_PROPERTY(int MaxValue READ MaxValue WRITE setMaxValue)
    Q_PROPERTY(int Progress READ Progress WRITE setProgress)
    Q_PROPERTY(TGaugeKind Kind READ Kind WRITE setKind)
    Q_PROPERTY(bool ShowText READ ShowText WRITE setShowText)
    Q_PROPERTY(TBorderStyle BorderStyle READ BorderStyle WRITE setBorderStyle)
    Q_PROPERTY(int PercentDone READ PercentDone STORED false)

    Q_INVOKABLE explicit TGauge(QWidget* parent);

    // (progress - min) * 100 / (max - min) with progress clamped into min..max, truncated
    // towards zero; 0 when max <= min. Exact for every int triple.
    static int percentDone(int progress, int min, int max);

    QColor ForeColor() const { return m_foreColor; }
    void setForeColor(const QColor& color);
    QColor BackColor() const { return m_backColor; }
    void setBackColor(const QColor& color);
    int MinValue() const { return m_min; }
    void setMinValue(int value);
    int MaxValue() const { return m_max; }
    void setMaxValue(int value);
    // Stored clamped into MinValue..MaxValue (MinValue when MaxValue < MinValue), and
    // clamped again when the range changes.
    int Progress() const { return m_progress; }
    void setProgress(int value);
    TGaugeKind Kind() const { return m_kind; }
    void setKind(TGaugeKind kind);
    bool ShowText() const { return m_showText; }
    void setShowText(bool show);
    TBorderStyle BorderStyle() const { return m_borderStyle; }
    void setBorderStyle(TBorderStyle style);
    int PercentDone() const { return m_percent; }

    // How often the gauge has asked to be redrawn; lets tests see redraw-on-change.
    int redrawCount() const { return m_redraws; }

    // The value under a point of the gauge, rounded to the nearest whole value: along the
    // bar from MinValue at its start to MaxValue at its end (upwards for gkVerticalBar).
    int valueAt(QPoint p) const;
    // Asks its owner to move to value, clamped into MinValue..MaxValue (progressChosen);
    // Progress itself follows the owner.
    void chooseProgress(int value);
    // A twentieth of the range forward (steps > 0) or back, from Progress.
    void stepProgress(int steps);

signals:
    void percentChanged(int percent);
    // A click on the gauge, or assistive technology's increase or decrease, chose value.
    void progressChosen(int value);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void rangeChanged();
    QRect barRect() const;
    void invalidate();
    QPainterPath donePath(const QRect& r) const;
    void drawPercentage(QPainter& p, const QRect& r, const QPainterPath& done) const;

    QColor m_foreColor = Qt::black;
    QColor m_backColor = Qt::white;
    int m_min = 0;
    int m_max = 100;
    int m_progress = 0;
    int m_percent = 0;
    TGaugeKind m_kind = gkHorizontalBar;
    bool m_showText = true;
    TBorderStyle m_borderStyle = bsSingle;
    int m_redraws = 0;
};
