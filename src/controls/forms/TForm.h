#pragma once

#include "Exception.h"
#include "FormHost.h"

#include <QHash>
#include <QList>
#include <QMainWindow>
#include <QPointer>

#include <functional>

class OnScreen;
class QEventLoop;
class QMenuBar;

// A window made from form data. Its components live in the client area (the central
// widget); a menu bar, when Menu names one, sits above it.
//
// Geometry: Left and Top place the window; Width and Height are its size with the menu
// bar but without the window manager's frame (that belongs to the window manager);
// ClientWidth and ClientHeight are the client area's, below the menu bar. Design figures
// map 1:1 to Qt's device-independent pixels; PixelsPerInch and TextHeight are kept as given.
//
// Keys: Enter without Shift, Ctrl or Alt presses the focused TButton or else the Default
// one; Escape presses the Cancel button, if any. Closing the application's main form ends
// the program; closing any other form hides it, ready to be shown again where it was.
//
// Drops: with AcceptFiles on, a local file dropped anywhere on the form is announced by
// FileDropped (the first, when several are dropped); anything else is refused (FileDrops.h).
class TForm : public QMainWindow, public FormHost {
    Q_OBJECT

public:
    enum TBorderIcon { biSystemMenu = 0x1, biMinimize = 0x2, biMaximize = 0x4, biHelp = 0x8 };
    Q_DECLARE_FLAGS(TBorderIcons, TBorderIcon)
    Q_FLAG(TBorderIcons)
    enum TFormBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };
    Q_ENUM(TFormBorderStyle)
    enum TModalResult { mrNone = 0, mrOk = 1, mrCancel = 2, mrAbort = 3, mrRetry = 4, mrIgnore = 5, mrYes = 6, mrNo = 7 };
    Q_ENUM(TModalResult)

    Q_PROPERTY(int Left READ Left WRITE setLeft)
    Q_PROPERTY(int Top READ Top WRITE setTop)
    Q_PROPERTY(int Width READ Width WRITE setWidth)
    Q_PROPERTY(int Height READ Height WRITE setHeight)
    Q_PROPERTY(int ClientWidth READ ClientWidth WRITE setClientWidth)
    Q_PROPERTY(int ClientHeight READ ClientHeight WRITE setClientHeight)
    Q_PROPERTY(QString Caption READ Caption WRITE setCaption)
    Q_PROPERTY(TBorderIcons BorderIcons READ BorderIcons WRITE setBorderIcons)
    Q_PROPERTY(TFormBorderStyle BorderStyle READ BorderStyle WRITE setBorderStyle)
    Q_PROPERTY(QString Menu READ Menu WRITE setMenu)
    Q_PROPERTY(int PixelsPerInch READ PixelsPerInch WRITE setPixelsPerInch)
    Q_PROPERTY(int TextHeight READ TextHeight WRITE setTextHeight)
    Q_PROPERTY(bool Visible READ isVisible WRITE setVisible)
    Q_PROPERTY(int ModalResult READ ModalResult WRITE setModalResult)

    explicit TForm(QWidget* parent = nullptr);
    ~TForm() override;

    // Reads form data (a Qt resource path such as ":/forms/Unit_v.json", or a file) and
    // builds the form from it. Call it from the derived class's constructor, so that the
    // handlers the data names exist. Its "class" must be this form's class name.
    void loadFormData(const QString& resourcePath);

    // The component called name, as T; throws Exception when there is none or it is not a T.
    template <class T>
    T* component(const char* name) const
    {
        QObject* found = findComponent(QString::fromUtf8(name));
        if (T* typed = qobject_cast<T*>(found))
            return typed;
        throw Exception(QStringLiteral("%1.%2 is a %3, not a %4")
                            .arg(objectName(), QString::fromUtf8(name),
                                 QString::fromLatin1(found->metaObject()->className()),
                                 QString::fromLatin1(T::staticMetaObject.className())));
    }
    QObject* findComponent(const QString& name) const; // throws when missing
    // The components in form-data order (menu items after their menu).
    QList<QObject*> Components() const;
    // Registers a component of this form under its objectName; names are unique.
    void InsertComponent(QObject* component) override;

    QWidget* clientArea() const override { return m_client; }
    QObject* formObject() override { return this; }

    int Left() const { return pos().x(); }
    void setLeft(int left) { move(left, pos().y()); }
    int Top() const { return pos().y(); }
    void setTop(int top) { move(pos().x(), top); }
    int Width() const { return width(); }
    void setWidth(int width);
    int Height() const { return height(); }
    void setHeight(int height);
    int ClientWidth() const { return width(); }
    void setClientWidth(int width) { setWidth(width); }
    int ClientHeight() const;
    void setClientHeight(int height);
    QString Caption() const { return windowTitle(); }
    void setCaption(const QString& caption) { setWindowTitle(caption); }
    TBorderIcons BorderIcons() const { return m_borderIcons; }
    void setBorderIcons(TBorderIcons icons);
    TFormBorderStyle BorderStyle() const { return m_borderStyle; }
    void setBorderStyle(TFormBorderStyle style);
    QString Menu() const { return m_menu; }
    void setMenu(const QString& mainMenuName); // the name of a TMainMenu of this form
    int PixelsPerInch() const { return m_pixelsPerInch; }
    void setPixelsPerInch(int ppi) { m_pixelsPerInch = ppi; }
    int TextHeight() const { return m_textHeight; }
    void setTextHeight(int height) { m_textHeight = height; }
    int ModalResult() const { return m_modalResult; }
    void setModalResult(int result); // non-zero while modal: closes the form

    void Show() { show(); }
    void Hide() { hide(); }
    void Close() { close(); }
    // Shows the form application-modal and returns its ModalResult once it is hidden
    // (mrCancel when closed by its close box or Close()).
    int ShowModal();
    bool isModal() const { return m_modalLoop != nullptr; }

    bool AcceptFiles() const { return acceptDrops(); }
    void setAcceptFiles(bool on) { setAcceptDrops(on); }

    void setVisible(bool visible) override;
    // Runs action from the event loop once the form is on screen, framed by the window
    // manager if there is one (OnScreen.h), and what runs now is done; at once when it is.
    void whenOnScreen(std::function<void()> action);

signals:
    // The form was closed (and hidden); the application ends when its main form is.
    void closed();
    // A local file was dropped on the form (AcceptFiles); emitted inside the drop.
    void FileDropped(const QString& path);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    int menuBarHeight(int forWidth) const;
    void setOuterSize(int width, int height);
    void updateWindowFlags();

    QWidget* m_client;
    QList<QPointer<QObject>> m_components;
    QHash<QString, QPointer<QObject>> m_componentsByName;
    TBorderIcons m_borderIcons = TBorderIcons(biSystemMenu | biMinimize | biMaximize);
    TFormBorderStyle m_borderStyle = bsSizeable;
    QString m_menu;
    int m_pixelsPerInch = 96;
    int m_textHeight = 13;
    int m_modalResult = mrNone;
    QEventLoop* m_modalLoop = nullptr;
    OnScreen* m_onScreen;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(TForm::TBorderIcons)
