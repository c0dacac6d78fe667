#pragma once
// The desktop window: one SDL window that shows the application's key window and is its main
// loop. It shows the key window at the main screen's size in points, drawn at the desktop's pixel
// density (a 2x display, or GDK_SCALE=2 on X11, gets twice the pixels, so text stays sharp),
// and may be resized: the screen and the windows take the new size (see resizeScreen).
//
// The loop: the main run loop's work (main queue, timers) runs here, between the desktop's
// events. While nothing happens the host sleeps in the desktop's event wait, until the next
// timer is due or another thread posts to the main queue (the run loop wakes it), so an idle
// application uses no processor time. A frame is drawn only after something happened (input,
// work run, a resize, an expose) or while a shown layer has an animation running (one that
// repeats for ever, like an activity indicator's turn, included), at most once per display refresh.
//
// Input: the mouse, wheel and trackpad become touches and gestures (PointerInput); typed text,
// Backspace and the editing keys and shortcuts go to the first responder (see ui::Responder);
// the general pasteboard is the desktop's clipboard. The window's focus makes the key window's
// scene active, and losing it inactive. The desktop has no on-screen keyboard, so
// the keyboard's height stays 0 and no keyboard notification is posted. Closing the window ends
// run().
#include "platform/foundation/DeviceProfile.h"
#include "platform/render/PointerInput.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
union SDL_Event;

namespace render {

class WindowHost {
public:
    struct Options {
        std::string title;
        // Opens the window without showing it (benchmarks).
        bool hidden = false;
    };

    // What the platform takes from a device profile before any window exists: the main screen's
    // size and scale, phone or tablet.
    static void applyDeviceProfile(const foundation::DeviceProfile& profile);

    // Opens the window at the main screen's size. Throws std::runtime_error (with the desktop's
    // reason) when no window can be opened, for instance without a display.
    explicit WindowHost(Options options);
    ~WindowHost();
    WindowHost(const WindowHost&) = delete;
    WindowHost& operator=(const WindowHost&) = delete;

    // The application's main loop: returns when the window is closed or the run loop is stopped.
    void run();
    // One turn of it: runs ready work, draws if needed, then waits at most MAXWAITSECONDS for
    // events or work and handles them. False once the window was closed.
    bool runOnce(double maxWaitSeconds);
    // Lays out and draws the key window now.
    void drawFrame();

    // Pixels per point of the drawn window.
    double pixelDensity() const { return density_; }
    std::uint64_t framesDrawn() const { return frames_; }

private:
    void handle(const SDL_Event& event);
    void handleWindowEvent(const SDL_Event& event);
    void setKeySceneActive(bool active);
    void handleKey(const SDL_Event& event);
    void updateDensity();
    bool isAnimating() const;
    double waitTime(double maxWaitSeconds) const;
    gfx::Point toPoints(double x, double y) const;

    Options options_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    int textureWidth_ = 0, textureHeight_ = 0;
    std::uint32_t wakeEvent_ = 0;
    std::shared_ptr<std::atomic<bool>> wakePending_;
    // Window coordinates per point (the desktop's scale) and pixels per point.
    double coordinatesPerPoint_ = 1;
    double density_ = 1;
    PointerInput pointer_;
    gfx::Point pointerLocation_;
    bool needsFrame_ = true;
    bool closed_ = false;
    double lastFrameTime_ = -1;
    std::uint64_t frames_ = 0;
};

} // namespace render
