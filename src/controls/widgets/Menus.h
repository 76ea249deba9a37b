#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

#include <memory>

class QAction;
class QMenu;
class QMenuBar;
class QWidget;

// One command of a menu. A top-level item without sub-items is a command right on the
// menu bar; with sub-items it opens a drop-down menu. "&" in Caption marks the access key;
// a Caption of "-" is a separator.
class TMenuItem : public QObject {
    Q_OBJECT

public:
    Q_PROPERTY(QString Caption READ Caption WRITE setCaption)
    Q_PROPERTY(bool Enabled READ Enabled WRITE setEnabled)
    Q_PROPERTY(bool Visible READ Visible WRITE setVisible)
    Q_PROPERTY(bool Checked READ Checked WRITE setChecked)

    Q_INVOKABLE explicit TMenuItem(QWidget* parent);
    ~TMenuItem() override;

    QString Caption() const;
    void setCaption(const QString& caption);
    bool Enabled() const;
    void setEnabled(bool enabled);
    bool Visible() const;
    void setVisible(bool visible);
    bool Checked() const;
    void setChecked(bool checked);

    const QList<TMenuItem*>& Items() const { return m_items; }
    // Form data: a nested component becomes a sub-item.
    Q_INVOKABLE void InsertComponent(QObject* component);

    // The Qt action behind the item; it carries the caption, state and sub-menu.
    QAction* action() const { return m_action; }
    void Click(); // as if chosen

signals:
    void OnClick(QObject* Sender);

private:
    QAction* m_action;
    QList<TMenuItem*> m_items;
    std::unique_ptr<QMenu> m_menu; // made when the first sub-item arrives
};

// The menu bar of a form, shown once the form's Menu names it.
class TMainMenu : public QObject {
    Q_OBJECT

public:
    Q_INVOKABLE explicit TMainMenu(QWidget* parent);

    const QList<TMenuItem*>& Items() const { return m_items; }
    Q_INVOKABLE void InsertComponent(QObject* component);

    // Puts the top-level items on bar (sub-menus as drop-downs, the rest as commands).
    void attachTo(QMenuBar* bar);

private:
    QList<TMenuItem*> m_items;
    QPointer<QMenuBar> m_bar;
};
