#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/overlay_line.h"
#include "platform/paused_view.h"
#include "sdl/joysticks.h"
#include "sdl/window.h"
#include "sdl/window_scale.h"

namespace platform {
namespace {

class SdlInput final : public InputDevice {
public:
    SdlInput() { joysticks.setBindings(&bindings); }
    void keyboard(std::uint8_t keyState[256]) override {
        int count = 0;
        const Uint8* held = SDL_GetKeyboardState(&count);
        BoundKeyState(held, count, bindings, keyState);
        RoomKeyState(held, count, joysticks.anyPadHolds(SDL_CONTROLLER_BUTTON_START),
                     joysticks.anyPadHolds(SDL_CONTROLLER_BUTTON_BACK), keyState);
    }
    bool joystick(unsigned id, JOYINFO& sample) override { return joysticks.sample(id, sample); }

    Bindings bindings = DefaultBindings();
    JoystickSlots joysticks;
};

class SdlWindow final : public Window {
public:
    SdlWindow(const TForm& form, const WindowOptions& options)
        : width_(form.ClientWidth), height_(form.ClientHeight), face_(form.Color), options_(options) {}

    ~SdlWindow() override {
        if (texture_) SDL_DestroyTexture(texture_);
        if (renderer_) SDL_DestroyRenderer(renderer_);
        if (window_) SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    bool create(const TForm& form, std::string& error) {
        // Hidden until the renderer is made and the size chosen: making the renderer may
        // replace the system's window with a new one, which a desktop would show as a
        // window that opens twice. High-density displays give the renderer their real
        // pixels, so the desktop never enlarges (and blurs) the picture.
        const Uint32 flags = SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
        window_ = SDL_CreateWindow(form.Caption.c_str(), form.Left, form.Top, width_, height_, flags);
        if (!window_) return fail("cannot open the window: ", error);
        renderer_ = SDL_CreateRenderer(window_, -1, waitForRefresh() ? SDL_RENDERER_PRESENTVSYNC : 0);
        if (!renderer_) return fail("cannot draw to the window: ", error);
        // Whole-pixel enlargement, centred and letterboxed in black when the window is larger.
        SDL_RenderSetLogicalSize(renderer_, width_, height_);
        SDL_RenderSetIntegerScale(renderer_, SDL_TRUE);
        texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, width_, height_);
        if (!texture_) return fail("cannot draw to the window: ", error);
        SDL_SetTextureScaleMode(texture_, SDL_ScaleModeNearest);

        density_ = pixelsPerPoint();
        scale_ = options_.scale > 0 ? std::min(options_.scale, kLargestScale) : fittingScale();
        SDL_SetWindowMinimumSize(window_, points(width_, 1), points(height_, 1));
        SDL_SetWindowSize(window_, points(width_, scale_), points(height_, scale_));
        if (options_.fullscreen) SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
        SDL_ShowWindow(window_);
        SDL_ShowCursor(SDL_ENABLE);
        return true;
    }

    bool PumpEvents() override {
        presses_.clear();
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
            switch (event.type) {
            case SDL_QUIT:
                open_ = false;
                break;
            case SDL_WINDOWEVENT:
                if (event.window.event == SDL_WINDOWEVENT_CLOSE) open_ = false;
                if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) focused_ = hadFocus_ = true;
                if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) focused_ = false;
                if (event.window.event == SDL_WINDOWEVENT_EXPOSED) pausedShown_ = false;
                if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) snap();
                // Moved to another monitor: its refresh rate may differ.
                if (event.window.event == SDL_WINDOWEVENT_DISPLAY_CHANGED)
                    SDL_RenderSetVSync(renderer_, waitForRefresh() ? 1 : 0);
                break;
            case SDL_KEYDOWN:
                if (!event.key.repeat)
                    presses_.push_back({Press::Key, event.key.keysym.scancode, -1, event.key.timestamp});
                if (event.key.keysym.scancode == SDL_SCANCODE_F11 && !event.key.repeat) toggleFullscreen();
                if (event.key.keysym.scancode == SDL_SCANCODE_F10 && !event.key.repeat) overlayShown_ = !overlayShown_;
                break;
            case SDL_JOYDEVICEADDED:
            case SDL_JOYDEVICEREMOVED:
                input_.joysticks.handle(event);
                break;
            case SDL_CONTROLLERBUTTONDOWN:
            case SDL_CONTROLLERBUTTONUP:
            case SDL_CONTROLLERAXISMOTION: {
                Press presses[2];
                const int count = input_.joysticks.presses(event, presses);
                presses_.insert(presses_.end(), presses, presses + count);
                break;
            }
            default:
                break;
            }
        }
        return open_;
    }

    void Present(const TCanvas& surface, TCursor cursor) override {
        if (cursor != cursor_) {
            SDL_ShowCursor(cursor == crNone ? SDL_DISABLE : SDL_ENABLE);
            cursor_ = cursor;
        }
        show(surface);
        pausedShown_ = false;
    }

    // The paused view stands still: it is drawn again only when the window
    // system has lost what was shown.
    void PresentPaused(const TCanvas& surface) override {
        if (pausedShown_) return;
        if (cursor_ != crArrow) {
            SDL_ShowCursor(SDL_ENABLE);
            cursor_ = crArrow;
        }
        show(paused_.Draw(surface));
        pausedShown_ = true;
    }

    void SetOverlay(const std::string& line) override { overlay_.Set(line); }

    void SetCaption(const std::string& caption) override { SDL_SetWindowTitle(window_, caption.c_str()); }

    bool Unfocused() const override { return hadFocus_ && !focused_; }

    void AwaitEvent(int milliseconds) override { SDL_WaitEventTimeout(nullptr, milliseconds); }

    InputDevice& Input() override { return input_; }

    void SetBindings(const Bindings& bindings) override { input_.bindings = bindings; }

    const std::vector<Press>& Presses() const override { return presses_; }

    std::uint32_t Milliseconds() const override { return SDL_GetTicks(); }

    std::string PadGuid(int id) const override { return input_.joysticks.padGuid(id); }

    WindowChoice Chosen() const override { return {scale_, fullscreen()}; }

private:
    // The surface goes to the client's top-left corner; what of the client it
    // does not cover shows the form's colour, and what lies past the client is cut.
    void show(const TCanvas& surface) {
        void* memory = nullptr;
        int pitch = 0;
        if (SDL_LockTexture(texture_, nullptr, &memory, &pitch) == 0) {
            const int w = std::min(surface.Width(), width_), h = std::min(surface.Height(), height_);
            for (int y = 0; y < height_; ++y) {
                auto* row = reinterpret_cast<std::uint32_t*>(static_cast<char*>(memory) + std::ptrdiff_t(y) * pitch);
                const int copied = y < h ? w : 0;
                if (copied > 0)
                    std::memcpy(row, surface.Pixels() + std::ptrdiff_t(y) * surface.Width(), std::size_t(copied) * 4);
                std::fill(row + copied, row + width_, face_);
            }
            if (overlayShown_) overlay_.DrawOver(static_cast<std::uint32_t*>(memory), pitch, width_, height_);
            SDL_UnlockTexture(texture_);
        }
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
        SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
        SDL_RenderPresent(renderer_);
    }

    // Waiting for a display slower than the pace (or of unknown rate) would slow the game.
    bool waitForRefresh() const {
        SDL_DisplayMode mode;
        if (options_.uncapped || SDL_GetCurrentDisplayMode(SDL_GetWindowDisplayIndex(window_), &mode) != 0)
            return false;
        return mode.refresh_rate >= options_.fps;
    }

    bool fail(const char* what, std::string& error) {
        error = std::string(what) + SDL_GetError();
        return false;
    }

    bool fullscreen() const { return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0; }

    void toggleFullscreen() { SDL_SetWindowFullscreen(window_, fullscreen() ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP); }

    // Real pixels to a point of the window's size: 1 but on a high-density display.
    double pixelsPerPoint() const {
        int points = 0, pixels = 0, h = 0;
        SDL_GetWindowSize(window_, &points, &h);
        SDL_GetRendererOutputSize(renderer_, &pixels, &h);
        return points > 0 && pixels > 0 ? double(pixels) / points : 1.0;
    }

    // The window's size in points for `scale` real pixels to a game pixel.
    int points(int gamePixels, int scale) const { return int(std::ceil(gamePixels * scale / density_)); }

    int fittingScale() const {
        SDL_Rect usable;
        if (SDL_GetDisplayUsableBounds(SDL_GetWindowDisplayIndex(window_), &usable) != 0) return 1;
        return FittingScale({width_, height_}, {int(usable.w * density_), int(usable.h * density_)});
    }

    // A window the player resized takes the nearest whole scale. Full screen and a
    // maximised window have the size the desktop gives them, shown whole-scaled
    // and centred; they keep the scale the window goes back to.
    void snap() {
        if (SDL_GetWindowFlags(window_) & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_MAXIMIZED)) return;
        int w = 0, h = 0;
        SDL_GetRendererOutputSize(renderer_, &w, &h);
        scale_ = SnappedScale({width_, height_}, {w, h});
        int shownW = 0, shownH = 0;
        SDL_GetWindowSize(window_, &shownW, &shownH);
        // The size set here comes back as one more change, which then matches.
        if (shownW != points(width_, scale_) || shownH != points(height_, scale_))
            SDL_SetWindowSize(window_, points(width_, scale_), points(height_, scale_));
    }

    int width_;
    int height_;
    TColor face_;
    WindowOptions options_;
    double density_ = 1.0;
    int scale_ = 1;  // out of full screen
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    TCursor cursor_ = crArrow;
    bool open_ = true;
    bool focused_ = false;
    bool hadFocus_ = false;
    bool pausedShown_ = false;
    PausedView paused_;
    OverlayLine overlay_;
    bool overlayShown_ = true;
    SdlInput input_;
    std::vector<Press> presses_;
};

}  // namespace

std::unique_ptr<Window> Window::Open(const TForm& form, const WindowOptions& options, std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("no display: ") + SDL_GetError();
        return nullptr;
    }
    // Without a window system SDL falls back to drawing nowhere; only take that
    // when it was asked for by name.
    const std::string driver = SDL_GetCurrentVideoDriver();
    if ((driver == "offscreen" || driver == "dummy") && !SDL_GetHint(SDL_HINT_VIDEODRIVER)) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        error = "no display: no window system found (is DISPLAY or WAYLAND_DISPLAY set?)";
        return nullptr;
    }
    // The game keeps the screen saver from starting while it runs.
    SDL_DisableScreenSaver();
    auto window = std::make_unique<SdlWindow>(form, options);
    if (!window->create(form, error)) return nullptr;
    return window;
}

}  // namespace platform
