// The launch sequence: application delegate, scene configuration from the manifest, the
// storyboard's window handed to the scene delegate before it connects, the window shown after
// that, the scene's activation steps; and URLs that are recorded, not opened, in tests.
#include "ScreenTestClasses.h"

#include "platform/foundation/Bundle.h"
#include "platform/ui/application/Application.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/views/Window.h"
#include "platform/ui/application/WindowScene.h"

#include <gtest/gtest.h>

using namespace ui;
using namespace screens_test;
using Journal = std::vector<std::string>;

namespace {

// Launches the application with two delegates that write each call into a shared journal, which
// the tests compare as a whole to check the order. The application delegate names a scene
// configuration, and the manifest set by the fixture turns that name into a storyboard and a scene
// delegate class. The scene delegate is given its window first and changes the root controller
// while connecting, before anything is shown. The remaining tests cover the opening of URLs and an
// unknown delegate class.
class LaunchDelegate : public Responder, public ApplicationDelegate {
public:
    bool didFinishLaunching(Application&, const LaunchOptions&) override {
        journal().push_back("app.didFinishLaunching");
        return true;
    }
    SceneConfiguration configurationForConnecting(Application&, SceneSession& session,
                                                  const SceneConnectionOptions&) override {
        journal().push_back("app.configurationForConnecting");
        // The name is the key into the manifest set by the fixture. The last two fields are left
        // empty, and the session's configuration still carries the storyboard name "Screens" when
        // the scene connects.
        return {"Default Configuration", session.role(), {}, {}};
    }
};

class LaunchSceneDelegate : public Responder, public WindowSceneDelegate {
public:
    std::shared_ptr<Window> window() const override { return window_; }
    void setWindow(std::shared_ptr<Window> window) override {
        // The entry is written before the window is moved from, and it needs a window that already
        // has a root controller.
        journal().push_back("scene.setWindow " + window->rootViewController()->sceneName());
        window_ = std::move(window);
    }
    void sceneWillConnect(WindowScene&, SceneSession& session, const SceneConnectionOptions&) override {
        journal().push_back("scene.willConnect " + session.configuration().storyboardName);
        // Like a launch setup: another screen of the storyboard replaces the first at once.
        auto root = window_->rootViewController();
        // This relies on setWindow() having run before. The window is not visible yet, so the
        // first root loads its view but gets no appearance calls.
        window_->setRootViewController(root->storyboard()->instantiateViewController("sheet"));
    }
    void sceneWillEnterForeground(WindowScene&) override { journal().push_back("scene.willEnterForeground"); }
    void sceneDidBecomeActive(WindowScene&) override { journal().push_back("scene.didBecomeActive"); }
    void sceneWillResignActive(WindowScene&) override { journal().push_back("scene.willResignActive"); }
    void sceneDidEnterBackground(WindowScene&) override { journal().push_back("scene.didEnterBackground"); }
    void sceneDidDisconnect(WindowScene&) override { journal().push_back("scene.didDisconnect"); }

private:
    std::shared_ptr<Window> window_;
};

class ApplicationTest : public ControllerTest {
protected:
    // The directory is saved before the body replaces it, because the bundle is shared with tests
    // that run later.
    ApplicationTest() : savedResources(foundation::Bundle::main().resourceDirectory()) {
        // The launch call and the manifest name these classes by string, so both must be
        // registered before a launch.
        ClassRegistry::shared().add<LaunchDelegate>("LaunchDelegate");
        ClassRegistry::shared().add<LaunchSceneDelegate>("LaunchSceneDelegate");
        foundation::Bundle::main().setResourceDirectory(fixture(""));
        // A storyboard cached from another directory would otherwise be used under the same name.
        // The destructor clears the cache again for the same reason.
        Storyboard::clearCache();
        Application::shared().setSceneManifest({{"Default Configuration", {"Screens", "LaunchSceneDelegate"}}});
    }
    ~ApplicationTest() override {
        foundation::Bundle::main().setResourceDirectory(savedResources);
        Storyboard::clearCache();
    }
    std::filesystem::path savedResources;
};

TEST_F(ApplicationTest, LaunchConnectsASceneWithTheStoryboardsWindowAndActivatesIt) {
    auto scene = Application::shared().launch("LaunchDelegate");
    // The menu loads because the navigation controller's window is built before the scene delegate
    // replaces it. From then on just the sheet appears, and the scene becomes active last.
    EXPECT_EQ(journal(), (Journal{"app.didFinishLaunching", "app.configurationForConnecting", "menu.viewDidLoad",
                                  "scene.setWindow navigation", "scene.willConnect Screens", "sheet.viewDidLoad",
                                  "sheet.viewWillAppear", "sheet.viewDidAppear", "scene.willEnterForeground",
                                  "scene.didBecomeActive"}))
        << "the replaced first screen never appears";
    EXPECT_EQ(scene->activationState(), WindowScene::ActivationState::foregroundActive);
    auto window = scene->delegate()->window();
    ASSERT_TRUE(window);
    EXPECT_TRUE(window->isKeyWindow());
    EXPECT_EQ(Application::shared().keyWindow(), window);
    EXPECT_EQ(Application::shared().windows(), (std::vector<std::shared_ptr<Window>>{window}));

    journal().clear();
    // One change of state passes through the steps between: going to the background first resigns
    // the active state, and coming back enters the foreground before becoming active.
    scene->setActivationState(WindowScene::ActivationState::background);
    scene->setActivationState(WindowScene::ActivationState::foregroundActive);
    // Disconnecting an active scene takes it through the background first, which gives the last
    // three entries.
    Application::shared().disconnect(scene);
    EXPECT_EQ(journal(), (Journal{"scene.willResignActive", "scene.didEnterBackground", "scene.willEnterForeground",
                                  "scene.didBecomeActive", "scene.willResignActive", "scene.didEnterBackground",
                                  "scene.didDisconnect"}));
    EXPECT_TRUE(Application::shared().connectedScenes().empty());
}

TEST_F(ApplicationTest, OpeningAURLIsRecordedAndNotHandedOnInTests) {
    auto url = foundation::URL::parse("https://example.com/privacy.html");
    ASSERT_TRUE(url);
    // The optional tells a completion that never ran from one that was given false.
    std::optional<bool> handed;
    Application::shared().open(*url, [&](bool ok) { handed = ok; });
    runPending();
    EXPECT_EQ(Application::shared().openedURLs(), (std::vector<foundation::URL>{*url}));
    // With no opener set the URL is recorded, and the completion hears that nobody took it.
    EXPECT_EQ(handed, false);

    std::vector<std::string> opener;
    Application::shared().setURLOpener([&](const foundation::URL& u) {
        opener.push_back(u.absoluteString());
        return true;
    });
    // Once an opener is set it receives the URL, here the address of the settings screen.
    Application::shared().open(*foundation::URL::parse(Application::openSettingsURLString));
    EXPECT_EQ(opener, (std::vector<std::string>{"app-settings:"}));
}

TEST_F(ApplicationTest, AnUnknownDelegateClassIsAnError) {
    // The class is looked up by name at run time, so a wrong name shows up as an exception from
    // the launch.
    EXPECT_THROW(Application::shared().launch("NoSuchDelegate"), std::runtime_error);
}

} // namespace
