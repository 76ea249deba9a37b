/*
 * Reads other programs' windows over one Xlib connection. A walk down the window tree gathers
 * candidates, which are narrowed to the viewable ones of a process and then, if wanted, to one
 * title; a walk up the tree finds the frame around a window. A window can vanish between two
 * calls, so X errors are swallowed and failed reads give empty results.
 */
#include "XWindows.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace testkit {

namespace {

// Every window below parent, depth first: a window manager puts a client one or more
// levels down inside its frame.
void collect(Display* display, Window parent, int depth, QList<Window>& into)
{
    Window root = 0, up = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, parent, &root, &up, &children, &count))
        return;
    for (unsigned int i = 0; i < count; ++i) {
        into.append(children[i]);
        // depth counts the level just listed: from the root, 3 reaches children, grandchildren and
        // great-grandchildren.
        if (depth > 1)
            collect(display, children[i], depth - 1, into);
    }
    if (children)
        XFree(children);
}

Window parentOf(Display* display, Window window)
{
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, window, &root, &parent, &children, &count))
        return 0;
    // Xlib allocates the child list even though just the parent is wanted here.
    if (children)
        XFree(children);
    return parent;
}

QRect areaOnScreen(Display* display, Window window)
{
    XWindowAttributes a{};
    if (!XGetWindowAttributes(display, window, &a))
        return {};
    int x = 0, y = 0;
    Window child = 0;
    // The x and y in the attributes are relative to the parent, which may be a frame, so the
    // window's own origin is translated to root coordinates instead.
    XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &x, &y, &child);
    return QRect(x, y, a.width, a.height);
}

} // namespace

struct XDisplay::Impl {
    Display* display = nullptr;
    // A window that goes away between the listing and a read is no test failure.
    static int ignoreErrors(Display*, XErrorEvent*) { return 0; }
};

XDisplay::XDisplay()
    : d(std::make_unique<Impl>())
{
    d->display = XOpenDisplay(nullptr);
    // Xlib keeps one error handler for the whole process, and its default one ends the program at
    // the first protocol error.
    if (d->display)
        XSetErrorHandler(&Impl::ignoreErrors);
}

XDisplay::~XDisplay()
{
    if (d->display)
        XCloseDisplay(d->display);
}

bool XDisplay::isOpen() const
{
    return d->display != nullptr;
}

QList<unsigned long> XDisplay::windowsOf(qint64 pid) const
{
    QList<unsigned long> found;
    if (!d->display)
        return found;
    Display* display = d->display;
    const Atom pidAtom = XInternAtom(display, "_NET_WM_PID", False);
    QList<Window> all;
    collect(display, DefaultRootWindow(display), 3, all);
    for (Window w : std::as_const(all)) {
        XWindowAttributes a{};
        // Override-redirect windows are popups such as menus and tooltips, which bypass the window
        // manager.
        if (!XGetWindowAttributes(display, w, &a) || a.map_state != IsViewable || a.override_redirect)
            continue;
        Atom type = 0;
        int format = 0;
        unsigned long items = 0, after = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(display, w, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &items, &after, &data)
                == Success
            && data) {
            // Xlib returns format 32 items as unsigned longs, 8 bytes each on 64-bit Linux, hence
            // the cast. A window without the property reports format 0 and no items.
            if (format == 32 && items == 1 && qint64(*reinterpret_cast<unsigned long*>(data)) == pid)
                found.append(w);
            XFree(data);
        }
    }
    return found;
}

QString XDisplay::title(unsigned long window) const
{
    if (!d->display)
        return {};
    Display* display = d->display;
    const Atom name = XInternAtom(display, "_NET_WM_NAME", False);
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    Atom type = 0;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    QString text;
    // The length counts 32-bit units, so 1024 reads at most 4096 bytes of title.
    if (XGetWindowProperty(display, window, name, 0, 1024, False, utf8, &type, &format, &items, &after, &data)
            == Success
        && data) {
        text = QString::fromUtf8(reinterpret_cast<const char*>(data), int(items));
        XFree(data);
    }
    return text;
}

unsigned long XDisplay::windowTitled(qint64 pid, const QString& wanted) const
{
    for (unsigned long w : windowsOf(pid))
        if (title(w) == wanted)
            return w;
    return 0;
}

XPlacement XDisplay::placement(unsigned long window) const
{
    XPlacement p;
    if (!d->display)
        return p;
    Display* display = d->display;
    const Window root = DefaultRootWindow(display);
    Window top = window;
    // Climbs until the next parent is the root. With root, frame and client nested, top ends at
    // the frame; a client directly under the root stays its own top and counts as unframed.
    for (Window up = parentOf(display, top); up && up != root; up = parentOf(display, up))
        top = up;
    XSync(display, False);
    p.client = areaOnScreen(display, window);
    p.frame = areaOnScreen(display, top);
    p.framed = top != window;
    return p;
}

} // namespace testkit
