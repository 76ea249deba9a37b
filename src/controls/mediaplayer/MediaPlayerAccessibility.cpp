/*
 * Presents the painted bar to assistive technology as a tool bar with one child per visible
 * button, and sends the events that go with it. Children are made when first asked for, handed to
 * Qt's registry and kept by id. They store no state of their own: names, rectangles, focus and
 * enabled flags are worked out from the bar at each query. A child's index is its place in
 * shownButtons(), and the events use the same numbering, so Qt can resolve an event to the right
 * button.
 */
#include "MediaPlayerAccessibility.h"

#include "ControlAccessible.h"

#include <QAccessible>
#include <QHash>
#include <QPointer>

namespace accessibility {

namespace {

using Btn = TMediaPlayer::TMPBtnType;

// One painted button of the bar. It has no object of its own; the bar's interface owns it
// through Qt's registry.
class BarButtonAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    BarButtonAccessible(TMediaPlayer* bar, Btn button)
        : m_bar(bar)
        , m_button(button)
    {
    }

    Btn button() const { return m_button; }

    // A button that gets hidden keeps its interface but turns invalid, and becomes valid again
    // when it is shown.
    bool isValid() const override { return m_bar && m_bar->VisibleButtons().testFlag(m_button); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override
    {
        QAccessibleInterface* p = parent();
        return p ? p->window() : nullptr;
    }

    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(m_bar.data()); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }

    QString text(QAccessible::Text t) const override
    {
        return t == QAccessible::Name ? buttonName(m_button) : QString();
    }
    void setText(QAccessible::Text, const QString&) override {}

    QRect rect() const override
    {
        if (!m_bar)
            return {};
        // buttonRect() is in the bar's coordinates, so only the corner needs mapping. For a hidden
        // button it is empty, and so is the result.
        const QRect r = m_bar->buttonRect(m_button);
        return QRect(m_bar->mapToGlobal(r.topLeft()), r.size());
    }

    QAccessible::Role role() const override { return QAccessible::Button; }

    QAccessible::State state() const override
    {
        QAccessible::State s;
        // Must come first: the lines below dereference the bar.
        if (!m_bar) {
            s.invalid = true;
            return s;
        }
        s.disabled = !enabled();
        s.invisible = !m_bar->isVisible();
        s.focusable = m_bar->focusPolicy() != Qt::NoFocus;
        // Keyboard focus belongs to the whole widget, so a button counts as focused only when the
        // bar has it and the mark is on that button.
        s.focused = m_bar->hasFocus() && m_bar->focusedButton() == m_button;
        return s;
    }

    void* interface_cast(QAccessible::InterfaceType t) override
    {
        // The cast matters: the action interface is the second base, at another address than this,
        // and void* would lose the difference.
        return t == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
    }

    QStringList actionNames() const override { return enabled() ? QStringList{pressAction()} : QStringList{}; }
    void doAction(const QString& name) override
    {
        if (name == pressAction() && m_bar)
            m_bar->press(m_button); // does nothing while the button is disabled
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    bool enabled() const { return m_bar->isEnabled() && m_bar->EnabledButtons().testFlag(m_button); }

    // Becomes null when the widget is destroyed, which this interface may outlive.
    QPointer<TMediaPlayer> m_bar;
    Btn m_button;
};

// The bar: a tool bar whose children are its visible buttons, left to right.
class MediaPlayerAccessible : public ControlAccessible {
public:
    explicit MediaPlayerAccessible(TMediaPlayer* bar)
        : ControlAccessible(bar, QAccessible::ToolBar)
    {
    }

    ~MediaPlayerAccessible() override
    {
        // The buttons have no QObject whose destruction would make Qt drop them, so they are
        // removed from the registry here.
        for (QAccessible::Id id : std::as_const(m_children))
            QAccessible::deleteAccessibleInterface(id);
    }

    int childCount() const override { return int(bar()->shownButtons().size()); }

    QAccessibleInterface* child(int index) const override
    {
        const auto shown = bar()->shownButtons();
        if (index < 0 || index >= shown.size())
            return nullptr;
        const Btn b = shown[index];
        // Keyed by button, not by index, so an interface stays with its button when the order
        // shifts. Hiding Pause moves Stop from index 2 to 1, but its key stays 4.
        auto it = m_children.constFind(int(b));
        if (it == m_children.constEnd())
            it = m_children.insert(int(b), QAccessible::registerAccessibleInterface(new BarButtonAccessible(bar(), b)));
        return QAccessible::accessibleInterface(*it);
    }

    int indexOfChild(const QAccessibleInterface* c) const override
    {
        const auto* b = dynamic_cast<const BarButtonAccessible*>(c);
        // Turns away foreign interfaces and buttons that belong to another bar.
        if (!b || b->parent() != this)
            return -1;
        return int(bar()->shownButtons().indexOf(b->button()));
    }

    QAccessibleInterface* childAt(int x, int y) const override
    {
        const QPoint p = bar()->mapFromGlobal(QPoint(x, y));
        const auto shown = bar()->shownButtons();
        for (int i = 0; i < shown.size(); ++i)
            if (bar()->buttonRect(shown[i]).contains(p))
                return child(i);
        return nullptr;
    }

    QAccessibleInterface* focusChild() const override
    {
        if (!bar()->hasFocus())
            return nullptr;
        // If the marked button is hidden, indexOf() gives -1 and child() answers null.
        return child(int(bar()->shownButtons().indexOf(bar()->focusedButton())));
    }

protected:
    QString kind() const override { return QStringLiteral("Media player"); }

private:
    TMediaPlayer* bar() const { return static_cast<TMediaPlayer*>(widget()); }

    mutable QHash<int, QAccessible::Id> m_children; // by button, made when first asked for
};

int indexOf(TMediaPlayer* bar, Btn button)
{
    return int(bar->shownButtons().indexOf(button));
}

} // namespace

QAccessibleInterface* mediaPlayerAccessible(const QString& className, QObject* object)
{
    // The name check is what makes the cast below valid.
    if (!object || className != QLatin1String("TMediaPlayer"))
        return nullptr;
    return new MediaPlayerAccessible(static_cast<TMediaPlayer*>(object));
}

QString buttonName(TMediaPlayer::TMPBtnType button)
{
    switch (button) {
    case TMediaPlayer::btPlay: return QStringLiteral("Play");
    case TMediaPlayer::btPause: return QStringLiteral("Pause");
    case TMediaPlayer::btStop: return QStringLiteral("Stop");
    case TMediaPlayer::btNext: return QStringLiteral("Next");
    case TMediaPlayer::btPrev: return QStringLiteral("Previous");
    case TMediaPlayer::btStep: return QStringLiteral("Step");
    case TMediaPlayer::btBack: return QStringLiteral("Back");
    case TMediaPlayer::btRecord: return QStringLiteral("Record");
    case TMediaPlayer::btEject: return QStringLiteral("Eject");
    }
    // Reached only by a value that is no single button, such as 0 or two flags combined.
    return {};
}

void focusMarkMoved(TMediaPlayer* bar)
{
    const int index = indexOf(bar, bar->focusedButton());
    if (!bar->hasFocus() || index < 0)
        return;
    // Sent for the bar with a child index, since a button has no object to name; Qt finds the
    // button through child(index).
    QAccessibleEvent event(bar, QAccessible::Focus);
    event.setChild(index);
    QAccessible::updateAccessibility(&event);
}

void buttonsEnabledChanged(TMediaPlayer* bar, TMediaPlayer::TMPBtnTypes changed)
{
    // The event says which state bits changed, not their new values, so the same one serves for
    // enabling and disabling; the reader then asks state().
    QAccessible::State disabled;
    disabled.disabled = true;
    for (Btn b : bar->shownButtons()) {
        // Hidden buttons get no event: if Play and Pause change while only Pause is shown, one is
        // sent.
        if (!changed.testFlag(b))
            continue;
        QAccessibleStateChangeEvent event(bar, disabled);
        event.setChild(indexOf(bar, b));
        QAccessible::updateAccessibility(&event);
    }
}

} // namespace accessibility
