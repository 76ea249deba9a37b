// Prints which frame of a fixture video an X11 window shows, read as the tests read it: the
// first column brighter than mid-grey on row 50 of the picture, + 2, / 5 (the bar moves 5
// pixels per frame); -1 when that row shows no bar. Lets a script wait for a video to play.
//
//   xframe WINDOW-ID PICTURE-X PICTURE-Y PICTURE-WIDTH

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <cstdlib>

namespace {

int brightestFirst(XImage* row, int width)
{
    for (int x = 0; x < width; ++x) {
        const unsigned long p = XGetPixel(row, x, 0);
        const unsigned long r = (p >> 16) & 0xff, g = (p >> 8) & 0xff, b = p & 0xff;
        if ((r * 11 + g * 16 + b * 5) / 32 > 128) // qGray
            return x;
    }
    return -1;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 5) {
        std::fprintf(stderr, "usage: xframe WINDOW-ID PICTURE-X PICTURE-Y PICTURE-WIDTH\n");
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "xframe: no display\n");
        return 1;
    }
    const Window window = Window(std::strtoul(argv[1], nullptr, 0));
    const int width = std::atoi(argv[4]);
    XImage* row = XGetImage(display, window, std::atoi(argv[2]), std::atoi(argv[3]) + 50, unsigned(width), 1,
                            AllPlanes, ZPixmap);
    if (!row) {
        std::fprintf(stderr, "xframe: cannot read the window\n");
        XCloseDisplay(display);
        return 1;
    }
    const int column = brightestFirst(row, width);
    std::printf("%d\n", column < 0 ? -1 : (column + 2) / 5);
    XDestroyImage(row);
    XCloseDisplay(display);
    return 0;
}
