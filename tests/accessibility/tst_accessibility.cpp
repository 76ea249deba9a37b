// The two windows as a screen reader sees them through Qt's accessibility API: the role,
// name, value and state of every control, the transport bar pressed and followed through
// it, and the bar's keyboard use as a screen reader follows it.

#include "PlayerTest.h"

#include <QAccessible>

using namespace player_test;

namespace {

QAccessibleInterface* iface(QObject* object)
{
    return QAccessible::queryAccessibleInterface(object);
}

// Every interface below root, depth first.
void collect(QAccessibleInterface* root, QList<QAccessibleInterface*>& out)
{
    for (int i = 0; i < root->childCount(); ++i) {
        QAccessibleInterface* c = root->child(i);
        if (!c)
            continue;
        out.append(c);
        collect(c, out);
    }
}

QList<QAccessibleInterface*> tree(QObject* window)
{
    QList<QAccessibleInterface*> all;
    collect(iface(window), all);
    return all;
}

QString roleName(QAccessible::Role role)
{
    return QString::fromLatin1(QMetaEnum::fromType<QAccessible::Role>().valueToKey(role));
}

QAccessibleInterface* bar()
{
    return iface(Form1->MediaPlayer1);
}

// The names of the bar's buttons that a screen reader finds enabled, in the bar's order.
QStringList enabledButtons()
{
    QStringList names;
    QAccessibleInterface* b = bar();
    for (int i = 0; i < b->childCount(); ++i)
        if (!b->child(i)->state().disabled)
            names.append(b->child(i)->text(QAccessible::Name));
    return names;
}

// The buttons as the bar paints them, left to right, in the bar's coordinates: each is a
// raised Windows button, its outer left column in the palette's Light colour and its outer
// right column in Shadow. Read along the bar's third row, above any glyph.
QList<QRect> paintedButtons(TMediaPlayer* mp)
{
    const QImage image = mp->grab().toImage();
    const QRgb light = mp->palette().color(QPalette::Light).rgb();
    const QRgb shadow = mp->palette().color(QPalette::Shadow).rgb();
    const int y = 2;
    QList<QRect> buttons;
    int left = -1;
    for (int x = 0; x < image.width(); ++x) {
        const QRgb here = image.pixel(x, y);
        if (here == light && (x == 0 || image.pixel(x - 1, y) == shadow))
            left = x;
        else if (here == shadow && left >= 0 && (x + 1 == image.width() || image.pixel(x + 1, y) == light)) {
            buttons.append(QRect(left, 0, x - left + 1, image.height()));
            left = -1;
        }
    }
    return buttons;
}

QAccessibleInterface* barButton(const QString& name)
{
    QAccessibleInterface* b = bar();
    for (int i = 0; i < b->childCount(); ++i)
        if (b->child(i)->text(QAccessible::Name) == name)
            return b->child(i);
    return nullptr;
}

// Presses a bar button the way a screen reader does: through its press action.
void pressThroughAction(const QString& name)
{
    QAccessibleInterface* button = barButton(name);
    QVERIFY2(button, qPrintable(name));
    QAccessibleActionInterface* action = button->actionInterface();
    QVERIFY(action);
    QCOMPARE(action->actionNames(), QStringList{QAccessibleActionInterface::pressAction()});
    action->doAction(QAccessibleActionInterface::pressAction());
}

QString focusedName()
{
    QAccessibleInterface* focused = bar()->focusChild();
    return focused ? focused->text(QAccessible::Name) : QString();
}

} // namespace

class tst_Accessibility : public ProgramTest {
    Q_OBJECT

private slots:

    // Each control of both windows, reached from its window's interface, with the role
    // and name a screen reader announces.
    void rolesAndNames_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("component");
        QTest::addColumn<QString>("role");
        QTest::addColumn<QString>("name");
        auto row = [](const char* window, const char* component, const char* role, const char* name) {
            QTest::addRow("%s %s", window, component) << window << component << role << name;
        };
        row("Form1", "Form1", "Window", "Orvanne Multimedia Player");
        row("Form1", "SpeedButton1", "Button", "Open");
        row("Form1", "SpeedButton2", "Button", "Close");
        row("Form1", "MediaPlayer1", "ToolBar", "Media player");
        row("Form1", "Gauge1", "ProgressBar", "Progress");
        row("Form1", "Image1", "Graphic", "Film and music");
        row("Form1", "Bevel1", "Border", ""); // decoration: nothing to read
        row("Form2", "Form2", "Window", "About ");
        row("Form2", "Image1", "Graphic", "Picture");
        row("Form2", "Label1", "StaticText", "Orvanne Multimedia Player");
        row("Form2", "Label2", "StaticText", "Version 1.3");
        row("Form2", "Label3", "StaticText", "2026, freeware");
        row("Form2", "Label4", "StaticText", "www.example.org/orvanne");
        row("Form2", "Label5", "StaticText", "by A.O.");
        row("Form2", "Image2", "Graphic", "Picture");
        row("Form2", "Button1", "Button", "OK");
    }
    void rolesAndNames()
    {
        QFETCH(QString, window);
        QFETCH(QString, component);
        QFETCH(QString, role);
        QFETCH(QString, name);
        TForm* form = window == QLatin1String("Form1") ? static_cast<TForm*>(Form1) : static_cast<TForm*>(Form2);
        QObject* object = component == window ? form : form->findComponent(component);
        QAccessibleInterface* a = iface(object);
        QVERIFY(a);
        QVERIFY(a->isValid());
        if (object != form)
            QVERIFY(tree(form).contains(a));
        QCOMPARE(roleName(a->role()), role);
        QCOMPARE(a->text(QAccessible::Name), name);
    }

    // Parents and children agree all through both windows, and every control whose role
    // has something to say has a name.
    void treeIsConsistent()
    {
        for (TForm* form : {static_cast<TForm*>(Form1), static_cast<TForm*>(Form2)}) {
            const QList<QAccessibleInterface*> all = tree(form);
            QVERIFY(!all.isEmpty());
            for (QAccessibleInterface* a : all) {
                QAccessibleInterface* p = a->parent();
                QVERIFY(p);
                QCOMPARE(p->child(p->indexOfChild(a)), a);
            }
            for (QObject* c : form->Components()) {
                auto* w = qobject_cast<QWidget*>(c);
                if (!w)
                    continue;
                QAccessibleInterface* a = iface(w);
                QVERIFY2(all.contains(a), qPrintable(c->objectName()));
                if (a->role() != QAccessible::Border && a->role() != QAccessible::Separator)
                    QVERIFY2(!a->text(QAccessible::Name).isEmpty(), qPrintable(c->objectName()));
            }
        }
        // The menu bar's one command.
        QStringList menuItems;
        for (QAccessibleInterface* a : tree(Form1))
            if (a->role() == QAccessible::MenuItem && a->parent()->role() == QAccessible::MenuBar)
                menuItems.append(a->text(QAccessible::Name));
        QCOMPARE(menuItems, QStringList{"About..."});
    }

    // The bar's buttons are push buttons named by their actions, disabled, with nothing
    // to press, until media is open.
    void barBeforeOpen()
    {
        QAccessibleInterface* b = bar();
        QCOMPARE(b->childCount(), 6);
        const QList<QRect> painted = paintedButtons(Form1->MediaPlayer1);
        QCOMPARE(painted.size(), 6);
        QStringList names;
        for (int i = 0; i < b->childCount(); ++i) {
            QAccessibleInterface* c = b->child(i);
            names.append(c->text(QAccessible::Name));
            QCOMPARE(c->role(), QAccessible::Button);
            QCOMPARE(c->parent(), b);
            QVERIFY(c->state().disabled);
            QVERIFY(c->actionInterface()->actionNames().isEmpty());
            // Where the button is drawn on the screen, which is where a reader's pointer goes.
            const QRect r = painted.at(i);
            QCOMPARE(c->rect(), QRect(Form1->MediaPlayer1->mapToGlobal(r.topLeft()), r.size()));
            QCOMPARE(b->childAt(c->rect().center().x(), c->rect().center().y()), c);
        }
        QCOMPARE(names, QStringList({"Play", "Pause", "Stop", "Next", "Previous", "Step"}));
        // A press of a disabled button does nothing.
        barButton("Play")->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(Form1->MediaPlayer1->Mode(), TMediaPlayer::mpNotReady);

        QAccessibleInterface* g = iface(Form1->Gauge1);
        QAccessibleValueInterface* v = g->valueInterface();
        QVERIFY(v);
        QCOMPARE(v->currentValue().toInt(), 0);
        QCOMPARE(v->minimumValue().toInt(), 0);
        QCOMPARE(v->maximumValue().toInt(), 100);
        QCOMPARE(g->text(QAccessible::Value), QStringLiteral("0%"));
        // The open button's name is its hint; the description does not say it twice.
        QCOMPARE(iface(Form1->SpeedButton1)->text(QAccessible::Description), QString());
    }

    // Pressed through the accessibility API, the buttons play the media; the enabled set a
    // screen reader finds follows the mode, and the gauge reports its percentage as it goes.
    void pressAndFollow_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QStringList>("stopped");
        QTest::addColumn<QStringList>("playing");
        QTest::addColumn<QStringList>("paused");
        QTest::newRow("video") << "video-audio.avi"
                               << QStringList{"Play", "Next", "Previous", "Step"}
                               << QStringList{"Pause", "Stop", "Next", "Previous", "Step"}
                               << QStringList{"Play", "Pause", "Stop", "Next", "Previous", "Step"};
        QTest::newRow("wave") << "tone.wav"
                              << QStringList{"Play", "Next", "Previous"}
                              << QStringList{"Pause", "Stop", "Next", "Previous"}
                              << QStringList{"Play", "Pause", "Stop", "Next", "Previous"};
    }
    void pressAndFollow()
    {
        QFETCH(QString, file);
        QFETCH(QStringList, stopped);
        QFETCH(QStringList, playing);
        QFETCH(QStringList, paused);
        TMediaPlayer* mp = Form1->MediaPlayer1;
        QVERIFY(open(fixture(file)));
        QCOMPARE(mp->Mode(), TMediaPlayer::mpStopped);
        QCOMPARE(enabledButtons(), stopped);

        pressThroughAction("Play");
        QTRY_COMPARE(mp->Mode(), TMediaPlayer::mpPlaying);
        QCOMPARE(enabledButtons(), playing);

        pressThroughAction("Pause");
        QCOMPARE(mp->Mode(), TMediaPlayer::mpPaused);
        QCOMPARE(enabledButtons(), paused);
        pressThroughAction("Pause"); // resumes
        QTRY_COMPARE(mp->Mode(), TMediaPlayer::mpPlaying);

        // The gauge's value is the percentage it shows, part-way and at the end.
        QAccessibleInterface* g = iface(Form1->Gauge1);
        QAccessibleValueInterface* v = g->valueInterface();
        QTRY_VERIFY(v->currentValue().toInt() > 0);
        QCOMPARE(v->currentValue().toInt(), Form1->Gauge1->PercentDone());
        QCOMPARE(g->text(QAccessible::Value), QStringLiteral("%1%").arg(Form1->Gauge1->PercentDone()));
        QTRY_COMPARE_WITH_TIMEOUT(v->currentValue().toInt(), 100, 10000);
        QCOMPARE(g->text(QAccessible::Value), QStringLiteral("100%"));
        QTRY_COMPARE(mp->Mode(), TMediaPlayer::mpStopped);
        QCOMPARE(enabledButtons(), stopped);

        // Previous: back to the start, 0 %.
        pressThroughAction("Previous");
        QTRY_COMPARE(v->currentValue().toInt(), 0);
        QCOMPARE(g->text(QAccessible::Value), QStringLiteral("0%"));
    }

    // The bar has the keyboard focus; the arrows move its mark, and a screen reader is
    // told which button has it; Space and Enter press that button.
    void keyboard()
    {
        TMediaPlayer* mp = Form1->MediaPlayer1;
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(mp));
        QVERIFY(bar()->state().focused);
        QCOMPARE(focusedName(), QStringLiteral("Play"));
        QVERIFY(barButton("Play")->state().focused);
        QVERIFY(!barButton("Pause")->state().focused);

        QVERIFY(open(fixture("video-audio.avi")));
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(mp));
        QTest::keyClick(mp, Qt::Key_Space);
        QTRY_COMPARE(mp->Mode(), TMediaPlayer::mpPlaying);

        QTest::keyClick(mp, Qt::Key_Right);
        QCOMPARE(focusedName(), QStringLiteral("Pause"));
        QTest::keyClick(mp, Qt::Key_Space);
        QCOMPARE(mp->Mode(), TMediaPlayer::mpPaused);

        QTest::keyClick(mp, Qt::Key_Right);
        QCOMPARE(focusedName(), QStringLiteral("Stop"));
        QTest::keyClick(mp, Qt::Key_Return);
        QCOMPARE(mp->Mode(), TMediaPlayer::mpStopped);

        for (int i = 0; i < 8; ++i)
            QTest::keyClick(mp, Qt::Key_Right);
        QCOMPARE(focusedName(), QStringLiteral("Step"));
        QTest::keyClick(mp, Qt::Key_Left);
        QCOMPARE(focusedName(), QStringLiteral("Previous"));
        QVERIFY(barButton("Previous")->state().focused);
    }

    // The About window's OK is the focused default button; a screen reader's press of it
    // closes the window as a click does. (Its keys and close box: tests/player/tst_about.cpp.)
    void aboutOk()
    {
        QSignalSpy ok(Form2->Button1, &QAbstractButton::clicked);
        bool shown = false;
        bool closed = false;
        QPointer<QTimer> poll = when([] {
            return Form2->isVisible() && Form2->isActiveWindow() && QApplication::focusWidget() == Form2->Button1;
        }, [&] {
            shown = true;
            QAccessibleInterface* button = iface(Form2->Button1);
            QVERIFY(button->state().focused);
            QVERIFY(button->state().defaultButton);
            QVERIFY(button->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
            button->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
            // The press is an animated click: it lands a moment later.
            closed = waitFor([] { return !Form2->isVisible(); });
            if (!closed)
                Form2->windowHandle()->close();
        });
        Form1->About1->Click();
        delete poll.data();
        QVERIFY(shown);
        QVERIFY(closed);
        QCOMPARE(ok.count(), 1);
    }
};

ORVANNE_TEST_MAIN(tst_Accessibility)
#include "tst_accessibility.moc"
