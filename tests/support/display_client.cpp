/*
 * Drives an X display from a test the way a window manager and a player would: it finds the game's
 * top-level window by title, moves keyboard focus, sends synthetic keys and a close request,
 * resizes the window and reads back its pixels. Every call goes through the one Xlib connection
 * opened in the constructor. The error handler installed there lets requests about a vanished
 * window fail quietly. WaitForWindow supplies the window id that the other methods take, and the
 * sending calls end in XSync so the server has handled them before the method returns.
 */
#include "support/display_client.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <thread>

namespace {

// Casts the opaque pointer kept by the header back to Xlib's Display.
Display* X(void* display) { return static_cast<Display*>(display); }

// The game's window may go away at any moment; a request about it then fails
// instead of ending the test program.
int IgnoreError(Display*, XErrorEvent*) { return 0; }

// A window manager puts each top-level window in a frame of its own, a child of
// the root window: the window is looked for among the frames' children too.
Window FindTopLevel(Display* display, Window under, const std::string& title, int depth) {
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, under, &root, &parent, &children, &count)) return 0;
    Window found = 0;
    // The loop stops at the first match. Each recursion lowers depth, so the depth of 2 passed by
    // WaitForWindow checks three levels below the root.
    for (unsigned i = 0; i < count && !found; ++i) {
        char* name = nullptr;
        XWindowAttributes attributes;
        if (XFetchName(display, children[i], &name) && name) {
            // A window matches only when it has the title and is viewable, so a window that exists
            // but is not yet mapped is skipped.
            if (title == name && XGetWindowAttributes(display, children[i], &attributes) &&
                attributes.map_state == IsViewable)
                found = children[i];
            XFree(name);
        }
        if (!found && depth > 0) found = FindTopLevel(display, children[i], title, depth - 1);
    }
    if (children) XFree(children);
    return found;
}

}  // namespace

DisplayClient::DisplayClient(const std::string& display) : display_(XOpenDisplay(display.c_str())) {
    // Xlib keeps one error handler per process, so it covers every connection, not only this one.
    XSetErrorHandler(IgnoreError);
}

DisplayClient::~DisplayClient() {
    // display_ is null when XOpenDisplay failed; Connected reports that case.
    if (display_) XCloseDisplay(X(display_));
}

unsigned long DisplayClient::WaitForWindow(const std::string& title, double seconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
        // Polls every 20 ms until the deadline passes, then gives up and returns 0.
        if (Window window = FindTopLevel(X(display_), DefaultRootWindow(X(display_)), title, 2)) return window;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return 0;
}

bool DisplayClient::Focus(unsigned long window) {
    const Window target = window ? window : DefaultRootWindow(X(display_));
    XSetInputFocus(X(display_), target, RevertToPointerRoot, CurrentTime);
    // Flushes the focus request so the server has acted on it before the focus is read back and
    // compared.
    XSync(X(display_), False);
    Window focused = 0;
    int revert = 0;
    XGetInputFocus(X(display_), &focused, &revert);
    return focused == target;
}

void DisplayClient::PressKey(unsigned long window, const std::string& key) {
    // Press and release a moment apart, so the release is not read as a key repeat.
    for (const bool press : {true, false}) {
        SendKey(window, key, press);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

void DisplayClient::Close(unsigned long window) {
    Display* display = X(display_);
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    // WM_DELETE_WINDOW sent in a WM_PROTOCOLS client message is the ICCCM close request; the
    // window's own client decides whether to close.
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = long(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
    XSync(display, False);
}

void DisplayClient::SendKey(unsigned long window, const std::string& key, bool press) {
    Display* display = X(display_);
    XKeyEvent event{};
    event.display = display;
    event.window = window;
    event.root = DefaultRootWindow(display);
    event.same_screen = True;
    event.keycode = XKeysymToKeycode(display, XStringToKeysym(key.c_str()));
    event.type = press ? KeyPress : KeyRelease;
    // The release carries a later timestamp than the press.
    event.time = press ? 50 : 100;
    // The event is delivered to clients that selected the matching key mask on the window.
    XSendEvent(display, window, True, press ? KeyPressMask : KeyReleaseMask, reinterpret_cast<XEvent*>(&event));
    XSync(display, False);
}

std::vector<std::uint32_t> DisplayClient::Grab(unsigned long window, int& width, int& height) {
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(X(display_), window, &attributes)) return {};
    // Captures the whole inside area from (0,0). A null image yields an empty result and leaves
    // width and height unchanged.
    XImage* image = XGetImage(X(display_), window, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap);
    if (!image) return {};
    width = attributes.width;
    height = attributes.height;
    std::vector<std::uint32_t> pixels;
    pixels.reserve(std::size_t(width) * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) pixels.push_back(std::uint32_t(XGetPixel(image, x, y)) & 0xFFFFFF);
    XDestroyImage(image);
    return pixels;
}

bool DisplayClient::Size(unsigned long window, int& width, int& height) {
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(X(display_), window, &attributes)) return false;
    width = attributes.width;
    height = attributes.height;
    return true;
}

void DisplayClient::Resize(unsigned long window, int width, int height) {
    XResizeWindow(X(display_), window, unsigned(width), unsigned(height));
    XSync(X(display_), False);
}

bool DisplayClient::WindowManagerRunning() {
    Display* display = X(display_);
    Atom type = 0;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* value = nullptr;
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
    // A window manager that follows EWMH sets this root property to one window id. Reading one
    // item of any type shows whether the property is present.
    const bool found = XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, AnyPropertyType,
                                          &type, &format, &items, &after, &value) == Success &&
                       items == 1;
    if (value) XFree(value);
    return found;
}
