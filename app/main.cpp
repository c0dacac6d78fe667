// Process entry: reads the device profile (`--device key=value` overrides it), opens the desktop
// window and shows the main storyboard's initial screen in the key window until the window is
// closed.
#include "screens/ScreenClasses.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Console.h"
#include "platform/foundation/DeviceProfile.h"
#include "platform/foundation/Localization.h"
#include "platform/graphics/Font.h"
#include "platform/render/WindowHost.h"
#include "platform/services/ProgramLauncher.h"
#include "platform/services/URLOpener.h"
#include "platform/ui/Label.h"
#include "platform/ui/Storyboard.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

#include <exception>
#include <string>
#include <vector>

namespace {

constexpr const char* usage = "Usage: velmira [--device key=value]...";

// Shown while the bundle has no main storyboard.
class PlaceholderViewController : public ui::ViewController {
public:
    void viewDidLoad() override {
        view()->setBackgroundColor(gfx::Color::systemBackground());
        label_ = std::make_shared<ui::Label>();
        label_->setText(foundation::localized("The application's screens are not installed in this build."));
        label_->setFont(gfx::Font::systemFont(17));
        label_->setTextAlignment(gfx::TextAlignment::center);
        label_->setNumberOfLines(0);
        view()->addSubview(label_);
    }
    void viewDidLayoutSubviews() override {
        const gfx::Rect bounds = view()->bounds();
        label_->setFrame({20, bounds.height() / 2 - 60, bounds.width() - 40, 120});
    }

private:
    std::shared_ptr<ui::Label> label_;
};

// The main storyboard's initial screen, or the placeholder (with the reason on the console).
std::shared_ptr<ui::ViewController> initialScreen() {
    if (foundation::Bundle::main().path("Main", "storyboard")) {
        try {
            if (auto initial = ui::Storyboard::named("Main")->instantiateInitialViewController())
                return initial;
            foundation::Console::print("Main.storyboard names no initial scene");
        } catch (const std::exception& error) {
            foundation::Console::print(error.what());
        }
    }
    return std::make_shared<PlaceholderViewController>();
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> overrides;
    for (int i = 1; i < argc; ++i) {
        std::string argument = argv[i];
        if (argument == "--device" && i + 1 < argc) {
            overrides.push_back(argv[++i]);
        } else if (argument.starts_with("--device=")) {
            overrides.push_back(argument.substr(9));
        } else {
            foundation::Console::print("Unknown argument \"" + argument + "\". " + usage);
            return 2;
        }
    }
    foundation::DeviceProfile::setCurrent(foundation::DeviceProfile::load(overrides));
    render::WindowHost::applyDeviceProfile(foundation::DeviceProfile::current());
    velmira::registerScreenClasses();
    // Links and mail go to the desktop's programs; everywhere else (tests) they are recorded.
    services::ProgramLauncher::installDesktop();
    services::URLOpener::install();

    try {
        render::WindowHost host({foundation::localized("Velmira")});
        auto window = std::make_shared<ui::Window>();
        window->setRootViewController(initialScreen());
        window->makeKeyAndVisible();
        host.run();
    } catch (const std::exception& error) {
        foundation::Console::print(std::string("Velmira: ") + error.what());
        return 1;
    }
    return 0;
}
