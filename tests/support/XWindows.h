#pragma once

// Another program's windows on the X display named by DISPLAY, read through Xlib as a
// window manager and a user see them: for the tests that start the real program.

#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>

#include <memory>

namespace testkit {

// Where a top-level window is: its frame (the window manager's window around it, or the
// window itself on a display without one) and its own area, both in screen coordinates.
struct XPlacement {
    QRect frame;
    QRect client;
    bool framed = false; // a window manager has put it in a frame of its own
};

class XDisplay {
public:
    XDisplay(); // opens DISPLAY; isOpen() says whether that worked
    ~XDisplay();
    XDisplay(const XDisplay&) = delete;
    XDisplay& operator=(const XDisplay&) = delete;

    bool isOpen() const;

    // The mapped top-level windows of process pid (by _NET_WM_PID, which Qt sets), as ids.
    QList<unsigned long> windowsOf(qint64 pid) const;
    // The window's title (_NET_WM_NAME).
    QString title(unsigned long window) const;
    // Of process pid's mapped windows, the one titled title; 0 when none is.
    unsigned long windowTitled(qint64 pid, const QString& title) const;
    XPlacement placement(unsigned long window) const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace testkit
