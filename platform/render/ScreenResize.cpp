/*
 * Carries a new size through the screen, then the windows, then the orientation notification, in
 * that order, so observers of the turn find screen and windows already resized.
 */
#include "platform/render/ScreenResize.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/application/Application.h"
#include "platform/ui/application/DeviceOrientation.h"
#include "platform/ui/views/Screen.h"
#include "platform/ui/views/Window.h"

#include <algorithm>

namespace render {

void resizeScreen(gfx::Size points) {
    if (!(points.width > 0) || !(points.height > 0))
        return;
    ui::Screen& screen = ui::Screen::main();
    const gfx::Rect before = screen.bounds();
    const gfx::Rect after{0, 0, points.width, points.height};
    if (before == after)
        return;
    screen.setBounds(after);

    auto windows = ui::Application::shared().windows();
    // The key window may be missing from the application's list; it is added only then, so it is
    // not laid out twice.
    if (auto key = ui::Application::shared().keyWindow();
        key && std::find(windows.begin(), windows.end(), key) == windows.end())
        windows.push_back(key);
    for (const auto& window : windows) {
        window->setFrame(after);
        window->layoutIfNeeded();
    }
    // A square counts as portrait: 400 x 400 to 500 x 400 posts, 400 x 400 to 400 x 500 does not.
    const bool wasLandscape = before.width() > before.height(), isLandscape = after.width() > after.height();
    if (wasLandscape != isLandscape)
        foundation::NotificationCenter::defaultCenter().post(ui::deviceOrientationDidChangeNotification);
}

} // namespace render
