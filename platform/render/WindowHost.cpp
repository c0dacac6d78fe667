/*
 * Shows the application's key window in an SDL window and feeds desktop events back to it. Each
 * turn of runOnce runs the main run loop's due work, draws if something changed or is animating,
 * then sleeps until an event, a timer or the next refresh. Events go to the pointer translator,
 * the first responder or the window's own state, and mark a frame as needed. Sizes come in three
 * units: desktop coordinates, points and pixels, tied together by coordinatesPerPoint_ and
 * density_. Work posted to the run loop from other threads ends the sleep through a registered SDL
 * event.
 */
#include "platform/render/WindowHost.h"

#include "platform/foundation/Clock.h"
#include "platform/foundation/RunLoop.h"
#include "platform/render/LayerRenderer.h"
#include "platform/render/ScreenResize.h"
#include "platform/ui/application/Application.h"
#include "platform/ui/application/Device.h"
#include "platform/ui/text/Pasteboard.h"
#include "platform/ui/gestures/Responder.h"
#include "platform/ui/views/Screen.h"
#include "platform/ui/views/View.h"
#include "platform/ui/views/Window.h"
#include "platform/ui/application/WindowScene.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <stdexcept>

namespace render {

namespace {

constexpr double refreshInterval = 1.0 / 60;

// The desktop's scale on systems that report none to SDL (X11): GDK_SCALE, a whole number.
int desktopScale() {
    const char* value = std::getenv("GDK_SCALE");
    if (!value)
        return 1;
    // Text that is no number reads as 0, so it gives 1 like any value outside 1 to 4: "2" gives 2,
    // "8" gives 1.
    int scale = std::atoi(value);
    return scale >= 1 && scale <= 4 ? scale : 1;
}

// The first responder when it is on screen: a view in a window, or anything that is no view.
std::shared_ptr<ui::Responder> focusedResponder() {
    auto responder = ui::Responder::firstResponder();
    if (auto view = std::dynamic_pointer_cast<ui::View>(responder);
        view && !std::dynamic_pointer_cast<ui::Window>(view->rootView()))
        return nullptr;
    return responder;
}

} // namespace

// Belongs before the constructor, which takes the window's size from the screen's bounds; a window
// already open does not follow a later call.
void WindowHost::applyDeviceProfile(const foundation::DeviceProfile& profile) {
    ui::Screen::main().setBounds({0, 0, profile.width, profile.height});
    ui::Screen::main().setScale(profile.scale);
    ui::Device::current().setUserInterfaceIdiom(
        profile.kind == foundation::DeviceKind::tablet ? ui::UserInterfaceIdiom::pad : ui::UserInterfaceIdiom::phone);
}

WindowHost::WindowHost(Options options)
    : options_(std::move(options)), wakePending_(std::make_shared<std::atomic<bool>>(false)) {
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    // The click that brings the window to the front is also delivered as a press, instead of being
    // spent on the focus change.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
        throw std::runtime_error(std::string("cannot open a window: ") + SDL_GetError());
    // Without a desktop SDL falls back to drivers that show nothing: a window nobody can see is
    // an error, unless those drivers were asked for by name.
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    if ((driver == "dummy" || driver == "offscreen" || driver == "evdev") && !std::getenv("SDL_VIDEODRIVER")) {
        // A constructor that throws never reaches its destructor, so each failure from here on
        // undoes by hand what was set up before it.
        SDL_Quit();
        throw std::runtime_error("cannot open a window: no desktop display (DISPLAY or WAYLAND_DISPLAY is not set)");
    }
    wakeEvent_ = SDL_RegisterEvents(1);

    const gfx::Rect screen = ui::Screen::main().bounds();
    // With a desktop scale of 2, a screen 400 points wide opens a window 800 coordinates wide.
    coordinatesPerPoint_ = desktopScale();
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI
                 | (options_.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN);
    window_ = SDL_CreateWindow(options_.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               int(std::lround(screen.width() * coordinatesPerPoint_)),
                               int(std::lround(screen.height() * coordinatesPerPoint_)), flags);
    if (!window_) {
        std::string reason = SDL_GetError();
        SDL_Quit();
        throw std::runtime_error("cannot open a window: " + reason);
    }
    SDL_SetWindowMinimumSize(window_, int(160 * coordinatesPerPoint_), int(160 * coordinatesPerPoint_));
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_PRESENTVSYNC);
    // Without a renderer that can sync to the display, drawing falls back to SDL's software one.
    if (!renderer_)
        renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer_) {
        std::string reason = SDL_GetError();
        SDL_DestroyWindow(window_);
        SDL_Quit();
        throw std::runtime_error("cannot draw into the window: " + reason);
    }
    // The desktop may grant another size than the one asked for, so the screen takes the size the
    // window really has before the first frame.
    updateDensity();

    // Work posted from any thread wakes the event wait; one wake-up event at a time is enough.
    foundation::RunLoop::main().setWakeHandler([pending = wakePending_, type = wakeEvent_] {
        // If the flag was already set, an event is on its way and this post needs none. The flag
        // is shared and the event type copied, so the handler does not depend on the host's
        // lifetime.
        if (pending->exchange(true))
            return;
        SDL_Event event{};
        event.type = type;
        SDL_PushEvent(&event);
    });
    ui::Pasteboard::general().connect(
        []() -> std::optional<std::string> {
            if (!SDL_HasClipboardText())
                return std::nullopt;
            char* text = SDL_GetClipboardText();
            std::optional<std::string> copied;
            if (text)
                copied = std::string(text);
            // SDL hands over ownership of the text, so it is freed once copied.
            SDL_free(text);
            return copied;
        },
        [](const std::string& text) { SDL_SetClipboardText(text.c_str()); });
    // SDL sends text input events, which carry the typed characters, only while text input is
    // started.
    SDL_StartTextInput();
}

WindowHost::~WindowHost() {
    // The hooks that call into SDL are taken out first, so that posted work or a copy does not
    // reach it after it has shut down. Clearing the pointer's window then cancels a touch still in
    // progress.
    foundation::RunLoop::main().setWakeHandler(nullptr);
    ui::Pasteboard::general().connect(nullptr, nullptr);
    pointer_.setWindow(nullptr);
    SDL_StopTextInput();
    // The texture belongs to the renderer and the renderer to the window, so they are destroyed in
    // that order.
    if (texture_)
        SDL_DestroyTexture(texture_);
    SDL_DestroyRenderer(renderer_);
    SDL_DestroyWindow(window_);
    SDL_Quit();
}

// The window's size in points follows its size on the desktop; the pixel density follows the
// renderer's output, which a HiDPI desktop makes larger than the window's coordinates.
void WindowHost::updateDensity() {
    int w = 0, h = 0, pw = 0, ph = 0;
    SDL_GetWindowSize(window_, &w, &h);
    SDL_GetRendererOutputSize(renderer_, &pw, &ph);
    // A window without area keeps the last density and screen size, which also avoids dividing by
    // zero.
    if (w <= 0 || h <= 0)
        return;
    // A window of 400 coordinates with 800 output pixels at 1 coordinate per point gives density 2
    // and 400 points. With a desktop scale of 2, a window of 800 coordinates and 800 pixels gives
    // the same.
    density_ = coordinatesPerPoint_ * (pw > 0 ? double(pw) / w : 1.0);
    resizeScreen({w / coordinatesPerPoint_, h / coordinatesPerPoint_});
    needsFrame_ = true;
}

gfx::Point WindowHost::toPoints(double x, double y) const {
    return {x / coordinatesPerPoint_, y / coordinatesPerPoint_};
}

void WindowHost::run() {
    while (runOnce(-1)) {
    }
}

// One turn: work, drawing, then the wait and its events. False means the window was closed or the
// loop was asked to stop. Events handled at the end of a turn show in the next turn's frame.
bool WindowHost::runOnce(double maxWaitSeconds) {
    if (closed_)
        return false;
    foundation::RunLoop& loop = foundation::RunLoop::main();
    if (loop.runOnce(0))
        needsFrame_ = true;
    if (loop.takeStopRequest())
        return false;
    // The work just run may have changed the key window; telling the pointer now keeps this turn's
    // events from going to the former one.
    pointer_.setWindow(ui::Application::shared().keyWindow());
    if (needsFrame_ || isAnimating())
        drawFrame();

    SDL_Event event;
    // Computed after drawing, so the time the frame took comes off the wait.
    const double wait = waitTime(maxWaitSeconds);
    // Rounded up to whole milliseconds: 0.4 ms becomes 1, where rounding down would give 0 and
    // spin until the moment comes.
    int got = wait < 0 ? SDL_WaitEvent(&event) : SDL_WaitEventTimeout(&event, int(std::ceil(wait * 1000)));
    // Everything queued is handled before the next frame, so a burst of mouse moves costs one
    // drawing, not one each.
    while (got) {
        handle(event);
        got = SDL_PollEvent(&event);
    }
    return !closed_;
}

// While a shown layer of the key window has an animation running, one that repeats for ever
// too, frames follow the display's rate; one more is drawn just after the last ends, to show where
// it stopped.
bool WindowHost::isAnimating() const {
    auto window = ui::Application::shared().keyWindow();
    // Asking about one refresh ago keeps the answer true for a frame's length after the end: an
    // animation that stops at 10.000 s still counts until about 10.017 s.
    return window && !window->isHidden()
        && ui::Layer::treeHasRunningAnimation(*window->layer(), foundation::Clock::now() - refreshInterval);
}

// Until the next refresh while animating, else until the next timer (or for ever); never longer
// than the caller allows (negative: no limit).
double WindowHost::waitTime(double maxWaitSeconds) const {
    double wait = -1;
    if (isAnimating()) {
        // With the last frame at 5.000 s and the clock at 5.010 s, about 6.7 ms remain; a late
        // frame gives 0.
        wait = std::max(0.0, lastFrameTime_ + refreshInterval - foundation::Clock::now());
    } else if (auto fire = foundation::RunLoop::main().nextFireDate()) {
        // An overdue timer gives no wait. The limit of a day keeps the later conversion to
        // milliseconds within an int, at the cost of one idle turn a day.
        wait = std::clamp(*fire - foundation::Clock::now(), 0.0, 86400.0);
    }
    // A negative wait means no limit, so a plain minimum would choose it over the caller's bound.
    if (maxWaitSeconds >= 0)
        wait = wait < 0 ? maxWaitSeconds : std::min(wait, maxWaitSeconds);
    return wait;
}

void WindowHost::drawFrame() {
    needsFrame_ = false;
    lastFrameTime_ = foundation::Clock::now();
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    if (auto window = ui::Application::shared().keyWindow(); window && !window->isHidden()) {
        window->layoutIfNeeded();
        // The frame's start time serves for the whole tree, so all its animations are drawn at the
        // same moment.
        auto bitmap = LayerRenderer::render(*window->layer(), density_, lastFrameTime_, gfx::Color::black());
        if (bitmap) {
            // The texture is reused from frame to frame and made anew only when the bitmap's pixel
            // size changes, as after a resize.
            if (!texture_ || textureWidth_ != bitmap->width() || textureHeight_ != bitmap->height()) {
                if (texture_)
                    SDL_DestroyTexture(texture_);
                texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                             bitmap->width(), bitmap->height());
                textureWidth_ = bitmap->width();
                textureHeight_ = bitmap->height();
            }
            if (texture_ && SDL_UpdateTexture(texture_, nullptr, bitmap->data(), int(bitmap->bytesPerRow())) == 0) {
                // The target has the bitmap's own pixel size, so the copy is not stretched even if
                // the rounded-up bitmap is a pixel larger than the output.
                SDL_Rect area{0, 0, textureWidth_, textureHeight_};
                SDL_RenderCopy(renderer_, texture_, nullptr, &area);
            }
        }
    }
    // Presented even when there is no visible window or no bitmap; the frame is then plain black.
    SDL_RenderPresent(renderer_);
    ++frames_;
}

void WindowHost::handle(const SDL_Event& event) {
    if (event.type == wakeEvent_) {
        // Cleared before the loop runs its work, so anything posted from now on pushes a new event
        // and cannot be slept through.
        wakePending_->store(false);
        return; // the loop's work runs at the top of the next turn
    }
    needsFrame_ = true;
    switch (event.type) {
    case SDL_QUIT: closed_ = true; break;
    case SDL_WINDOWEVENT: handleWindowEvent(event); break;
    case SDL_MOUSEBUTTONDOWN:
        // Kept because the wheel and gesture cases below use the last known pointer place.
        pointerLocation_ = toPoints(event.button.x, event.button.y);
        if (event.button.button == SDL_BUTTON_LEFT)
            pointer_.press(pointerLocation_);
        break;
    case SDL_MOUSEBUTTONUP:
        pointerLocation_ = toPoints(event.button.x, event.button.y);
        if (event.button.button == SDL_BUTTON_LEFT)
            pointer_.release(pointerLocation_);
        break;
    case SDL_MOUSEMOTION:
        pointerLocation_ = toPoints(event.motion.x, event.motion.y);
        pointer_.move(pointerLocation_);
        break;
    case SDL_MOUSEWHEEL: {
        double dx = event.wheel.preciseX, dy = event.wheel.preciseY;
        // A desktop with reversed scrolling reports flipped steps; turning them back keeps
        // positive y away from the user.
        if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED)
            dx = -dx, dy = -dy;
        const SDL_Keymod mods = SDL_GetModState();
        pointer_.wheel(pointerLocation_, dx, dy, mods & KMOD_CTRL, mods & KMOD_SHIFT);
        break;
    }
    case SDL_MULTIGESTURE:
        // A change of 0.1 in finger distance gives a factor of 1.3. One of -0.5 would give -0.5,
        // which pinch() ignores, so the factor stops at 0.1.
        if (event.mgesture.numFingers == 2 && event.mgesture.dDist != 0)
            pointer_.pinch(pointerLocation_, std::max(0.1, 1.0 + 3.0 * event.mgesture.dDist));
        break;
    case SDL_TEXTINPUT:
        if (auto responder = focusedResponder())
            responder->insertText(event.text.text);
        break;
    case SDL_KEYDOWN: handleKey(event); break;
    default: break;
    }
}

// The desktop window's focus is the key window's scene's activation: focus makes it active,
// losing focus inactive (a scene that is not attached stays so).
void WindowHost::setKeySceneActive(bool active) {
    auto window = ui::Application::shared().keyWindow();
    auto scene = window ? window->windowScene() : nullptr;
    if (!scene || scene->activationState() == ui::WindowScene::ActivationState::unattached)
        return;
    scene->setActivationState(active ? ui::WindowScene::ActivationState::foregroundActive
                                     : ui::WindowScene::ActivationState::foregroundInactive);
}

void WindowHost::handleWindowEvent(const SDL_Event& event) {
    switch (event.window.event) {
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    case SDL_WINDOWEVENT_DISPLAY_CHANGED: // another monitor may have another density
        updateDensity();
        break;
    case SDL_WINDOWEVENT_LEAVE: pointer_.cancel(); break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        // The touch is cancelled while the scene is still active, before it hears of the change.
        pointer_.cancel();
        setKeySceneActive(false);
        break;
    case SDL_WINDOWEVENT_FOCUS_GAINED: setKeySceneActive(true); break;
    // Only sets the flag: events already queued are still handled, then runOnce returns false.
    case SDL_WINDOWEVENT_CLOSE: closed_ = true; break;
    default: break;
    }
}

void WindowHost::handleKey(const SDL_Event& event) {
    auto responder = focusedResponder();
    if (!responder)
        return;
    using Key = ui::KeyCommand::Key;
    const Uint16 mods = event.key.keysym.mod;
    const bool shift = mods & KMOD_SHIFT, control = mods & KMOD_CTRL;
    std::optional<Key> key;
    switch (event.key.keysym.sym) {
    // Deletion has its own call on the responder, so it leaves here instead of becoming a key
    // command.
    case SDLK_BACKSPACE: responder->deleteBackward(); return;
    case SDLK_LEFT: key = Key::left; break;
    case SDLK_RIGHT: key = Key::right; break;
    case SDLK_UP: key = Key::up; break;
    case SDLK_DOWN: key = Key::down; break;
    case SDLK_HOME: key = Key::home; break;
    case SDLK_END: key = Key::end; break;
    case SDLK_DELETE: key = Key::deleteForward; break;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: key = Key::enter; break;
    case SDLK_TAB: key = Key::tab; break;
    case SDLK_ESCAPE: key = Key::escape; break;
    // Without Ctrl the letter cases leave the key empty, since the typed character arrives as text
    // input; acting here too would handle it twice.
    case SDLK_c:
        if (control)
            key = Key::copy;
        break;
    case SDLK_x:
        if (control)
            key = Key::cut;
        break;
    case SDLK_v:
        if (control)
            key = Key::paste;
        break;
    case SDLK_a:
        if (control)
            key = Key::selectAll;
        break;
    case SDLK_z:
        if (control)
            key = Key::undo;
        break;
    default: break;
    }
    // Shift travels with the command, so the responder can tell Shift + Left from Left.
    if (key)
        responder->performKeyCommand({*key, shift});
}

} // namespace render
