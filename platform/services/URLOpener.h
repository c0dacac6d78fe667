#pragma once
// What the application object's open-URL does on this desktop. Web pages (http, https), mail
// (mailto) and the messaging application's links (line) are handed to the desktop's opener,
// xdg-open, started without a shell with the URL as its one argument; fire and forget, except
// that a link the desktop could not open (xdg-open missing, failing to start, or ending with an
// error) prints one console line naming the link and the reason. The
// application-settings URL (ui::Application::openSettingsURLString) opens the platform's
// settings screen for this application. Any other scheme is refused with one console line, so
// a link can never make the desktop open a local file or start a program.
//
// install() puts this behaviour into ui::Application; the programs are started through
// ProgramLauncher::current() (a recording one in tests).
#include "platform/foundation/URL.h"

namespace services {

class URLOpener {
public:
    static void install();
    // True when the URL was handed on (to the desktop, or to the settings screen).
    [[nodiscard]] static bool open(const foundation::URL& url);
    static bool isHandedToDesktop(const foundation::URL& url);
};

} // namespace services
