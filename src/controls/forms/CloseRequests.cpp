/*
 * Passes the window system's close request on to the main form while a modal widget is active. The
 * constructor looks up two X11 atoms once; the event filter compares native events with them and,
 * on a match, queues a close of the form that the stored function returns. The filter returns
 * false on every path, so Qt still handles the event itself.
 */
#include "CloseRequests.h"

#include <QApplication>
#include <QMetaObject>
#include <QWidget>
#include <QWindow>

#if ORVANNE_HAVE_XCB
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#endif

#include <utility>

namespace {

#if ORVANNE_HAVE_XCB
quint32 internAtom(xcb_connection_t* connection, const char* name)
{
    // The 1 asks for an existing atom only: a name nobody has interned yields 0 instead of a new
    // atom.
    const xcb_intern_atom_cookie_t cookie = xcb_intern_atom(connection, 1, uint16_t(std::strlen(name)), name);
    // xcb allocates replies with malloc, hence free; a failed request gives a null reply, which
    // also ends as 0.
    const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(connection, cookie, nullptr), &std::free);
    return reply ? reply->atom : 0;
}
#endif

} // namespace

MainFormCloseRequests::MainFormCloseRequests(std::function<QWidget*()> mainForm)
    : m_mainForm(std::move(mainForm))
{
#if ORVANNE_HAVE_XCB
    // The offscreen platform answers for X11 too, without a connection.
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (xcb_connection_t* connection = x11 ? x11->connection() : nullptr) {
        m_protocols = internAtom(connection, "WM_PROTOCOLS");
        m_deleteWindow = internAtom(connection, "WM_DELETE_WINDOW");
    }
#endif
}

bool MainFormCloseRequests::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*)
{
#if ORVANNE_HAVE_XCB
    if (!m_deleteWindow || eventType != "xcb_generic_event_t")
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // The top bit only marks an event sent by another client, so it is masked off: 0xa1 becomes
    // 0x21, XCB_CLIENT_MESSAGE.
    if ((event->response_type & 0x7f) != XCB_CLIENT_MESSAGE)
        return false;
    const auto* request = reinterpret_cast<const xcb_client_message_event_t*>(event);
    if (request->format != 32 || request->type != m_protocols || request->data.data32[0] != m_deleteWindow)
        return false;
    // The form's windowHandle() is tested before winId() is called, because winId() would create a
    // native window for a form that has none.
    QWidget* form = m_mainForm();
    // Unblocked, Qt delivers the request itself.
    if (!form || !form->windowHandle() || WId(request->window) != form->winId() || !QApplication::activeModalWidget())
        return false;
    // Queued: this runs inside Qt's reading of the window system's events.
    QMetaObject::invokeMethod(form, &QWidget::close, Qt::QueuedConnection);
#else
    Q_UNUSED(eventType)
    Q_UNUSED(message)
#endif
    return false;
}
