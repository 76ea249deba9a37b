/*
 * Presents this tier's widgets to assistive technology. widgetAccessible() picks an adapter by
 * class name; each adapter hands ControlAccessible a role and overrides the parts where its widget
 * differs, such as the caption, the kind word or the actions. Adapters keep no fields of their
 * own: where they need widget data after construction, they cast widget() back to the concrete
 * type and read it at the time of the query. The class name passed in must therefore match the
 * object's real type.
 */
#include "WidgetAccessibility.h"

#include "ControlAccessible.h"
#include "Graphics.h"
#include "TBevel.h"
#include "TGauge.h"
#include "TImage.h"
#include "TLabel.h"
#include "TSpeedButton.h"

namespace accessibility {

namespace {

class SpeedButtonAccessible : public ControlAccessible {
public:
    explicit SpeedButtonAccessible(TSpeedButton* b)
        : ControlAccessible(b, QAccessible::Button)
    {
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.pressed = button()->isDown();
        return s;
    }

    QStringList actionNames() const override
    {
        return button()->isEnabled() ? QStringList{pressAction()} : QStringList{};
    }

    void doAction(const QString& name) override
    {
        // Enabled is checked again here because a client may act on a name it fetched before the
        // button was disabled.
        if (name == pressAction() && button()->isEnabled())
            button()->click();
    }

    QStringList keyBindingsForAction(const QString&) const override { return {}; }

protected:
    // A pictograph is no text to read: the hint names the button, else what it depicts.
    QString caption() const override
    {
        // An empty caption leaves the pictograph to be described by kind().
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
        return QStringLiteral("Button");
    }

private:
    TSpeedButton* button() const { return static_cast<TSpeedButton*>(widget()); }

    // Only a single character in a symbol font can be a pictograph: "0" in Wingdings is a closed
    // folder, while "0" in an ordinary font, or "00" in any, is read as a plain caption.
    TSpeedButton::Pictograph pictograph() const
    {
        const QString c = button()->Caption();
        if (c.size() != 1 || !hasSymbolFont(button()))
            return TSpeedButton::Pictograph::None;
        return TSpeedButton::symbolPictograph(c.at(0));
    }
};

// The gauge's value is the percentage it shows: 0 to 100, read as "NN%". Increase and
// decrease ask its owner to move a twentieth of the range, as a click on it would.
class GaugeAccessible : public ControlAccessible, public QAccessibleValueInterface {
public:
    explicit GaugeAccessible(TGauge* g)
        : ControlAccessible(g, QAccessible::ProgressBar)
    {
    }

    QString text(QAccessible::Text t) const override
    {
        // A gauge at 42 percent reads "42%"; every other kind of text is left to the base class.
        if (t == QAccessible::Value)
            return QString::asprintf("%d%%", gauge()->PercentDone());
        return ControlAccessible::text(t);
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        // Matches setCurrentValue(), which ignores writes; the increase and decrease actions
        // remain as requests to the owner.
        s.readOnly = true;
        return s;
    }

    void* interface_cast(QAccessible::InterfaceType t) override
    {
        // The cast must name the interface: with two base classes that part may lie at another
        // address than this, and a void pointer cannot be adjusted afterwards.
        if (t == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface*>(this);
        return ControlAccessible::interface_cast(t);
    }

    QVariant currentValue() const override { return gauge()->PercentDone(); }
    void setCurrentValue(const QVariant&) override {} // the gauge follows its owner, not the user
    QVariant maximumValue() const override { return 100; }
    QVariant minimumValue() const override { return 0; }
    // A twentieth of the 0 to 100 range, in step with the increase and decrease actions.
    QVariant minimumStepSize() const override { return 5; }

    QStringList actionNames() const override { return {increaseAction(), decreaseAction()}; }
    void doAction(const QString& name) override
    {
        // The argument gives the direction; an unknown action name does nothing.
        if (name == increaseAction())
            gauge()->stepProgress(1);
        else if (name == decreaseAction())
            gauge()->stepProgress(-1);
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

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
        // Access-key markers are removed only when the label interprets them; otherwise the
        // caption is read as written. Trimming turns a caption of blanks into an empty one.
        const QString c = label->ShowAccelChar() ? withoutAccessKeys(label->Caption()) : label->Caption();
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
    // The role is chosen from the shape at construction: box and frame are borders, any other
    // shape is a separator.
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

} // namespace

// When installed as a factory, this is asked for the object's own class name first and then for
// those of its base classes, so a null result lets the search go on. The new interface then
// belongs to Qt's accessibility cache.
QAccessibleInterface* widgetAccessible(const QString& className, QObject* object)
{
    // The static casts below check nothing, so null and non-widget objects have to be turned away
    // first.
    if (!object || !object->isWidgetType())
        return nullptr;
    auto* w = static_cast<QWidget*>(object);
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

} // namespace accessibility
