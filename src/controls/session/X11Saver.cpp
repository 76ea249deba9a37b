#include "X11Saver.h"

#include <QGuiApplication>

#if ORVANNE_HAVE_XCB_SCREENSAVER && QT_CONFIG(xcb)
#include <xcb/screensaver.h>
#include <xcb/xcb.h>
#endif

namespace x11saver {

#if ORVANNE_HAVE_XCB_SCREENSAVER && QT_CONFIG(xcb)

namespace {

// The offscreen platform answers for X11 too, without a connection.
xcb_connection_t* connection()
{
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

// A suspension is the client's own: the server lifts it when the client goes.
void send(xcb_connection_t* x, bool suspended)
{
    xcb_screensaver_suspend(x, suspended ? 1 : 0);
    xcb_flush(x);
}

} // namespace

bool suspend()
{
    xcb_connection_t* x = connection();
    if (!x)
        return false;
    const xcb_query_extension_reply_t* extension = xcb_get_extension_data(x, &xcb_screensaver_id);
    if (!extension || !extension->present)
        return false;
    send(x, true);
    return true;
}

void resume()
{
    if (xcb_connection_t* x = connection())
        send(x, false);
}

#else

bool suspend()
{
    return false;
}

void resume() {}

#endif

} // namespace x11saver
