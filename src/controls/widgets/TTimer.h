#pragma once

#include <QObject>
#include <QTimer>

// Ticks every Interval milliseconds while Enabled (and Interval > 0), also while a modal
// window or dialog runs its own loop.
class TTimer : public QObject {
    Q_OBJECT

public:
    Q_PROPERTY(bool Enabled READ Enabled WRITE setEnabled)
    Q_PROPERTY(int Interval READ Interval WRITE setInterval)

    Q_INVOKABLE explicit TTimer(QWidget* parent);

    bool Enabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    int Interval() const { return m_timer.interval(); }
    void setInterval(int milliseconds);

signals:
    void OnTimer(QObject* Sender);

private:
    void restart();

    QTimer m_timer;
    bool m_enabled = true;
};
