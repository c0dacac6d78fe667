// The whole road, driven through the main storyboard as a person would: the menu, the tip
// (closed, then confirmed), the photo picker over a library folder holding a small photo, the
// processing screen with a crop, each of the three tools on the bundle's real models, the result,
// the adjust screen (move, reset, done), the save with its success icon and the step 1.5 s
// later, the new file in the library, and back to the menu. Also the failure paths: a processor
// that cannot run and a library folder that cannot be written.
#include "RoadTest.h"

#include "engine/ProcessingQueue.h"
#include "screens/VLConfiguration.h"
#include "screens/VLTipViewController.h"
#include "kit/ProgressHUD.h"
#include "platform/components/CropViewController.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/graphics/ImageCodec.h"
#include "platform/photos/PhotoLibrary.h"
#include "platform/photos/PickerViewController.h"
#include "platform/services/Analytics.h"
#include "platform/services/AppServices.h"
#include "platform/services/ReviewRequest.h"
#include "platform/ui/controllers/AlertController.h"
#include "screens/VLAdjustViewController.h"
#include "screens/VLPhotoPicker.h"
#include "screens/VLProcessViewController.h"
#include "screens/VLResultViewController.h"

#include <chrono>
#include <future>
#include <fstream>
#include <thread>

using namespace roadtest;

namespace {

namespace fs = std::filesystem;

class RoadWalkTest : public RoadTest {
protected:
    RoadWalkTest() {
        setDevice([&](auto& p) {
            p.photoLibraryFolder = home.pictures();
            p.photoAccessRestricted = false;
            p.processorIndex = 16;
            p.systemVersion = "17.5";
        });
        photos::PhotoLibrary::shared().setAuthorizationStatus(photos::AccessLevel::readWrite,
                                                              photos::AuthorizationStatus::authorized);
        services::AppServices::configure();
        services::Analytics::setAnalyticsCollectionEnabled(true);
        auto& c = VLConfiguration::shared();
        c.currentContrastValue = c.defaultContrastValue;
        c.currentSaturationValue = c.defaultSaturationValue;
        c.currentUnsharpIntensityValue = c.defaultUnsharpIntensityValue;
    }
    ~RoadWalkTest() override {
        services::AppServices::reset();
        foundation::Bundle::main().setResourceDirectory(VELMIRA_RESOURCE_DIR);
        ProgressHUD::dismiss();
    }

    // A small photo in the library folder, as a camera would leave it.
    void putPhotoInLibrary() {
        fs::create_directories(home.pictures());
        auto image = photo(64, 48);
        auto bytes = gfx::ImageCodec::encodeJPEG(*image->bitmap(), 0.9);
        std::ofstream(home.pictures() / "IMG_0001.jpg", std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }

    // Frames pass and the library's and processors' answers arrive, until the condition holds
    // (in real time at most `seconds`, since the models run for real).
    bool waitFor(const std::function<bool()>& condition, double seconds = 60) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!condition()) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            photos::PhotoLibrary::shared().callbackQueue().sync([] {});
            screen().advance(ui::headless::ScreenDriver::frameInterval * 6);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        screen().advance(0.5);
        return true;
    }
    template <class T>
    std::shared_ptr<T> top() {
        return std::dynamic_pointer_cast<T>(navigation()->topViewController());
    }
    std::shared_ptr<ui::ViewController> presented() { return navigation()->presentedViewController(); }
    // The names of the analytics events recorded so far, in order.
    static std::vector<std::string> events() {
        std::vector<std::string> names;
        std::ifstream in(services::Analytics::eventLogPath());
        for (std::string line; std::getline(in, line);)
            if (auto json = foundation::Json::parse(line); json && json->isObject())
                if (auto name = json->find("name"); name && name->stringValue())
                    names.push_back(*name->stringValue());
        return names;
    }
    size_t savedFiles() {
        auto folder = photos::PhotoLibrary::shared().savedAssetsFolder();
        if (!fs::is_directory(folder))
            return 0;
        return size_t(std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
    }

    // From the menu's tile to the processing screen, through the tip (when due) and the picker.
    std::shared_ptr<VLProcessViewController> pickFor(const std::string& tool) {
        screen().tapLabelled(tool);
        screen().advance(0.5);
        if (std::dynamic_pointer_cast<VLTipViewController>(presented())) {
            screen().tapLabelled("Got it");
        }
        EXPECT_TRUE(
            waitFor([&] { return presented() && presented() == VLPhotoPicker::shared()->phPickerController(); }));
        auto picker = VLPhotoPicker::shared()->phPickerController();
        EXPECT_TRUE(waitFor([&] { return picker->cellForIndex(0) != nullptr; }));
        screen().tap(*picker->cellForIndex(0));
        EXPECT_TRUE(waitFor([&] { return top<VLProcessViewController>() && !presented(); }));
        return top<VLProcessViewController>();
    }
};

} // namespace

TEST_F(RoadWalkTest, EachToolFromTheMenuToASavedPhotoAndBack) {
    putPhotoInLibrary();
    auto menu = launchMenu();

    // The tip: closing stores nothing, confirming goes on to the picker.
    screen().tapLabelled("Super Resolution");
    screen().advance(0.5);
    ASSERT_TRUE(std::dynamic_pointer_cast<VLTipViewController>(presented()));
    screen().tapLabelled("Close");
    screen().advance(0.5);
    EXPECT_FALSE(foundation::UserDefaults::standard().stringForKey("superResolution"));

    struct Walk {
        std::string tool;
        VLMenu type;
        std::string event;
    };
    size_t saves = 0;
    const int requestsBefore = services::ReviewRequest::requestCount();
    for (const Walk& walk : {Walk{"Super Resolution", VLMenu::superResolution, "EnhanceHighSave"},
                             Walk{"Colorize", VLMenu::colorize, "EnhanceColorSave"},
                             Walk{"Lower Resolution", VLMenu::lowerResolution, "EnhanceLowSave"}}) {
        SCOPED_TRACE(walk.tool);
        auto process = pickFor(walk.tool);
        ASSERT_TRUE(process);
        EXPECT_EQ(process->type, walk.type);
        EXPECT_EQ(process->sourceImage->size(), (gfx::Size{64, 48}));
        // The quality bar and its one-time tip only for super resolution on this capable device.
        EXPECT_EQ(process->controlBarHeightConstraint->constant() > 0, walk.type == VLMenu::superResolution);
        EXPECT_TRUE(foundation::UserDefaults::standard().boolForKey("WatchedAdjustTip"));

        // A crop: confirmed on the crop screen, it replaces the image that will be processed.
        screen().tapLabelled("Crop");
        screen().advance(0.5);
        auto cropper = std::dynamic_pointer_cast<components::CropViewController>(presented());
        ASSERT_TRUE(cropper);
        cropper->done();
        screen().advance(0.5);
        EXPECT_FALSE(presented());
        ASSERT_TRUE(process->_croppedImage);

        // The processing queue is held until the busy state is seen: a 64 x 48 photo can be lowered
        // and handed back within the tap's own turn of the run loop.
        std::promise<void> release;
        processingQueue().async([held = release.get_future().share()] { held.wait(); });
        screen().tapLabelled("Start");
        EXPECT_TRUE(process->processButton->isAnimating());
        EXPECT_TRUE(process->backButton->isHidden());
        release.set_value();
        ASSERT_TRUE(waitFor([&] { return top<VLResultViewController>() != nullptr; }, 120));
        auto result = top<VLResultViewController>();
        EXPECT_FALSE(process->processButton->isAnimating());
        EXPECT_EQ(result->beforeImage, process->_croppedImage);
        EXPECT_EQ(result->afterImage, result->_finalImage);
        ASSERT_TRUE(result->_compareView);
        EXPECT_EQ(result->_compareView->frame().size, result->containerView->bounds().size);

        // Adjust: move the contrast, reset it, move it again and finish.
        screen().tapLabelled("Adjust");
        screen().advance(0.5);
        auto adjust = top<VLAdjustViewController>();
        ASSERT_TRUE(adjust);
        adjust->contrastSlider->setValue(1.25f);
        adjust->contrastSlider->sendActions(ui::valueChanged);
        EXPECT_EQ(VLConfiguration::shared().currentContrastValue.floatValue(), 1.25f);
        EXPECT_EQ(adjust->contrastSlider->progressLabel()->text(), "25%");
        screen().tapLabelled("Reset Contrast");
        EXPECT_EQ(VLConfiguration::shared().currentContrastValue.floatValue(), 1.0f);
        EXPECT_EQ(adjust->contrastSlider->value(), 1.0f);
        adjust->contrastSlider->setValue(1.25f);
        adjust->contrastSlider->sendActions(ui::valueChanged);
        auto preview = adjust->imageView->image();
        screen().tapLabelled("Done");
        screen().advance(0.5);
        ASSERT_EQ(top<VLResultViewController>(), result);
        EXPECT_EQ(result->_finalImage, preview);
        EXPECT_NE(result->_finalImage, result->afterImage);

        // Save: a new file in the library, the success icon, then the step 1.5 s later.
        screen().tapLabelled("Save");
        ASSERT_TRUE(waitFor([&] { return savedFiles() == saves + 1; }));
        ++saves;
        photos::PhotoLibrary::shared().callbackQueue().sync([] {}); // the answer is on the main queue now
        screen().advance(0.2);
        EXPECT_TRUE(ProgressHUD::shared().viewAnimatedIcon() && ProgressHUD::shared().viewAnimatedIcon()->superview());
        EXPECT_EQ(ProgressHUD::colorAnimation(), *gfx::Color::fromHex("3aabd2"));
        EXPECT_EQ(events().size(), 2 * (saves - 1)) << "the events come with the step 1.5 s later";
        screen().advance(1.5);
        auto recorded = events();
        ASSERT_EQ(recorded.size(), 2 * saves);
        EXPECT_EQ(recorded[recorded.size() - 2], "EnhanceQualitySave");
        EXPECT_EQ(recorded.back(), walk.event);
        EXPECT_EQ(foundation::UserDefaults::standard().integerForKey("saveDisplayCount"),
                  std::min<long>(2, long(saves)));
        // The second save of all asks for the review; the prompt comes over the result screen.
        EXPECT_EQ(services::ReviewRequest::requestCount(), requestsBefore + (saves >= 2 ? 1 : 0));
        if (saves == 2) {
            ASSERT_TRUE(services::ReviewRequest::prompt());
            screen().advance(0.5); // the prompt slides in
            screen().tapLabelled("Not Now");
            screen().advance(0.5);
            EXPECT_FALSE(services::ReviewRequest::prompt());
        }

        screen().tapLabelled("Back");
        screen().advance(0.5);
        EXPECT_EQ(navigation()->viewControllers().size(), 1u);
        EXPECT_EQ(navigation()->topViewController(), menu);
        VLConfiguration::shared().currentContrastValue = VLConfiguration::shared().defaultContrastValue;
    }
    EXPECT_EQ(foundation::UserDefaults::standard().stringForKey("superResolution"), "true");
    EXPECT_EQ(foundation::UserDefaults::standard().stringForKey("colorize"), "true");
}

TEST_F(RoadWalkTest, AProcessorThatCannotRunShowsTheAlertAndTheScreenStaysUsable) {
    putPhotoInLibrary();
    launchMenu();
    foundation::UserDefaults::standard().setString("superResolution", "true");
    auto process = pickFor("Super Resolution");
    ASSERT_TRUE(process);

    // Without its model the processor fails.
    auto empty = home.temporary() / "empty-bundle";
    fs::create_directories(empty);
    foundation::Bundle::main().setResourceDirectory(empty);
    screen().tapLabelled("Start");
    ASSERT_TRUE(waitFor([&] { return std::dynamic_pointer_cast<ui::AlertController>(presented()) != nullptr; }, 60));
    auto alert = std::dynamic_pointer_cast<ui::AlertController>(presented());
    EXPECT_EQ(alert->alertTitle().value_or(""), "");
    EXPECT_EQ(alert->message(), "Failed to process the image");
    EXPECT_FALSE(process->processButton->isAnimating());
    EXPECT_FALSE(process->backButton->isHidden());
    screen().tapLabelled("OK");
    screen().advance(0.5);

    // With the model back, the same screen runs again on the same image.
    foundation::Bundle::main().setResourceDirectory(VELMIRA_RESOURCE_DIR);
    screen().tapLabelled("Start");
    EXPECT_TRUE(waitFor([&] { return top<VLResultViewController>() != nullptr; }, 120));
}

TEST_F(RoadWalkTest, ASaveIntoALibraryThatCannotBeWrittenShowsNoIcon) {
    auto result = std::make_shared<VLResultViewController>();
    result->beforeImage = photo(8, 6);
    result->afterImage = result->_finalImage = photo(16, 12);
    // The library's folder is a file, so nothing can be created in it.
    fs::create_directories(home.pictures());
    std::ofstream(home.pictures() / "Velmira") << "not a folder";
    result->saveFinalImage();
    photos::PhotoLibrary::shared().callbackQueue().sync([] {});
    runPending();
    advance(2);
    EXPECT_FALSE(ProgressHUD::shared().viewAnimatedIcon() && ProgressHUD::shared().viewAnimatedIcon()->superview());
    EXPECT_EQ(foundation::UserDefaults::standard().integerForKey("saveDisplayCount"), 0);
}
