/*
 * Implements XSession over one Xlib connection. Titles come from _NET_WM_NAME, falling back to
 * WM_NAME, and findWindow walks the window tree with them. placement() and grab() detect failures
 * by comparing a process-wide error count before and after an XSync, since X errors arrive
 * asynchronously. The input calls only queue XTest requests, and nothing reaches the server until
 * sync() or another call that syncs.
 */
#include "tests/e2e/x_session.h"

#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <stdexcept>

namespace rv {

namespace {

// Xlib reports protocol errors to one process-wide handler, and its default one
// ends the process. A window that vanishes between two requests is an ordinary
// event in these tests, so errors are counted and the failing call answers "nothing".
int errorCount = 0;

// Returning normally lets Xlib carry on; callers learn of a failure only by seeing errorCount rise
// across a synced request.
int countError(Display*, XErrorEvent*) {
    ++errorCount;
    return 0;
}

// Scales one masked field of a pixel to 0..255; a zero mask gives 0 so that the shift loop below
// always stops. For a 5-bit red mask 0xF800: shift 11, max 31, and a field of 16 gives 16 * 255 /
// 31 = 131.
int channel(unsigned long pixel, unsigned long mask) {
    if (mask == 0) return 0;
    int shift = 0;
    while (!((mask >> shift) & 1)) ++shift;
    const unsigned long max = mask >> shift;
    return static_cast<int>(((pixel & mask) >> shift) * 255 / max);
}

} // namespace

XSession::XSession(const std::string& name) {
    // Installed before opening, so errors on this connection are counted rather than ending the
    // process.
    XSetErrorHandler(countError);
    display = XOpenDisplay(name.c_str());
    if (!display) throw std::runtime_error("cannot open display " + name);
    int event = 0, error = 0, major = 0, minor = 0;
    // The constructor is throwing, so the destructor will not run and the display must be closed
    // here.
    if (!XTestQueryExtension(display, &event, &error, &major, &minor)) {
        XCloseDisplay(display);
        throw std::runtime_error("display " + name + " has no XTest extension");
    }
}

XSession::~XSession() { XCloseDisplay(display); }

std::string XSession::title(Window window) {
    const Atom netName = XInternAtom(display, "_NET_WM_NAME", False), utf8 = XInternAtom(display, "UTF8_STRING", False);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    // Asks for up to 1024 32-bit units of the property; a value of another type or format gives
    // empty text and falls through to WM_NAME.
    if (XGetWindowProperty(display, window, netName, 0, 1024, False, utf8, &type, &format, &count, &after, &data) ==
            Success &&
        data) {
        const std::string text = type == utf8 && format == 8 ? std::string(reinterpret_cast<char*>(data), count) : "";
        XFree(data);
        if (!text.empty()) return text;
    }
    // WM_NAME may be compound text, which XFetchName does not read.
    XTextProperty property{};
    std::string text;
    if (!XGetWMName(display, window, &property) || !property.value) return text;
    char** list = nullptr;
    int n = 0;
    // Converts whatever encoding WM_NAME holds to UTF-8; only the first string of the list is
    // kept.
    if (Xutf8TextPropertyToTextList(display, &property, &list, &n) == Success && n > 0 && list) text = list[0];
    if (list) XFreeStringList(list);
    XFree(property.value);
    return text;
}

Window XSession::findWindow(const std::string& prefix) {
    auto search = [&](auto&& self, Window window) -> Window {
        // Matches when the title starts with `prefix`, which an empty prefix does for the root
        // itself.
        if (title(window).rfind(prefix, 0) == 0) return window;
        Window root = 0, parent = 0, *children = nullptr;
        unsigned int count = 0;
        // A window that vanished mid-walk fails here and ends only its own branch.
        if (!XQueryTree(display, window, &root, &parent, &children, &count)) return 0;
        Window found = 0;
        for (unsigned int i = 0; i < count && !found; ++i) found = self(self, children[i]);
        if (children) XFree(children);
        return found;
    };
    return search(search, DefaultRootWindow(display));
}

std::optional<XSession::Placement> XSession::placement(Window window) {
    const int errorsBefore = errorCount;
    XWindowAttributes a{};
    if (!XGetWindowAttributes(display, window, &a) || errorCount != errorsBefore) return std::nullopt;
    int x = 0, y = 0;
    Window child = 0;
    XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &x, &y, &child);
    // Forces any error from the translation to arrive before the count is checked again.
    XSync(display, False);
    if (errorCount != errorsBefore) return std::nullopt;
    return Placement{x, y, a.width, a.height, a.map_state == IsViewable};
}

void XSession::moveWindow(Window window, int x, int y) {
    XMoveWindow(display, window, x, y);
    XSync(display, False);
}

void XSession::resizeWindow(Window window, int width, int height) {
    XResizeWindow(display, window, static_cast<unsigned>(width), static_cast<unsigned>(height));
    XSync(display, False);
}

void XSession::focus(Window window) {
    XSetInputFocus(display, window, RevertToPointerRoot, CurrentTime);
    XSync(display, False);
}

std::optional<RgbImage8> XSession::grab(Window window) {
    const std::optional<Placement> p = placement(window);
    const int screenWidth = DisplayWidth(display, DefaultScreen(display));
    const int screenHeight = DisplayHeight(display, DefaultScreen(display));
    // XGetImage fails on a window not wholly inside the screen, so such a window is refused here
    // instead.
    if (!p || !p->viewable || p->x < 0 || p->y < 0 || p->x + p->width > screenWidth || p->y + p->height > screenHeight)
        return std::nullopt;
    // The count is taken after the placement check because placement() syncs and may itself have
    // added errors.
    const int errorsBefore = errorCount;
    XImage* image = XGetImage(display, window, 0, 0, static_cast<unsigned>(p->width), static_cast<unsigned>(p->height),
                              AllPlanes, ZPixmap);
    XSync(display, False);
    if (!image || errorCount != errorsBefore) {
        if (image) XDestroyImage(image);
        return std::nullopt;
    }
    RgbImage8 picture(p->width, p->height);
    for (int y = 0; y < p->height; ++y)
        for (int x = 0; x < p->width; ++x) {
            // XGetPixel copes with any depth and byte order; the channel masks then pick out red,
            // green and blue.
            const unsigned long pixel = XGetPixel(image, x, y);
            std::uint8_t* out = picture.pixel(x, y);
            out[0] = static_cast<std::uint8_t>(channel(pixel, image->red_mask));
            out[1] = static_cast<std::uint8_t>(channel(pixel, image->green_mask));
            out[2] = static_cast<std::uint8_t>(channel(pixel, image->blue_mask));
        }
    XDestroyImage(image);
    return picture;
}

void XSession::typeKey(unsigned long keysym, bool shifted) {
    const KeyCode shift = XKeysymToKeycode(display, XK_Shift_L);
    const KeyCode key = XKeysymToKeycode(display, keysym);
    if (key == 0) throw std::runtime_error("no key for keysym " + std::to_string(keysym));
    // Queued in nesting order (Shift down, key down, key up, Shift up) so that the key is seen as
    // shifted.
    if (shifted) XTestFakeKeyEvent(display, shift, True, CurrentTime);
    XTestFakeKeyEvent(display, key, True, CurrentTime);
    XTestFakeKeyEvent(display, key, False, CurrentTime);
    if (shifted) XTestFakeKeyEvent(display, shift, False, CurrentTime);
}

void XSession::movePointer(int screenX, int screenY) {
    // Absolute coordinates on the default screen, not relative to any window.
    XTestFakeMotionEvent(display, DefaultScreen(display), screenX, screenY, CurrentTime);
}

void XSession::pressButton(int button) {
    XTestFakeButtonEvent(display, static_cast<unsigned>(button), True, CurrentTime);
}

void XSession::releaseButton(int button) {
    XTestFakeButtonEvent(display, static_cast<unsigned>(button), False, CurrentTime);
}

// Also flushes every queued fake event, so one gesture arrives as one burst.
void XSession::sync() { XSync(display, False); }

} // namespace rv
