#pragma once
// The process entry's hand-over to the platform: reads the device profile (the command line's
// `--device key=value` overrides it), opens the desktop window under the application's title,
// launches the application with the named delegate class (which connects its scene from the
// scene manifest) and runs the main loop until the window is closed. The window's focus makes its
// scene active; losing it makes the scene inactive. Once the window is closed the application
// ends its run (ui::Application::terminate()), so that no screen outlives main(). Returns the
// process's exit status: 0 after a normal close, 2 for a malformed command line, 1 when the
// bundle's folder or its Info.json is missing (one console line names the folder; no window
// opens), no window could be opened or the application could not be launched.
#include <string>

namespace render {

// What the application says of itself.
struct ApplicationIdentity {
    std::string delegateClassName; // the application delegate's registered class
    std::string title;             // the window's title, and how failures name the application
    std::string commandName;       // the program's name in the usage line
};

int applicationMain(int argc, char** argv, const ApplicationIdentity& identity);

} // namespace render
