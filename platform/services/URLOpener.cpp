/*
 * Sorts a URL into one of three outcomes: the application's settings screen, the desktop's
 * xdg-open, or a refusal printed on the console. install() plugs open() into the shared
 * application object, whose own open() then calls it and passes the result to its completion.
 */
#include "platform/services/URLOpener.h"

#include "platform/foundation/Console.h"
#include "platform/services/ApplicationSettingsViewController.h"
#include "platform/services/ProgramLauncher.h"
#include "platform/ui/application/Application.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string_view>

namespace services {

namespace {

constexpr std::array<std::string_view, 4> desktopSchemes{"http", "https", "mailto", "line"};

// The lambda takes unsigned char because std::tolower is undefined for the negative values a plain
// char can hold.
std::string lowercase(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

} // namespace

void URLOpener::install() { ui::Application::shared().setURLOpener(&URLOpener::open); }

bool URLOpener::isHandedToDesktop(const foundation::URL& url) {
    // Lowercased first, so "HTTPS" matches the "https" entry.
    const std::string scheme = lowercase(url.scheme());
    return std::find(desktopSchemes.begin(), desktopSchemes.end(), scheme) != desktopSchemes.end();
}

bool URLOpener::open(const foundation::URL& url) {
    // Tested before the schemes, because the settings URL's scheme is not in desktopSchemes and
    // would be refused below.
    if (url.absoluteString() == ui::Application::openSettingsURLString)
        return ApplicationSettingsViewController::presentOverKeyWindow();
    if (!isHandedToDesktop(url)) {
        foundation::Console::print("Refused to open " + url.absoluteString() + ": links with the scheme \""
                                   + url.scheme() + "\" are not opened");
        return false;
    }
    // Fire and forget, except that a link that goes nowhere says why on the console.
    const std::string link = url.absoluteString();
    // The callback owns a copy of the link, so it does not depend on url still existing when the
    // result arrives. A failure reported there does not change the true returned below.
    ProgramLauncher::current()->launch("xdg-open", {link}, [link](const LaunchResult& result) {
        if (!result.handedOff)
            foundation::Console::print("Could not open " + link + ": " + result.problem);
    });
    return true;
}

} // namespace services
