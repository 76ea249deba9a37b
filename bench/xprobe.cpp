// What the benchmark needs to see on the X display that xdotool does not offer: when a
// window is first drawn, and pixels of a window, polled cheaply from one connection.
//
//   xprobe startup NAME -- COMMAND [ARG...]
//       Starts COMMAND, waits for a top-level window whose title starts with NAME to be
//       mapped and drawn (its bottom-right corner no longer the black of an undrawn window),
//       prints "<ms from start to drawn> <resident KiB one second later>", then ends the
//       command (SIGTERM) and waits for it.
//   xprobe first-frame NAME play|end|blind -- COMMAND [ARG...]
//       Starts COMMAND (its standard output sent to standard error, where the peers' own
//       reports are read from) and waits for a top-level window whose title starts with
//       NAME to show the benchmark clips' test card: one of its coloured bars in a row
//       across the window. "play" then waits for the command to end by itself and prints
//       "<ms from start to the card> <CPU s of the command, all threads> <wall s from start
//       to its end> <CPU s it had used when the card showed>"; "end" prints the ms alone and
//       ends the command (SIGTERM); "blind" looks for no window (media without a picture)
//       and prints as "play" does. Figures of the card are "nan" if none showed.
//   xprobe window NAME TIMEOUT_MS
//       Prints the id of the viewable top-level window whose title starts with NAME.
//   xprobe bar-top WINDOW
//       Prints the y of the player's transport bar: the first white row at x = 100, once
//       the window has painted it (up to 5 s).
//   xprobe wait-pixel WINDOW X Y RRGGBB is|not TIMEOUT_MS [EVERY_MS]
//       Waits until the pixel is (or is not) that colour, looking every EVERY_MS (20);
//       prints the ms waited. Exit 1 on time-out. Each look is a request the X server
//       answers, charged to it: a long wait beside a measurement looks seldom.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <sys/resource.h>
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

// CPU seconds of a running process, all its threads.
double cpuSeconds(pid_t pid)
{
    char path[64];
    snprintf(path, sizeof path, "/proc/%d/stat", int(pid));
    FILE* f = fopen(path, "r");
    if (!f)
        return -1;
    unsigned long user = 0, system = 0;
    // Fields 14 and 15, after the name in parentheses (which may hold spaces).
    const int read = fscanf(f, "%*d (%*[^)]) %*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %lu %lu", &user, &system);
    fclose(f);
    return read == 2 ? double(user + system) / double(sysconf(_SC_CLK_TCK)) : -1;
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

// Yellow, cyan or magenta: bars of the card's top part, which the program's own widgets do
// not have.
bool barColour(unsigned long p)
{
    const bool r = (p >> 16 & 255) > 0x80, g = (p >> 8 & 255) > 0x80, b = (p & 255) > 0x80;
    const bool rLow = (p >> 16 & 255) < 0x50, gLow = (p >> 8 & 255) < 0x50, bLow = (p & 255) < 0x50;
    return (r && g && bLow) || (g && b && rLow) || (r && b && gLow);
}

// True when row y of the window crosses one of the test card's coloured bars: 40 pixels of
// it in a row. The player's window may show only the card's left part, which has the
// yellow one; a larger window centred on the screen, a middle part with cyan or magenta.
bool rowShowsCard(Display* dpy, Window w, int width, int y)
{
    // X reads only what is on the screen: of a window larger than it (a 2160p picture at its
    // own size, perhaps centred), the part on it.
    int x0 = 0, rootX = 0, rootY = 0;
    Window child = 0;
    if (XTranslateCoordinates(dpy, w, DefaultRootWindow(dpy), 0, 0, &rootX, &rootY, &child)) {
        const int screenWidth = DisplayWidth(dpy, DefaultScreen(dpy));
        const int screenHeight = DisplayHeight(dpy, DefaultScreen(dpy));
        x0 = rootX < 0 ? -rootX : 0;
        if (width > screenWidth - rootX)
            width = screenWidth - rootX;
        width -= x0;
        if (rootY + y < 0 || rootY + y >= screenHeight || width <= 0)
            return false;
    }
    XImage* img = XGetImage(dpy, w, x0, y, unsigned(width), 1, AllPlanes, ZPixmap);
    if (!img)
        return false;
    int run = 0;
    for (int x = 0; x < width && run < 40; ++x) {
        const unsigned long p = XGetPixel(img, x, 0);
        run = barColour(p) ? run + 1 : 0;
    }
    XDestroyImage(img);
    return run >= 40;
}

// The peers' windows are the picture alone; the player's has its bar above the picture.
// Rows at a quarter and a half of the height cross the top bars in both.
bool showsCard(Display* dpy, Window w)
{
    XWindowAttributes a;
    if (!XGetWindowAttributes(dpy, w, &a) || a.map_state != IsViewable)
        return false;
    return rowShowsCard(dpy, w, a.width, a.height / 4) || rowShowsCard(dpy, w, a.width, a.height / 2);
}

bool running(pid_t pid)
{
    siginfo_t info{};
    // WNOWAIT: leave the ended child to be reaped with its resource usage.
    return waitid(P_PID, id_t(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == 0;
}

double waitForCard(Display* dpy, const char* name, double start, pid_t pid)
{
    Window w = 0;
    while (nowMs() - start < 20000 && running(pid)) {
        if (!w)
            w = findWindow(dpy, name);
        if (w && showsCard(dpy, w))
            return nowMs() - start;
        sleepMs(w ? 2 : 5);
    }
    return -1;
}

pid_t startQuiet(char** command)
{
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(STDERR_FILENO, STDOUT_FILENO);
        execvp(command[0], command);
        _exit(127);
    }
    return pid;
}

int firstFrame(const char* name, const char* mode, char** command)
{
    Display* dpy = openDisplay();
    const double start = nowMs();
    const pid_t pid = startQuiet(command);
    const double shown = strcmp(mode, "blind") ? waitForCard(dpy, name, start, pid) : -1;
    char cpuAtCard[32] = "nan";
    if (shown >= 0)
        snprintf(cpuAtCard, sizeof cpuAtCard, "%.3f", cpuSeconds(pid));
    XCloseDisplay(dpy);
    char ms[32] = "nan";
    if (shown >= 0)
        snprintf(ms, sizeof ms, "%.1f", shown);
    if (!strcmp(mode, "end")) {
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
        printf("%s\n", ms);
        return shown >= 0 ? 0 : 1;
    }
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) < 0)
        return 1;
    const double cpu = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
                       + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    printf("%s %.3f %.3f %s\n", ms, cpu, (nowMs() - start) / 1e3, cpuAtCard);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? 0 : 1;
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
    // A window is mapped before it is first painted: look again until the bar shows.
    const double start = nowMs();
    do {
        for (int y = 1; y < 200; ++y)
            if (pixel(dpy, w, 100, y) == 0xffffff) {
                printf("%d\n", y);
                return 0;
            }
        sleepMs(20);
    } while (nowMs() - start < 5000);
    fprintf(stderr, "xprobe: no transport bar found\n");
    return 1;
}

int waitPixel(Window w, int x, int y, long colour, int is, int timeoutMs, int everyMs)
{
    Display* dpy = openDisplay();
    const double start = nowMs();
    do {
        const long p = pixel(dpy, w, x, y);
        if (p >= 0 && (p == colour) == is) {
            printf("%.0f\n", nowMs() - start);
            return 0;
        }
        sleepMs(everyMs);
    } while (nowMs() - start < timeoutMs);
    fprintf(stderr, "xprobe: pixel (%d,%d) stayed %06lx\n", x, y, pixel(dpy, w, x, y));
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc >= 5 && !strcmp(argv[1], "startup") && !strcmp(argv[3], "--"))
        return startup(argv[2], argv + 4);
    if (argc >= 6 && !strcmp(argv[1], "first-frame") && !strcmp(argv[4], "--")
        && (!strcmp(argv[3], "play") || !strcmp(argv[3], "end") || !strcmp(argv[3], "blind")))
        return firstFrame(argv[2], argv[3], argv + 5);
    if (argc == 4 && !strcmp(argv[1], "window"))
        return window(argv[2], atoi(argv[3]));
    if (argc == 3 && !strcmp(argv[1], "bar-top"))
        return barTop(strtoul(argv[2], nullptr, 0));
    if ((argc == 8 || argc == 9) && !strcmp(argv[1], "wait-pixel"))
        return waitPixel(strtoul(argv[2], nullptr, 0), atoi(argv[3]), atoi(argv[4]), strtol(argv[5], nullptr, 16),
                         !strcmp(argv[6], "is"), atoi(argv[7]), argc == 9 ? atoi(argv[8]) : 20);
    fprintf(stderr, "usage: see the comment at the top of xprobe.cpp\n");
    return 2;
}
