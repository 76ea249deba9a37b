#pragma once

#include <QAbstractButton>

// A push button that never takes the keyboard focus, drawn as a classic raised button.
// A caption in a symbol font shows the font's pictographs; those this program uses are
// drawn without the font ("0" closed folder, "1" open folder in Wingdings), since a
// fresh Linux machine has no Wingdings.
class TSpeedButton : public QAbstractButton {
    Q_OBJECT

public:
    Q_PROPERTY(QString Caption READ Caption WRITE setCaption)
    Q_PROPERTY(bool Flat READ Flat WRITE setFlat)

    Q_INVOKABLE explicit TSpeedButton(QWidget* parent);

    QString Caption() const { return text(); }
    void setCaption(const QString& caption) { setText(caption); }
    bool Flat() const { return m_flat; }
    void setFlat(bool flat);

    // The symbol-font pictographs drawn here, by code point.
    enum class Pictograph { None, ClosedFolder, OpenFolder };
    static Pictograph symbolPictograph(QChar c);
    // Draws one, centred in box, the way a 13-pixel Wingdings glyph fills a 25-pixel button,
    // its outline standing out 3:1 from the face it is drawn on.
    static void drawPictograph(QPainter& p, const QRect& box, Pictograph which, bool enabled, const QColor& face);

    QSize sizeHint() const override { return QSize(25, 25); }

signals:
    void OnClick(QObject* Sender);

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    bool m_flat = false;
    bool m_hover = false;
};
