/*
 * Sends synthetic pointer, button and key input to an X display through XTest and reads the root
 * window back as packed RGB, all over the connection that open returns and close ends.
 */
#include "XSession.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

namespace acceptance::xsession {

_XDisplay* open(const std::string& name)
{
    Display* display = XOpenDisplay(name.c_str());
    if (!display)
        return nullptr;
    int event, error, major, minor;
    // Without XTest the connection is closed here, so a null result leaves the caller nothing to
    // release.
    if (!XTestQueryExtension(display, &event, &error, &major, &minor)) {
        XCloseDisplay(display);
        return nullptr;
    }
    return display;
}

void close(_XDisplay* display)
{
    if (display)
        XCloseDisplay(display);
}

void motion(_XDisplay* display, int x, int y)
{
    XTestFakeMotionEvent(display, -1, x, y, CurrentTime);
    // Xlib buffers requests; the flush sends the event now rather than with some later call.
    XFlush(display);
}

void button(_XDisplay* display, int button, bool down)
{
    XTestFakeButtonEvent(display, static_cast<unsigned>(button), down ? True : False, CurrentTime);
    XFlush(display);
}

void key(_XDisplay* display, const std::string& keysym, bool down)
{
    // Shift is not implied: "A" and "a" usually share a keycode, so a capital needs Shift held by
    // a separate call.
    const KeyCode code = XKeysymToKeycode(display, XStringToKeysym(keysym.c_str()));
    if (code == 0)
        return;
    XTestFakeKeyEvent(display, code, down ? True : False, CurrentTime);
    XFlush(display);
}

bool grab(_XDisplay* display, int width, int height, std::vector<unsigned char>& rgb)
{
    XImage* image = XGetImage(display, DefaultRootWindow(display), 0, 0, static_cast<unsigned>(width),
                              static_cast<unsigned>(height), AllPlanes, ZPixmap);
    if (!image)
        return false;
    rgb.resize(static_cast<size_t>(width) * height * 3);
    for (int row = 0; row < height; ++row)
        for (int column = 0; column < width; ++column) {
            const unsigned long pixel = XGetPixel(image, column, row);
            unsigned char* p = &rgb[(static_cast<size_t>(row) * width + column) * 3];
            // Assumes red, green and blue sit in bits 16-23, 8-15 and 0-7: 0x336699 is stored as
            // 0x33, 0x66, 0x99.
            p[0] = static_cast<unsigned char>((pixel >> 16) & 0xff);
            p[1] = static_cast<unsigned char>((pixel >> 8) & 0xff);
            p[2] = static_cast<unsigned char>(pixel & 0xff);
        }
    XDestroyImage(image);
    return true;
}

} // namespace acceptance::xsession
