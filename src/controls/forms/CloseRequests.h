#pragma once

#include <QAbstractNativeEventFilter>
#include <QtGlobal>

#include <functional>

class QWidget;

// The window system's request to close the main form while a modal window (the open
// dialog, the About window, an error box) blocks it. Qt drops a close request for a
// blocked window; but closing the main form ends the program whatever is showing, from
// its close box as from the taskbar's Close, so the request is passed on to the form.
// X11 only (WM_DELETE_WINDOW); on other platforms Qt's own rule stands.
class MainFormCloseRequests : public QAbstractNativeEventFilter {
public:
    explicit MainFormCloseRequests(std::function<QWidget*()> mainForm);

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    std::function<QWidget*()> m_mainForm;
    quint32 m_protocols = 0;    // the WM_PROTOCOLS atom; 0 when not on X11
    quint32 m_deleteWindow = 0; // WM_DELETE_WINDOW
};
