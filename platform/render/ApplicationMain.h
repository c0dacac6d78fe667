#pragma once
// The process entry's hand-over to the platform: reads the device profile (the command line's
// `--device key=value` overrides it), opens the desktop window, launches the application with
// the named delegate class (which connects its scene from the scene manifest) and runs the main
// loop until the window is closed. The window's focus makes its scene active; losing it makes the
// scene inactive. Returns the process's exit status: 0 after a normal close, 2 for a malformed
// command line, 1 when the bundle's folder or its Info.json is missing (one console line names
// the folder; no window opens), no window could be opened or the application could not be
// launched.
#include <string>

namespace render {

int applicationMain(int argc, char** argv, const std::string& delegateClassName);

} // namespace render
