/*
 * Builds menus from items that each wrap a QAction. InsertComponent adopts an item and adds its
 * action to the parent item's drop-down or to the bar. Top-level items may come before or after
 * attachTo: it places those gathered so far, and later ones join the bar on arrival.
 */
#include "Menus.h"

#include "Exception.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

namespace {

TMenuItem* asMenuItem(QObject* component, const QObject* container)
{
    auto* item = qobject_cast<TMenuItem*>(component);
    if (!item)
        throw Exception(QStringLiteral("%1 cannot hold %2 (%3): only menu items")
                            .arg(container->objectName(), component->objectName(),
                                 QString::fromLatin1(component->metaObject()->className())));
    return item;
}

} // namespace

TMenuItem::TMenuItem(QWidget* parent)
    : QObject(parent)
    , m_action(new QAction(this))
{
    // A user's choice and Click both come through here.
    connect(m_action, &QAction::triggered, this, [this] { emit OnClick(this); });
}

TMenuItem::~TMenuItem()
{
    // The action must forget the menu first: m_menu is destroyed before the action, which goes
    // with the QObject children.
    if (m_menu)
        m_action->setMenu(static_cast<QMenu*>(nullptr));
}

QString TMenuItem::Caption() const
{
    return m_action->isSeparator() ? QStringLiteral("-") : m_action->text();
}

void TMenuItem::setCaption(const QString& caption)
{
    m_action->setSeparator(caption == QLatin1String("-"));
    m_action->setText(caption);
}

bool TMenuItem::Enabled() const { return m_action->isEnabled(); }
void TMenuItem::setEnabled(bool enabled) { m_action->setEnabled(enabled); }
bool TMenuItem::Visible() const { return m_action->isVisible(); }
void TMenuItem::setVisible(bool visible) { m_action->setVisible(visible); }
bool TMenuItem::Checked() const { return m_action->isChecked(); }

void TMenuItem::setChecked(bool checked)
{
    // Checkable has to come first, as an uncheckable action ignores setChecked(true). Once
    // checkable, an item stays so when unchecked.
    m_action->setCheckable(checked || m_action->isCheckable());
    m_action->setChecked(checked);
}

void TMenuItem::InsertComponent(QObject* component)
{
    TMenuItem* item = asMenuItem(component, this);
    if (!m_menu) {
        m_menu = std::make_unique<QMenu>(); // the action does not own its menu
        m_action->setMenu(m_menu.get());
    }
    // Ownership passes to this item, whatever parent the component was created with.
    item->setParent(this);
    m_items.append(item);
    m_menu->addAction(item->action());
}

void TMenuItem::Click()
{
    // An item disabled through setEnabled ignores this and emits no OnClick.
    m_action->trigger();
}

TMainMenu::TMainMenu(QWidget* parent)
    : QObject(parent)
{
}

void TMainMenu::InsertComponent(QObject* component)
{
    TMenuItem* item = asMenuItem(component, this);
    item->setParent(this);
    m_items.append(item);
    if (m_bar)
        m_bar->addAction(item->action());
}

void TMainMenu::attachTo(QMenuBar* bar)
{
    if (m_bar == bar)
        return;
    // A bar destroyed in the meantime has cleared m_bar, so there is nothing to take off.
    if (m_bar)
        for (TMenuItem* item : m_items)
            m_bar->removeAction(item->action());
    m_bar = bar;
    for (TMenuItem* item : m_items)
        bar->addAction(item->action());
}
