// What the benchmark needs to see on the X display that xdotool does not offer: when a
// window is first drawn, and pixels of a window, polled cheaply from one connection.
//
//   xprobe startup NAME -- COMMAND [ARG...]
//       Starts COMMAND, waits for a top-level window whose title starts with NAME to be
//       mapped and drawn (its bottom-right corner no longer the black of an undrawn window),
//       prints "<ms from start to drawn> <resident KiB one second later>", then ends the
//       command (SIGTERM) and waits for it.
//   xprobe window NAME TIMEOUT_MS
//       Prints the id of the viewable top-level window whose title starts with NAME.
//   xprobe bar-top WINDOW
//       Prints the y of the player's transport bar: the first white row at x = 100.
//   xprobe wait-pixel WINDOW X Y RRGGBB is|not TIMEOUT_MS
//       Waits until the pixel is (or is not) that colour; prints the ms waited. Exit 1 on
//       time-out.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <sys/wait.h>
#include <unistd.h>

namespace {

double nowMs()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

void sleepMs(int ms)
{
    timespec t{ms / 1000, (ms % 1000) * 1000000L};
    nanosleep(&t, nullptr);
}

// Windows come and go while we look (a dialog closing, a player ending): an X error on one
// just means it is gone.
int ignoreErrors(Display*, XErrorEvent*)
{
    return 0;
}

Display* openDisplay()
{
    Display* dpy = XOpenDisplay(nullptr);
    if (!dpy) {
        fprintf(stderr, "xprobe: cannot open display\n");
        exit(2);
    }
    XSetErrorHandler(ignoreErrors);
    return dpy;
}

int titleStartsWith(Display* dpy, Window w, const char* name)
{
    char* title = nullptr;
    int match = 0;
    if (XFetchName(dpy, w, &title) && title) {
        match = strncmp(title, name, strlen(name)) == 0;
        XFree(title);
    }
    return match;
}

Window findWindow(Display* dpy, const char* name)
{
    Window root = 0, parent = 0, found = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(dpy, DefaultRootWindow(dpy), &root, &parent, &children, &count))
        return 0;
    for (unsigned i = 0; i < count && !found; ++i) {
        XWindowAttributes a;
        if (XGetWindowAttributes(dpy, children[i], &a) && a.map_state == IsViewable
            && titleStartsWith(dpy, children[i], name))
            found = children[i];
    }
    if (children)
        XFree(children);
    return found;
}

// -1 when the pixel cannot be read (window gone or the point outside it).
long pixel(Display* dpy, Window w, int x, int y)
{
    XImage* img = XGetImage(dpy, w, x, y, 1, 1, AllPlanes, ZPixmap);
    if (!img)
        return -1;
    const long p = long(XGetPixel(img, 0, 0) & 0xffffff);
    XDestroyImage(img);
    return p;
}

long residentKiB(pid_t pid)
{
    char path[64], line[256];
    snprintf(path, sizeof path, "/proc/%d/status", int(pid));
    FILE* f = fopen(path, "r");
    long kib = -1;
    if (!f)
        return -1;
    while (fgets(line, sizeof line, f))
        if (sscanf(line, "VmRSS: %ld", &kib) == 1)
            break;
    fclose(f);
    return kib;
}

int startup(const char* name, char** command)
{
    Display* dpy = openDisplay();
    const double start = nowMs();
    const pid_t pid = fork();
    if (pid == 0) {
        execvp(command[0], command);
        _exit(127);
    }
    Window w = 0;
    double mapped = -1, drawn = -1;
    long first = -2;
    while (nowMs() - start < 20000) {
        if (!w && (w = findWindow(dpy, name)))
            mapped = nowMs() - start;
        if (w) {
            XWindowAttributes a;
            if (XGetWindowAttributes(dpy, w, &a)) {
                const long p = pixel(dpy, w, a.width - 3, a.height - 3);
                if (first == -2)
                    first = p;
                if (p > 0) {
                    drawn = nowMs() - start;
                    break;
                }
            }
        }
        sleepMs(1);
    }
    long rss = -1;
    if (drawn >= 0) {
        sleepMs(1000);
        rss = residentKiB(pid);
    }
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    if (drawn < 0) {
        fprintf(stderr, "xprobe: no window \"%s\" drawn\n", name);
        return 1;
    }
    printf("%.1f %ld\n", drawn, rss);
    if (getenv("XPROBE_DEBUG"))
        fprintf(stderr, "mapped %.1f ms, first pixel %06lx\n", mapped, first);
    return 0;
}

int window(const char* name, int timeoutMs)
{
    Display* dpy = openDisplay();
    const double start = nowMs();
    do {
        if (Window w = findWindow(dpy, name)) {
            printf("%lu\n", static_cast<unsigned long>(w));
            return 0;
        }
        sleepMs(5);
    } while (nowMs() - start < timeoutMs);
    fprintf(stderr, "xprobe: no window \"%s\"\n", name);
    return 1;
}

int barTop(Window w)
{
    Display* dpy = openDisplay();
    for (int y = 1; y < 200; ++y)
        if (pixel(dpy, w, 100, y) == 0xffffff) {
            printf("%d\n", y);
            return 0;
        }
    fprintf(stderr, "xprobe: no transport bar found\n");
    return 1;
}

int waitPixel(Window w, int x, int y, long colour, int is, int timeoutMs)
{
    Display* dpy = openDisplay();
    const double start = nowMs();
    do {
        const long p = pixel(dpy, w, x, y);
        if (p >= 0 && (p == colour) == is) {
            printf("%.0f\n", nowMs() - start);
            return 0;
        }
        sleepMs(20);
    } while (nowMs() - start < timeoutMs);
    fprintf(stderr, "xprobe: pixel (%d,%d) stayed %06lx\n", x, y, pixel(dpy, w, x, y));
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc >= 5 && !strcmp(argv[1], "startup") && !strcmp(argv[3], "--"))
        return startup(argv[2], argv + 4);
    if (argc == 4 && !strcmp(argv[1], "window"))
        return window(argv[2], atoi(argv[3]));
    if (argc == 3 && !strcmp(argv[1], "bar-top"))
        return barTop(strtoul(argv[2], nullptr, 0));
    if (argc == 8 && !strcmp(argv[1], "wait-pixel"))
        return waitPixel(strtoul(argv[2], nullptr, 0), atoi(argv[3]), atoi(argv[4]), strtol(argv[5], nullptr, 16),
                         !strcmp(argv[6], "is"), atoi(argv[7]));
    fprintf(stderr, "usage: see the comment at the top of xprobe.c\n");
    return 2;
}
