#pragma once
#include <cstdint>
#include <string>
#include <vector>

// A client of an X display that does what a window manager and a player do to
// the game's window: find it, give the keyboard focus to it or to another
// window, and look at what it shows.
class DisplayClient {
public:
    explicit DisplayClient(const std::string& display);
    ~DisplayClient();
    DisplayClient(const DisplayClient&) = delete;
    DisplayClient& operator=(const DisplayClient&) = delete;

    bool Connected() const { return display_ != nullptr; }
    // The top-level window of this title once it is on screen; 0 if it is not
    // within `seconds`.
    unsigned long WaitForWindow(const std::string& title, double seconds);
    // 0 gives the focus to the root window, as a click on the desktop does.
    // False when the display did not move the focus there.
    bool Focus(unsigned long window);
    // A press and release of the key named as X names it ("F10"), sent to the window.
    void PressKey(unsigned long window, const std::string& key);
    // Only the press, or only the release: a key held down until released.
    void SendKey(unsigned long window, const std::string& key, bool press);
    // Asks the window to close, as its close button in a window manager's frame does.
    void Close(unsigned long window);
    // The window's inside size; false when the window is gone.
    bool Size(unsigned long window, int& width, int& height);
    // Resizes the window, as a player dragging its corner does.
    void Resize(unsigned long window, int width, int height);
    // A window manager has announced itself on the display.
    bool WindowManagerRunning();
    // What the window shows, 0x00RRGGBB row by row; empty when it cannot be read.
    std::vector<std::uint32_t> Grab(unsigned long window, int& width, int& height);

private:
    void* display_;  // the Xlib connection, kept out of this header: Xlib's names clash with the tests'
};
