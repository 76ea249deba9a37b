/*
 * Gives Qt's accessibility layer names, roles, states and actions for the custom-painted controls.
 * Once install() has registered the factory, Qt passes it a class name and an object, and gets
 * back an interface that reads the live widget on each query rather than keeping a copy.
 * ControlAccessible fixes the order in which a name is chosen, and its subclasses fill in the
 * steps through caption() and kind(). The media bar's buttons are not widgets, so the bar's
 * interface creates and owns child interfaces for them, numbered by shownButtons(). The event
 * functions at the end use that same numbering, so an event and a later child() call agree on the
 * button.
 */
#include "Accessibility.h"

#include "Graphics.h"
#include "TBevel.h"
#include "TGauge.h"
#include "TImage.h"
#include "TLabel.h"
#include "TSpeedButton.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QHash>
#include <QPointer>

namespace accessibility {

namespace {

using Btn = TMediaPlayer::TMPBtnType;

// "&&" is a literal "&"; a single "&" marks the access key and is not read out.
QString withoutAccessKeys(const QString& text)
{
    // Turns "&Open" into "Open" and "Save && E&xit" into "Save & Exit".
    QString plain;
    plain.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'&') {
            // The increment consumes the second "&" of a pair; otherwise the next pass would take
            // it for a marker. A lone "&" at the very end fails the bounds test and is dropped.
            if (i + 1 < text.size() && text[i + 1] == u'&')
                plain += text[++i];
            continue;
        }
        plain += text[i];
    }
    return plain;
}

// A class-library control: named by the rule in Accessibility.h; the hint, when it is not
// already the name, is the description.
class ControlAccessible : public QAccessibleWidget {
public:
    ControlAccessible(QWidget* w, QAccessible::Role role)
        : QAccessibleWidget(w, role)
    {
    }

    // The name is the first non-empty one of accessible name, caption(), hint and kind(). An
    // explicitly set accessible name therefore overrides what the control shows, and kind() is
    // reached only when the other three are empty.
    QString text(QAccessible::Text t) const override
    {
        const QWidget* w = widget();
        switch (t) {
        case QAccessible::Name:
            if (!w->accessibleName().isEmpty())
                return w->accessibleName();
            if (const QString c = caption(); !c.isEmpty())
                return c;
            if (!w->toolTip().isEmpty())
                return w->toolTip();
            return kind();
        case QAccessible::Description:
            if (!w->accessibleDescription().isEmpty())
                return w->accessibleDescription();
            // Asking for the name through the virtual text() covers each way it can be chosen. A
            // button captioned "Open" with the hint "Open a file" gets that hint as its
            // description; without a caption the hint is already the name, so the description
            // stays empty and is not read twice.
            return w->toolTip() == text(QAccessible::Name) ? QString() : w->toolTip();
        default:
            return QAccessibleWidget::text(t);
        }
    }

protected:
    virtual QString caption() const { return {}; } // text the control shows, to read out
    virtual QString kind() const { return {}; }     // the last resort
};

class SpeedButtonAccessible : public ControlAccessible {
public:
    explicit SpeedButtonAccessible(TSpeedButton* b)
        : ControlAccessible(b, QAccessible::Button)
    {
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        // Pressed mirrors isDown(), so a button that stays down is reported as such; the other
        // flags come from the widget.
        s.pressed = button()->isDown();
        return s;
    }

    QStringList actionNames() const override
    {
        return button()->isEnabled() ? QStringList{pressAction()} : QStringList{};
    }

    void doAction(const QString& name) override
    {
        // Enabled is tested again here because the button may have been disabled since the client
        // read actionNames().
        if (name == pressAction() && button()->isEnabled())
            button()->click();
    }

    QStringList keyBindingsForAction(const QString&) const override { return {}; }

protected:
    // A pictograph is no text to read: the hint names the button, else what it depicts.
    QString caption() const override
    {
        // Returning an empty string for a pictograph makes text() move on to the hint and then to
        // kind(); otherwise the raw symbol character would be read out.
        const QString c = button()->Caption();
        return pictograph() == TSpeedButton::Pictograph::None ? withoutAccessKeys(c) : QString();
    }

    QString kind() const override
    {
        switch (pictograph()) {
        case TSpeedButton::Pictograph::OpenFolder: return QStringLiteral("Open folder");
        case TSpeedButton::Pictograph::ClosedFolder: return QStringLiteral("Closed folder");
        case TSpeedButton::Pictograph::None: break;
        }
        // Reached for a button that has neither readable caption nor hint and shows no known
        // pictograph.
        return QStringLiteral("Button");
    }

private:
    TSpeedButton* button() const { return static_cast<TSpeedButton*>(widget()); }

    TSpeedButton::Pictograph pictograph() const
    {
        const QString c = button()->Caption();
        // A pictograph needs both a single-character caption and the symbol font; the same
        // character in an ordinary font is plain text. The size test also guards at(0) against an
        // empty caption.
        if (c.size() != 1 || !hasSymbolFont(button()))
            return TSpeedButton::Pictograph::None;
        return TSpeedButton::symbolPictograph(c.at(0));
    }
};

// The gauge's value is the percentage it shows: 0 to 100, read as "NN%".
class GaugeAccessible : public ControlAccessible, public QAccessibleValueInterface {
public:
    explicit GaugeAccessible(TGauge* g)
        : ControlAccessible(g, QAccessible::ProgressBar)
    {
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value)
            return QString::asprintf("%d%%", gauge()->PercentDone());
        return ControlAccessible::text(t);
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        // Matches setCurrentValue(), which ignores what it is given.
        s.readOnly = true;
        return s;
    }

    void* interface_cast(QAccessible::InterfaceType t) override
    {
        // The result travels as void*, so the cast to the value interface must happen here, where
        // the compiler can still adjust the pointer to that second base class.
        if (t == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface*>(this);
        return ControlAccessible::interface_cast(t);
    }

    QVariant currentValue() const override { return gauge()->PercentDone(); }
    void setCurrentValue(const QVariant&) override {} // the gauge follows its owner, not the user
    QVariant maximumValue() const override { return 100; }
    QVariant minimumValue() const override { return 0; }
    QVariant minimumStepSize() const override { return 1; }

protected:
    QString kind() const override { return QStringLiteral("Progress"); }

private:
    TGauge* gauge() const { return static_cast<TGauge*>(widget()); }
};

class LabelAccessible : public ControlAccessible {
public:
    explicit LabelAccessible(TLabel* l)
        : ControlAccessible(l, QAccessible::StaticText)
    {
    }

protected:
    QString caption() const override
    {
        const auto* label = static_cast<TLabel*>(widget());
        // With ShowAccelChar() off, "&" is an ordinary character of the caption and must stay in
        // the name.
        const QString c = label->ShowAccelChar() ? withoutAccessKeys(label->Caption()) : label->Caption();
        // A caption made only of spaces becomes empty, which lets the hint name the label.
        return c.trimmed();
    }
};

class ImageAccessible : public ControlAccessible {
public:
    explicit ImageAccessible(TImage* i)
        : ControlAccessible(i, QAccessible::Graphic)
    {
    }

protected:
    QString kind() const override { return QStringLiteral("Picture"); }
};

// Decoration only: its hint, if any, is its name; otherwise it has none to read.
class BevelAccessible : public ControlAccessible {
public:
    // The role follows from Shape() as it is when the interface is created: a box or frame
    // encloses an area and is a border, the other shapes count as separators.
    explicit BevelAccessible(TBevel* b)
        : ControlAccessible(b, b->Shape() == TBevel::bsBox || b->Shape() == TBevel::bsFrame
                                   ? QAccessible::Border
                                   : QAccessible::Separator)
    {
    }
};

// The picture of the media playing, drawn where the program placed it.
class VideoAccessible : public ControlAccessible {
public:
    explicit VideoAccessible(QWidget* surface)
        : ControlAccessible(surface, QAccessible::Animation)
    {
    }

protected:
    QString kind() const override { return QStringLiteral("Video"); }
};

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

    // The bar is held by a QPointer, which turns null when the bar is destroyed. A button that is
    // merely hidden keeps its registered interface but reports itself invalid until it is shown
    // again.
    bool isValid() const override { return m_bar && m_bar->VisibleButtons().testFlag(m_button); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override
    {
        QAccessibleInterface* p = parent();
        return p ? p->window() : nullptr;
    }

    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    // Looked up through Qt on each call, which returns the interface it caches for the bar;
    // MediaPlayerAccessible::indexOfChild() relies on getting that same pointer.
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
        const QRect r = m_bar->buttonRect(m_button);
        // buttonRect() is relative to the bar, while accessibility wants screen coordinates. With
        // the bar's origin at (100, 50) on screen, a button at (28, 0) is reported at (128, 50),
        // its size unchanged.
        return QRect(m_bar->mapToGlobal(r.topLeft()), r.size());
    }

    QAccessible::Role role() const override { return QAccessible::Button; }

    QAccessible::State state() const override
    {
        QAccessible::State s;
        if (!m_bar) {
            s.invalid = true;
            return s;
        }
        s.disabled = !enabled();
        s.invisible = !m_bar->isVisible();
        s.focusable = m_bar->focusPolicy() != Qt::NoFocus;
        // Keyboard focus belongs to the bar as a widget, so a button counts as focused only while
        // the bar has focus and its focus mark is on that button.
        s.focused = m_bar->hasFocus() && m_bar->focusedButton() == m_button;
        return s;
    }

    void* interface_cast(QAccessible::InterfaceType t) override
    {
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
    // Disabling the bar as a whole disables its buttons too, whatever EnabledButtons() says.
    bool enabled() const { return m_bar->isEnabled() && m_bar->EnabledButtons().testFlag(m_button); }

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

    // The children have no QObject whose destruction would make Qt drop them, so they must be
    // unregistered and deleted here.
    ~MediaPlayerAccessible() override
    {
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
        // Keyed by button rather than by index, because indexes shift. If Play, Stop and Eject are
        // shown and Play is hidden, Stop moves from child 1 to child 0 but keeps its interface and
        // id.
        auto it = m_children.constFind(int(b));
        // Registering hands the new interface to Qt and yields the id by which it is found and
        // later deleted.
        if (it == m_children.constEnd())
            it = m_children.insert(int(b), QAccessible::registerAccessibleInterface(new BarButtonAccessible(bar(), b)));
        return QAccessible::accessibleInterface(*it);
    }

    int indexOfChild(const QAccessibleInterface* c) const override
    {
        const auto* b = dynamic_cast<const BarButtonAccessible*>(c);
        // Rejects interfaces of other kinds as well as buttons that belong to another bar.
        if (!b || b->parent() != this)
            return -1;
        return int(bar()->shownButtons().indexOf(b->button()));
    }

    QAccessibleInterface* childAt(int x, int y) const override
    {
        // The inverse of BarButtonAccessible::rect(): the screen point is brought into the bar's
        // coordinates before the hit test.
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
        // If the focused button is not shown, indexOf() gives -1 and child() answers with null.
        return child(int(bar()->shownButtons().indexOf(bar()->focusedButton())));
    }

protected:
    QString kind() const override { return QStringLiteral("Media player"); }

private:
    TMediaPlayer* bar() const { return static_cast<TMediaPlayer*>(widget()); }

    // Mutable because child() is const yet fills it.
    mutable QHash<int, QAccessible::Id> m_children; // by button, made when first asked for
};

// Qt tries an object's own class name and then those of its base classes, so a subclass of a
// listed control is served by its base's entry. The names must match the classes' meta-object
// names, since each static_cast relies on that match. Returning null leaves the object to other
// factories and to Qt's own handling.
QAccessibleInterface* controlsFactory(const QString& className, QObject* object)
{
    if (!object || !object->isWidgetType())
        return nullptr;
    auto* w = static_cast<QWidget*>(object);
    if (className == QLatin1String("TMediaPlayer"))
        return new MediaPlayerAccessible(static_cast<TMediaPlayer*>(w));
    if (className == QLatin1String("TGauge"))
        return new GaugeAccessible(static_cast<TGauge*>(w));
    if (className == QLatin1String("TSpeedButton"))
        return new SpeedButtonAccessible(static_cast<TSpeedButton*>(w));
    if (className == QLatin1String("TLabel"))
        return new LabelAccessible(static_cast<TLabel*>(w));
    if (className == QLatin1String("TImage"))
        return new ImageAccessible(static_cast<TImage*>(w));
    if (className == QLatin1String("TBevel"))
        return new BevelAccessible(static_cast<TBevel*>(w));
    if (className == QLatin1String("VideoSurface"))
        return new VideoAccessible(w);
    return nullptr;
}

// Position among the shown buttons, the numbering child() uses, or -1 for a hidden button.
int indexOf(TMediaPlayer* bar, Btn button)
{
    return int(bar->shownButtons().indexOf(button));
}

} // namespace

// Call this before Qt is first asked about these controls: it caches one interface per object, so
// a control queried earlier keeps the one it got.
void install()
{
    QAccessible::installFactory(controlsFactory); // Qt keeps one entry per factory
}

// The switch has no default, so a compiler that checks enum switches can point out a button added
// without a name; such a value yields an empty string.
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
    return {};
}

void focusMarkMoved(TMediaPlayer* bar)
{
    const int index = indexOf(bar, bar->focusedButton());
    // Without focus on the bar there is no focus change to announce. A negative index must not
    // reach setChild(), where it would make the event refer to the bar itself instead of a button.
    if (!bar->hasFocus() || index < 0)
        return;
    QAccessibleEvent event(bar, QAccessible::Focus);
    event.setChild(index);
    QAccessible::updateAccessibility(&event);
}

void buttonsEnabledChanged(TMediaPlayer* bar, TMediaPlayer::TMPBtnTypes changed)
{
    // A state change event carries the flags that changed, not their new values, so the same event
    // serves for enabling and disabling; the client then reads state() for the result.
    QAccessible::State disabled;
    disabled.disabled = true;
    // Walking the shown buttons skips changed ones that are hidden, which have no child index to
    // report.
    for (Btn b : bar->shownButtons()) {
        if (!changed.testFlag(b))
            continue;
        QAccessibleStateChangeEvent event(bar, disabled);
        event.setChild(indexOf(bar, b));
        QAccessible::updateAccessibility(&event);
    }
}

} // namespace accessibility
