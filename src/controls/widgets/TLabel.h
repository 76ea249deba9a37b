#pragma once

#include <QColor>
#include <QWidget>

// Static text. Opaque by default: it paints its Color over whatever lies below it;
// Transparent leaves the background alone. The caption is plain text, never rich text;
// with ShowAccelChar an "&" underlines the next character ("&&" shows one "&").
class TLabel : public QWidget {
    Q_OBJECT

public:
    enum TAlignment { taLeftJustify, taRightJustify, taCenter };
    Q_ENUM(TAlignment)
    enum TTextLayout { tlTop, tlCenter, tlBottom };
    Q_ENUM(TTextLayout)

    Q_PROPERTY(QString Caption READ Caption WRITE setCaption)
    Q_PROPERTY(bool Transparent READ Transparent WRITE setTransparent)
    Q_PROPERTY(QColor Color READ Color WRITE setColor)
    Q_PROPERTY(bool AutoSize READ AutoSize WRITE setAutoSize)
    Q_PROPERTY(bool ShowAccelChar READ ShowAccelChar WRITE setShowAccelChar)
    Q_PROPERTY(bool WordWrap READ WordWrap WRITE setWordWrap)
    Q_PROPERTY(TAlignment Alignment READ Alignment WRITE setAlignment)
    Q_PROPERTY(TTextLayout Layout READ Layout WRITE setLayout)

    Q_INVOKABLE explicit TLabel(QWidget* parent);

    QString Caption() const { return m_caption; }
    void setCaption(const QString& caption);
    bool Transparent() const { return m_transparent; }
    void setTransparent(bool transparent);
    QColor Color() const { return m_color; }
    void setColor(const QColor& color);
    // AutoSize fits the box to the text when the caption or font changes. Off by
    // default: form data gives every label its designed box.
    bool AutoSize() const { return m_autoSize; }
    void setAutoSize(bool autoSize);
    bool ShowAccelChar() const { return m_showAccelChar; }
    void setShowAccelChar(bool show);
    bool WordWrap() const { return m_wordWrap; }
    void setWordWrap(bool wrap);
    TAlignment Alignment() const { return m_alignment; }
    void setAlignment(TAlignment alignment);
    TTextLayout Layout() const { return m_layout; }
    void setLayout(TTextLayout layout);

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    int textFlags() const;
    void adjustBounds();

    QString m_caption;
    QColor m_color;
    bool m_transparent = false;
    bool m_autoSize = false;
    bool m_showAccelChar = true;
    bool m_wordWrap = false;
    TAlignment m_alignment = taLeftJustify;
    TTextLayout m_layout = tlTop;
};
