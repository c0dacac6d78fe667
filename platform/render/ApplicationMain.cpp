/*
 * Runs the application from command line to exit status. The arguments and the bundle folder are
 * checked first, before a window exists, and each check has its own early return. Then the device
 * profile is set, the window host is made and the application launched, and host.run() holds
 * control until the main loop ends. An exception thrown from the making of the host onwards turns
 * into status 1 and still passes through terminate().
 */
#include "platform/render/ApplicationMain.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Console.h"
#include "platform/foundation/DeviceProfile.h"
#include "platform/render/WindowHost.h"
#include "platform/ui/application/Application.h"

#include <exception>
#include <filesystem>
#include <optional>
#include <vector>

namespace render {

namespace {

// The `--device` overrides, or nothing when the command line holds anything else.
std::optional<std::vector<std::string>> deviceOverrides(int argc, char** argv, const std::string& commandName) {
    std::vector<std::string> overrides;
    for (int i = 1; i < argc; ++i) {
        std::string argument = argv[i];
        // A trailing --device without a value fails this test and is reported as an unknown
        // argument.
        if (argument == "--device" && i + 1 < argc) {
            overrides.push_back(argv[++i]);
        } else if (argument.starts_with("--device=")) {
            // Nine characters are the length of the prefix: --device=a=1 leaves a=1.
            overrides.push_back(argument.substr(9));
        } else {
            foundation::Console::print("Unknown argument \"" + argument + "\". Usage: " + commandName
                                       + " [--device key=value]...");
            return std::nullopt;
        }
    }
    return overrides;
}

// What keeps the application from starting without its resources (scenes, texts, images,
// models), which would show an empty window: one line naming the bundle folder, or nothing.
std::optional<std::string> missingBundle() {
    const std::filesystem::path folder = foundation::Bundle::main().resourceDirectory();
    std::error_code error;
    // The error_code overload makes a folder that cannot be examined count as missing instead of
    // throwing.
    if (!std::filesystem::is_directory(folder, error))
        return "the bundle folder " + folder.string() + " is missing";
    if (!std::filesystem::is_regular_file(folder / "Info.json", error))
        return "the bundle folder " + folder.string() + " has no Info.json";
    return std::nullopt;
}

} // namespace

int applicationMain(int argc, char** argv, const ApplicationIdentity& identity) {
    auto overrides = deviceOverrides(argc, argv, identity.commandName);
    if (!overrides)
        return 2;
    if (auto problem = missingBundle()) {
        foundation::Console::print(identity.title + ": " + *problem
                                   + " (build the velmira_resources target, or name the folder in VELMIRA_RESOURCES)");
        return 1;
    }
    foundation::DeviceProfile::setCurrent(foundation::DeviceProfile::load(*overrides));
    WindowHost::applyDeviceProfile(foundation::DeviceProfile::current());
    int status = 0;
    try {
        // Declared inside the try block, so the window host is destroyed before terminate() runs
        // below, after an error as well.
        WindowHost host({identity.title});
        ui::Application::shared().launch(identity.delegateClassName);
        host.run();
    } catch (const std::exception& error) {
        foundation::Console::print(identity.title + ": " + error.what());
        status = 1;
    }
    ui::Application::shared().terminate();
    return status;
}

} // namespace render
