// The photo picker's routes: the access table (each status and each answer, the alert's texts and
// actions, Open Settings), cancel calling nothing, a picked sideways photo delivered upright on
// the main thread beside the one call without image or URL, the temporary-folder clean-up, and
// the camera and movie route.
#include "support/PhotoFiles.h"
#include "support/ScreenTest.h"
#include "support/Screenshot.h"

#include "platform/foundation/Console.h"
#include "platform/foundation/DeviceProfile.h"
#include "platform/foundation/FileManager.h"
#include "platform/photos/PhotoLibrary.h"
#include "platform/ui/controllers/AlertController.h"
#include "platform/ui/controllers/PresentationController.h"
#include "screens/VLPhotoPicker.h"

#include <fstream>
#include <thread>

namespace {

namespace fs = std::filesystem;
using photos::AccessLevel;
using photos::AuthorizationStatus;
using velmira::VLPhotoPicker;

// One invocation of the picker's completion, kept so a test can check afterwards how often it ran
// and with what. Image and URL can both be absent, which is itself an expected result for a picked
// photo.
struct Call {
    std::shared_ptr<ui::Image> image;
    std::optional<foundation::URL> url;
    bool onMainThread;
};

// The library and the device profile are shared by the whole process, while menu, picker and
// recorded calls are new for each test. A typical test sets a status, sends a request, taps
// something on the screen, settles, and then looks at what is presented and at `calls`.
class VLPhotoPickerTest : public testsupport::ScreenTest {
protected:
    VLPhotoPickerTest() : savedProfile(foundation::DeviceProfile::current()) {
        // The changes go into a copy, so `savedProfile` still holds the earlier state for the
        // destructor to put back. Clearing the restriction gives each test the same starting
        // point.
        auto profile = savedProfile;
        profile.photoLibraryFolder = home.pictures();
        profile.photoAccessRestricted = false;
        foundation::DeviceProfile::setCurrent(profile);
        screen().show(menu);
    }
    ~VLPhotoPickerTest() override { foundation::DeviceProfile::setCurrent(savedProfile); }

    // A restriction lives in the device profile, the other statuses in the library. For
    // `restricted` the library is therefore set back to `notDetermined`, leaving the profile flag
    // as the sole source of the answer; for any other status the flag is cleared, so an earlier
    // restricted case does not carry over.
    void setStatus(AuthorizationStatus status) {
        auto profile = foundation::DeviceProfile::current();
        profile.photoAccessRestricted = status == AuthorizationStatus::restricted;
        foundation::DeviceProfile::setCurrent(profile);
        library.setAuthorizationStatus(AccessLevel::readWrite, status == AuthorizationStatus::restricted
                                                                   ? AuthorizationStatus::notDetermined
                                                                   : status);
    }
    // Goes through the library route, choice 0, and settles before returning. Results are appended
    // to `calls` without clearing it, so a test with several requests checks the running total.
    void request() {
        auto mainThread = std::this_thread::get_id();
        picker->present(
            menu, 0, [this, mainThread](std::shared_ptr<ui::Image> image, std::optional<foundation::URL> url) {
                // The thread is compared inside the completion, at the moment of delivery, with
                // the one that made the request.
                calls.push_back({std::move(image), std::move(url), std::this_thread::get_id() == mainThread});
            });
        settle();
    }
    // Lets the screens settle and the answers from the library's queue arrive: the queue is
    // drained (so what it hands to the main queue is there), then the main queue runs.
    void settle() {
        // One step can lead to another: an answer from the library reaches the main queue, which
        // may start a transition or ask for more. Repeating the round lets such a chain play out,
        // where a single pass could stop halfway.
        for (int round = 0; round < 3; ++round) {
            screen().advance(ui::PresentationController::transitionDuration);
            library.callbackQueue().sync([] {});
            screen().settle();
        }
        // Finishes a transition that the last round's main queue work may have started.
        screen().advance(ui::PresentationController::transitionDuration);
    }
    std::shared_ptr<ui::ViewController> presented() { return menu->presentedViewController(); }
    // Null both when nothing is presented and when something other than an alert is, so a single
    // check covers the two.
    std::shared_ptr<ui::AlertController> alert() { return std::dynamic_pointer_cast<ui::AlertController>(presented()); }
    // The first test matters: with nothing presented and no picker controller made yet, comparing
    // two null pointers would report the picker as shown.
    bool pickerShown() { return presented() && presented() == picker->phPickerController(); }
    void dismissAll() {
        if (presented())
            menu->dismiss(false);
        screen().settle();
    }

    foundation::DeviceProfile savedProfile;
    photos::PhotoLibrary& library = photos::PhotoLibrary::shared();
    std::shared_ptr<ui::ViewController> menu = ui::ViewController::make();
    std::shared_ptr<VLPhotoPicker> picker = VLPhotoPicker::make();
    std::vector<Call> calls;
};

TEST_F(VLPhotoPickerTest, EachDecidedStatusOpensThePickerOrShowsTheAlertThatLeadsToTheSettings) {
    struct Case {
        AuthorizationStatus status;
        bool opens;
    } cases[] = {{AuthorizationStatus::authorized, true},
                 {AuthorizationStatus::limited, true},
                 {AuthorizationStatus::denied, false},
                 {AuthorizationStatus::restricted, false}};
    // All four cases share one menu and one picker, so each must leave the menu with nothing
    // presented before the next begins.
    for (auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.status));
        setStatus(c.status);
        request();
        EXPECT_EQ(pickerShown(), c.opens);
        if (!c.opens) {
            // Held for the whole block, so the title, message and actions are read from the same
            // alert.
            auto shown = alert();
            ASSERT_TRUE(shown);
            EXPECT_EQ(shown->alertTitle(), "Allow access to your photos");
            EXPECT_EQ(shown->message(), "You didn't give access to Photos, Would you like to access now?");
            ASSERT_EQ(shown->actions().size(), 2u);
            EXPECT_EQ(shown->actions()[0]->title(), "Not Now");
            EXPECT_EQ(shown->actions()[0]->style(), ui::AlertAction::Style::cancel);
            EXPECT_EQ(shown->actions()[1]->title(), "Open Settings");
            EXPECT_EQ(shown->actions()[1]->style(), ui::AlertAction::Style::defaultStyle);
            if (c.status == AuthorizationStatus::denied)
                testsupport::screenshot(screen().window(), "photo-access-alert");
        }
        dismissAll();
        // Opening the picker or showing the alert is not yet a result: the completion stays silent
        // until something is picked.
        EXPECT_TRUE(calls.empty());
    }

    // "Not Now" only closes; "Open Settings" opens the application's page of the settings.
    setStatus(AuthorizationStatus::denied);
    request();
    screen().tapLabelled("Not Now");
    settle();
    EXPECT_FALSE(presented());
    // Still empty here, so the single URL counted further down must come from "Open Settings".
    EXPECT_TRUE(ui::Application::shared().openedURLs().empty());
    request();
    screen().tapLabelled("Open Settings");
    settle();
    ASSERT_EQ(ui::Application::shared().openedURLs().size(), 1u);
    EXPECT_EQ(ui::Application::shared().openedURLs()[0].absoluteString(), ui::Application::openSettingsURLString);
    EXPECT_FALSE(pickerShown());
}

TEST_F(VLPhotoPickerTest, AnUndecidedStatusAsksAndOpensOnlyForAnAnswerThatGrantsAccess) {
    struct Case {
        const char* answer;
        bool opens;
    } cases[] = {{"Allow Full Access", true}, {"Limit Access", true}, {"Don't Allow", false}};
    // Order matters: the refusal comes last because the request after the loop relies on the
    // status it leaves behind.
    for (auto& c : cases) {
        SCOPED_TRACE(c.answer);
        // An answer settles the status, so it is made undecided again each time; otherwise the
        // second case would get no prompt.
        setStatus(AuthorizationStatus::notDetermined);
        request();
        ASSERT_TRUE(alert());
        // The count tells the two alerts apart: the prompt has three actions, the picker's own
        // alert two.
        EXPECT_EQ(alert()->actions().size(), 3u) << "the access prompt, not the picker's alert";
        if (c.opens && std::string(c.answer) == "Allow Full Access")
            testsupport::screenshot(screen().window(), "photo-access-prompt");
        screen().tapLabelled(c.answer);
        settle();
        EXPECT_EQ(pickerShown(), c.opens);
        EXPECT_FALSE(alert()) << "a refusal shows nothing now";
        dismissAll();
    }
    // After the refusal, the next request shows the alert.
    request();
    ASSERT_TRUE(alert());
    EXPECT_EQ(alert()->alertTitle(), "Allow access to your photos");
    EXPECT_TRUE(calls.empty());
}

TEST_F(VLPhotoPickerTest, CancellingThePickerCallsNothing) {
    setStatus(AuthorizationStatus::authorized);
    request();
    ASSERT_TRUE(pickerShown());
    request(); // a second tap on the menu while the picker is up changes nothing
    ASSERT_TRUE(pickerShown());
    screen().tapLabelled("Cancel");
    settle();
    EXPECT_FALSE(presented());
    EXPECT_TRUE(calls.empty());
}

TEST_F(VLPhotoPickerTest, APickedSidewaysPhotoArrivesUprightOnTheMainThreadBesideOneCallWithNothing) {
    testsupport::writePhoto(home.pictures() / "sideways.jpg", 60, 40, 6); // shown turned a quarter clockwise
    setStatus(AuthorizationStatus::authorized);
    request();
    ASSERT_TRUE(pickerShown());
    screen().tapLabelled("sideways.jpg");
    // The two calls arrive asynchronously, so the test waits for both. The settling that follows
    // gives a surplus third call time to show up before the count is checked again.
    ASSERT_TRUE(runUntil([&] { return calls.size() == 2; }));
    settle();
    EXPECT_EQ(calls.size(), 2u) << "one call with the image, one with neither";
    EXPECT_FALSE(presented()) << "the picker was dismissed";
    int withImage = 0;
    // The loop accepts the two calls in either order and counts those that carry an image.
    for (auto& call : calls) {
        EXPECT_TRUE(call.onMainThread);
        EXPECT_FALSE(call.url);
        if (!call.image)
            continue;
        ++withImage;
        EXPECT_EQ(call.image->orientation(), ui::Image::Orientation::up);
        // Stored as 60 x 40, so the quarter turn swaps the sides.
        EXPECT_EQ(call.image->size(), (gfx::Size{40, 60}));
        // Upright: the white quarter of the stored top-left now reads at the top right.
        auto bitmap = call.image->bitmap();
        auto at = [&](int x, int y) {
            return bitmap->row(y)[x * 4 + bitmap->layout().blueIndex()];
        }; // blue is high only in the white quarter
        // With a stored height of 40, the clockwise turn moves stored (x, y) to (39 - y, x). So
        // (35, 5) comes from stored (5, 4), inside the white top-left quarter, and (5, 55) from
        // stored (55, 34), in the opposite corner.
        EXPECT_GT(at(35, 5), 200);
        EXPECT_LT(at(5, 55), 200);
    }
    EXPECT_EQ(withImage, 1);
}

TEST_F(VLPhotoPickerTest, TheCleanUpRemovesEarlierMoviesButKeepsTheProcessedOne) {
    auto& fileManager = foundation::FileManager::defaultManager();
    fs::path temporary = fileManager.temporaryDirectory();
    // Each temporary stream closes at the end of its statement, so the files are complete on disk
    // before the picker looks at the folder. One of them already has the name the copy will take.
    for (const char* name : {"video-imported.mov", "video-processed.mov", "other.mp4", "still.png", "notes.txt"})
        std::ofstream(temporary / name) << "old";
    auto source = home.path() / "clip.mov";
    std::ofstream(source) << "new movie";

    auto copy = picker->copyToTemporaryFolder(foundation::URL::fileURL(source, false));
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->filePath(), temporary / "video-imported.mov");
    std::ifstream copied(copy->filePath());
    std::string contents;
    std::getline(copied, contents);
    // The file at this path held "old" before, so the new text shows that it was replaced and not
    // merely left in place.
    EXPECT_EQ(contents, "new movie");
    EXPECT_TRUE(fs::exists(temporary / "video-processed.mov"));
    EXPECT_FALSE(fs::exists(temporary / "other.mp4"));
    EXPECT_TRUE(fs::exists(temporary / "still.png"));
    EXPECT_TRUE(fs::exists(temporary / "notes.txt"));

    // No source and a source that does not exist both give an empty result.
    EXPECT_FALSE(picker->copyToTemporaryFolder(std::nullopt));
    EXPECT_FALSE(picker->copyToTemporaryFolder(foundation::URL::fileURL(home.path() / "missing.mov", false)));
}

// Records images alone and leaves movies unhandled, which lets the test see that a movie does not
// fall back to the completion while a delegate is set.
class Receiver : public velmira::VLPhotoPickerDelegate {
public:
    void photoPickerDidSelectImageWithImage(const std::shared_ptr<ui::Image>& image) override {
        images.push_back(image);
    }
    std::vector<std::shared_ptr<ui::Image>> images;
};

TEST_F(VLPhotoPickerTest, TheCameraRouteEndsAtItsAvailabilityAndTheImagePickerDeliversAsItIs) {
    // Nothing is presented, yet the picker keeps this completion, and the delegate methods called
    // directly below deliver to it. The thread is not examined on this route, hence the fixed
    // `true`.
    picker->present(menu, 1, [&](auto image, auto url) { calls.push_back({image, url, true}); });
    settle();
    EXPECT_FALSE(presented()) << "no camera on this desktop";

    using Key = photos::ImagePickerControllerDelegate::InfoKey;
    auto sideways = ui::Image::make(testsupport::markedBitmap(6, 4), 1, ui::Image::Orientation::right);
    auto imagePicker = picker->imagePickerController();
    picker->imagePickerControllerDidFinishPickingMediaWithInfo(
        *imagePicker, {{Key::mediaType, std::string("public.image")}, {Key::originalImage, sideways}});
    auto movie = foundation::URL::fileURL(home.path() / "clip.mov", false);
    picker->imagePickerControllerDidFinishPickingMediaWithInfo(
        *imagePicker, {{Key::mediaType, std::string("public.movie")}, {Key::mediaURL, movie}});
    // An image type without an image is dropped: the count below stays at two, one for the picture
    // and one for the movie.
    picker->imagePickerControllerDidFinishPickingMediaWithInfo(*imagePicker,
                                                               {{Key::mediaType, std::string("public.image")}});
    ASSERT_EQ(calls.size(), 2u);
    // Compares pointers, so the very same image object must come through, not just an equal
    // picture.
    EXPECT_EQ(calls[0].image, sideways) << "not turned upright on this route";
    EXPECT_EQ(calls[1].url, movie);

    // A delegate takes the results instead of the completion; a new request clears it.
    auto receiver = std::make_shared<Receiver>();
    picker->delegate = receiver;
    picker->imagePickerControllerDidFinishPickingMediaWithInfo(
        *imagePicker, {{Key::mediaType, std::string("public.image")}, {Key::originalImage, sideways}});
    picker->imagePickerControllerDidFinishPickingMediaWithInfo(
        *imagePicker, {{Key::mediaType, std::string("public.movie")}, {Key::mediaURL, movie}});
    EXPECT_EQ(receiver->images.size(), 1u);
    EXPECT_EQ(calls.size(), 2u);
    picker->present(menu, 1, {});
    // `receiver` is still alive here, so an expired delegate means the new request reset the
    // reference, not that the object went away.
    EXPECT_TRUE(picker->delegate.expired());
}

} // namespace
