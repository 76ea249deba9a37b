/*
 * Implements the form window: its component registry, its outer size and window flags, its menu,
 * modal running, and its key and drop handling. The constructor makes the client area and
 * announces the form to the application; loadFormData() then fills it from form data. Components
 * are held through QPointers, so lookups treat a destroyed one as absent. Showing and hiding pass
 * through setVisible(), which starts the watch for exposure and ends a modal loop.
 */
#include "TForm.h"

#include "FileDrops.h"
#include "FormCreatedEvent.h"
#include "FormLoader.h"
#include "Menus.h"
#include "OnScreen.h"
#include "TButton.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDropEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <QMenuBar>

namespace {

bool isFixedSize(TForm::TFormBorderStyle style)
{
    return style != TForm::bsSizeable && style != TForm::bsSizeToolWin;
}

} // namespace

TForm::TForm(QWidget* parent)
    : QMainWindow(parent)
    , m_client(new QWidget(this))
    , m_onScreen(new OnScreen(this))
{
    setCentralWidget(m_client);
    updateWindowFlags();
    if (QCoreApplication* app = QCoreApplication::instance()) {
        // sendEvent() delivers the event before it returns, while the derived class's constructor
        // has not yet run. Receivers may keep the pointer but must not rely on the derived class.
        FormCreatedEvent created(this);
        QCoreApplication::sendEvent(app, &created);
    }
}

TForm::~TForm()
{
    // Destroying the form while ShowModal() is running must end its loop, or that call would not
    // return.
    if (m_modalLoop)
        m_modalLoop->quit();
}

void TForm::loadFormData(const QString& resourcePath)
{
    const QJsonObject formData = FormLoader::read(resourcePath);
    const QString cls = formData.value(QLatin1String("class")).toString();
    // metaObject() is virtual and gives the class whose constructor is running, so the name
    // matches only when the call comes from the derived constructor or later. A missing "class"
    // reads as an empty string and is refused too.
    if (cls != QLatin1String(metaObject()->className()))
        throw Exception(QStringLiteral("%1 describes a %2, not a %3")
                            .arg(resourcePath, cls, QString::fromLatin1(metaObject()->className())));
    FormLoader::load(*this, formData);
}

QObject* TForm::findComponent(const QString& name) const
{
    // A name never registered and a component destroyed since both give null here, and so the same
    // exception.
    QObject* found = m_componentsByName.value(name);
    if (!found)
        throw Exception(QStringLiteral("%1 has no component %2").arg(objectName(), name));
    return found;
}

QList<QObject*> TForm::Components() const
{
    QList<QObject*> result;
    for (const auto& c : m_components)
        if (c)
            result.append(c);
    return result;
}

void TForm::InsertComponent(QObject* component)
{
    const QString name = component->objectName();
    if (name.isEmpty())
        throw Exception(QStringLiteral("A component of %1 has no name").arg(objectName()));
    // Only a living component blocks a name. Once it has been destroyed, its name can be
    // registered again, and insert() replaces the stale entry.
    if (m_componentsByName.value(name))
        throw Exception(QStringLiteral("%1 already has a component named %2").arg(objectName(), name));
    m_components.append(component);
    m_componentsByName.insert(name, component);
}

// As QLayout lays out a menu bar above the central widget.
int TForm::menuBarHeight(int forWidth) const
{
    // menuWidget() only looks, whereas menuBar() would create a bar. isHidden() is also true of a
    // bar not shown yet, so the explicit show/hide attribute is needed to tell that one from a bar
    // that was really hidden.
    auto* bar = qobject_cast<QMenuBar*>(menuWidget());
    if (!bar || (bar->testAttribute(Qt::WA_WState_ExplicitShowHide) && bar->isHidden()))
        return 0;
    bar->ensurePolished();
    int h = bar->heightForWidth(std::max(forWidth, bar->minimumWidth()));
    // A negative height means that the bar's height does not depend on its width, so the size hint
    // is used.
    if (h < 0)
        h = bar->sizeHint().height();
    return std::clamp(h, bar->minimumSizeHint().height(), bar->maximumHeight());
}

void TForm::setOuterSize(int width, int height)
{
    // Fixed styles have equal minimum and maximum sizes, which would hold a plain resize() to the
    // old size. setFixedSize() moves both limits along.
    if (isFixedSize(m_borderStyle))
        setFixedSize(width, height);
    else
        resize(width, height);
}

void TForm::setWidth(int width)
{
    setOuterSize(width, height());
}

void TForm::setHeight(int height)
{
    setOuterSize(width(), height);
}

int TForm::ClientHeight() const
{
    return height() - menuBarHeight(width());
}

void TForm::setClientHeight(int height)
{
    // With a menu bar 22 pixels high, a client height of 200 makes the form 222 high, and
    // ClientHeight() reads 200 again. The bar is measured at the present width, so a later change
    // of width that rewraps it changes the client height.
    setOuterSize(width(), checkedAdd(height, menuBarHeight(width())));
}

void TForm::setBorderIcons(TBorderIcons icons)
{
    m_borderIcons = icons;
    updateWindowFlags();
}

void TForm::setBorderStyle(TFormBorderStyle style)
{
    m_borderStyle = style;
    // A fixed style freezes the size the form has now. The sizeable styles must lift those limits
    // again, or the form would stay frozen after a change of style.
    if (isFixedSize(style)) {
        setFixedSize(size());
    } else {
        setMinimumSize(0, 0);
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    }
    updateWindowFlags();
}

void TForm::updateWindowFlags()
{
    Qt::WindowFlags flags = Qt::Window;
    bool boxes = true; // minimize and maximize boxes allowed
    switch (m_borderStyle) {
    case bsNone:
        flags |= Qt::FramelessWindowHint;
        break;
    case bsToolWindow:
    case bsSizeToolWin:
        // Assigned, not added: Qt::Tool already contains the Qt::Window bit.
        flags = Qt::Tool;
        boxes = false;
        break;
    case bsDialog:
        boxes = false;
        break;
    case bsSingle:
    case bsSizeable:
        break;
    }
    if (m_borderStyle != bsNone) {
        // CustomizeWindowHint turns off Qt's default title bar hints, so just the ones named here
        // apply. Without biSystemMenu there are no buttons at all, whatever the other icons say; a
        // bsDialog form with the default icons gets only the system menu and the close button.
        flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
        if (m_borderIcons.testFlag(biSystemMenu)) {
            flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
            if (boxes && m_borderIcons.testFlag(biMinimize))
                flags |= Qt::WindowMinimizeButtonHint;
            if (boxes && m_borderIcons.testFlag(biMaximize))
                flags |= Qt::WindowMaximizeButtonHint;
        }
    }
    // Unchanged flags end here, which spares a visible form the hiding and showing below.
    if (flags == windowFlags())
        return;
    const bool shown = isVisible();
    setWindowFlags(flags); // hides a shown window
    if (shown)
        show();
}

void TForm::setMenu(const QString& mainMenuName)
{
    if (mainMenuName.isEmpty()) {
        // Asking for menuWidget() avoids creating a bar just to hide it.
        if (QWidget* bar = menuWidget())
            bar->hide();
    } else {
        // The menu must already be registered, as findComponent() throws otherwise. m_menu is set
        // last, so a failed call leaves the old name in place.
        auto* menu = qobject_cast<TMainMenu*>(findComponent(mainMenuName));
        if (!menu)
            throw Exception(QStringLiteral("%1.%2 is not a TMainMenu").arg(objectName(), mainMenuName));
        menu->attachTo(menuBar());
        menuBar()->show();
    }
    m_menu = mainMenuName;
}

void TForm::setModalResult(int result)
{
    m_modalResult = result;
    // hide() reaches setVisible(false), which quits the loop in ShowModal(). Outside a modal run
    // the result is only stored, and mrNone leaves the form open.
    if (result != mrNone && m_modalLoop)
        hide();
}

int TForm::ShowModal()
{
    if (isVisible() || m_modalLoop)
        throw Exception(QStringLiteral("Cannot make a visible window modal"));
    m_modalResult = mrNone;
    setWindowModality(Qt::ApplicationModal);
    QEventLoop loop;
    m_modalLoop = &loop;
    // A handler may delete the form while the loop runs. The QPointer is then null, and no member
    // may be touched after the loop.
    QPointer<TForm> alive(this);
    show();
    raise();
    activateWindow();
    loop.exec(QEventLoop::DialogExec);
    if (!alive)
        return mrCancel;
    m_modalLoop = nullptr;
    setWindowModality(Qt::NonModal);
    // Being hidden without a result, for example by Hide(), counts as cancelled.
    if (m_modalResult == mrNone)
        m_modalResult = mrCancel;
    return m_modalResult;
}

void TForm::setVisible(bool visible)
{
    // The base class goes first, because shown() needs the form visible and its window handle
    // created.
    QMainWindow::setVisible(visible);
    if (visible)
        m_onScreen->shown();
    else if (m_modalLoop)
        m_modalLoop->quit();
}

void TForm::whenOnScreen(std::function<void()> action)
{
    m_onScreen->whenOnScreen(std::move(action));
}

void TForm::keyPressEvent(QKeyEvent* event)
{
    // Only these four modifiers count, so Enter on the number pad, which carries the keypad
    // modifier, still works.
    const auto held = event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    const bool escape = event->key() == Qt::Key_Escape;
    if (held == Qt::NoModifier && (enter || escape)) {
        TButton* target = nullptr;
        if (auto* focused = qobject_cast<TButton*>(focusWidget()); enter && focused)
            target = focused;
        // The first match in registration order wins. The search is skipped when Enter has already
        // found a focused button, so that one goes before the default button.
        for (const auto& c : m_components) {
            if (target)
                break;
            auto* button = qobject_cast<TButton*>(c.data());
            if (button && button->isVisible() && button->isEnabled()
                && (enter ? button->Default() : button->Cancel()))
                target = button;
        }
        if (target && target->isEnabled()) {
            target->click();
            return;
        }
    }
    QMainWindow::keyPressEvent(event);
}

void TForm::closeEvent(QCloseEvent* event)
{
    QMainWindow::closeEvent(event);
    if (!event->isAccepted())
        return;
    // A result set earlier is kept. close() hides the form after this handler, and that ends the
    // modal loop.
    if (m_modalLoop && m_modalResult == mrNone)
        m_modalResult = mrCancel;
    emit closed();
}

void TForm::dragEnterEvent(QDragEnterEvent* event)
{
    takeFileDrop(event);
}

void TForm::dragMoveEvent(QDragMoveEvent* event)
{
    takeFileDrop(event);
}

void TForm::dropEvent(QDropEvent* event)
{
    // An empty path means that no file was taken, so FileDropped is not emitted with one.
    if (const QString path = takeFileDrop(event); !path.isEmpty())
        emit FileDropped(path);
}
