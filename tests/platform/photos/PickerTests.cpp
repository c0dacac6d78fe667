// The library's photo list, the picker's grid with thumbnails arriving from background threads,
// choosing and cancelling, and the chosen item's loads.
#include "LibraryTest.h"
#include "support/PhotoFiles.h"
#include "support/Screenshot.h"

#include "platform/foundation/Console.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/MainQueue.h"
#include "platform/photos/PhotoListing.h"
#include "platform/photos/PickerViewController.h"
#include "platform/photos/Thumbnails.h"
#include "platform/ui/controllers/PresentationController.h"

#include <atomic>
#include <fstream>
#include <future>
#include <thread>

namespace {

namespace fs = std::filesystem;

// Gives each file a modification time N minutes after a fixed start, so the order is known.
void setAge(const fs::path& path, int minutes) {
    // The clock's own starting point does not matter, since only differences are compared. A
    // larger number means a newer file: 9 sorts ahead of 5.
    fs::last_write_time(path, fs::file_time_type(std::chrono::hours(24 * 365 * 50)) + std::chrono::minutes(minutes));
}

TEST(PhotoListing, PhotosOfTheFolderAndItsSubfoldersNewestFirstWithoutHiddenOrOtherFiles) {
    testsupport::TemporaryHome home;
    auto root = home.pictures();
    // The entries that must be left out have the latest times, 20 to 60, so one that slipped
    // through would head the list. The name new.PNG covers both a subfolder and an extension in
    // capitals.
    struct Entry {
        const char* name;
        int minutes;
    } entries[] = {{"old.jpg", 1},    {"trip/new.PNG", 9}, {"mid.webp", 5},
                   {"b.jpeg", 5},     {".hidden.jpg", 20}, {".cache/inside.jpg", 30},
                   {"notes.txt", 40}, {"clip.mov", 50},    {"noext", 60}};
    for (auto& entry : entries) {
        fs::create_directories((root / entry.name).parent_path());
        std::ofstream(root / entry.name) << "x";
        // Set after the stream has closed, because writing would move the time again.
        setAge(root / entry.name, entry.minutes);
    }
    // The link points back at its own parent, so following it would list the same photos again
    // under loop/, level after level.
    fs::create_directory_symlink(root, root / "loop");
    std::vector<std::string> names;
    for (auto& photo : photos::listPhotos(root))
        names.push_back(fs::relative(photo.path, root).string());
    EXPECT_EQ(names, (std::vector<std::string>{"trip/new.PNG", "b.jpeg", "mid.webp", "old.jpg"}))
        << "ties broken by path; hidden entries, other kinds and folder links left out";
    // A folder that does not exist gives an empty list, not an exception.
    EXPECT_TRUE(photos::listPhotos(root / "missing").empty());
}

// A thumbnail cache that cannot be written costs only time: every thumbnail still comes, made
// afresh, and the console says so once.
TEST(Thumbnails, AnUnwritableCacheStillGivesEveryThumbnailAndSaysSoOnce) {
    testsupport::TemporaryHome home;
    const auto cacheHome = home.path() / ".cache";
    // Clears the way for a plain file of that name. Creating folders beneath a file fails even for
    // a superuser, whom permission bits would not stop.
    fs::remove_all(cacheHome);
    std::ofstream(cacheHome) << "a file where the cache folder would go";
    for (const char* name : {"a.jpg", "b.jpg"})
        testsupport::writePhoto(home.pictures() / name, 60, 40);
    foundation::Console::Capture console;
    // Two photos in two passes make four requests, yet one console line is expected. The second
    // pass asks for the same photos again, which a working cache would have kept.
    for (int pass = 0; pass < 2; ++pass)
        for (const auto& photo : photos::listPhotos(home.pictures())) {
            const auto thumbnail = photos::Thumbnails::make(photo, 20);
            ASSERT_TRUE(thumbnail && thumbnail->bitmap());
            // The size asked for bounds the shorter side: 60 x 40 comes down to a height of 20.
            // Bounding the longer side would give about 13.
            EXPECT_EQ(thumbnail->bitmap()->height(), 20);
        }
    ASSERT_EQ(console.lines().size(), 1u) << console.text();
    // Searching backwards from position 0 can match only at the very start, so the result is 0 for
    // this prefix and npos otherwise. The cause in the brackets is not compared.
    EXPECT_EQ(console.lines()[0].rfind(
                  "Could not keep thumbnails in " + photos::Thumbnails::cacheFolder().string() + " (", 0),
              0u)
        << console.text();
    EXPECT_NE(console.text().find("); they are made afresh each time"), std::string::npos) << console.text();
}

// Keeps one entry for each answer, so the outer size counts the calls and an empty inner list is a
// cancel.
class Recorder : public photos::PickerViewControllerDelegate {
public:
    void pickerDidFinishPicking(photos::PickerViewController& picker,
                                std::vector<photos::PickerResult> results) override {
        calls.push_back(std::move(results));
        // The animated dismissal starts here, so the picker stays on screen until a test advances
        // the transition.
        picker.dismiss(true);
    }
    std::vector<std::vector<photos::PickerResult>> calls;
};

class PickerTest : public testsupport::LibraryTest {
protected:
    // Photo i is i minutes old on the test's scale, so the highest number is the newest and comes
    // first: with 50 photos, index 0 is photo49. Photos a test wrote beforehand are listed too.
    std::shared_ptr<photos::PickerViewController> openPicker(int photoCount, int width = 60, int height = 40) {
        for (int i = 0; i < photoCount; ++i) {
            auto path = home.pictures() / ("photo" + std::to_string(i) + ".jpg");
            testsupport::writePhoto(path, width, height);
            setAge(path, i);
        }
        screen().show(ui::ViewController::make());
        auto picker = photos::PickerViewController::make();
        picker->setDelegate(recorder);
        screen().rootViewController()->present(picker, true);
        screen().advance(ui::PresentationController::transitionDuration);
        return picker;
    }
    // Suits only photos that can all be decoded. One that cannot never gains a thumbnail, so the
    // two counts would never meet.
    bool waitForThumbnails(photos::PickerViewController& picker) {
        return runUntil([&] {
            screen().settle();
            return picker.visibleThumbnailCount() == picker.visibleIndexes().size();
        });
    }
    // Held by the fixture, so the recorded calls can still be read once the picker has gone.
    std::shared_ptr<Recorder> recorder = std::make_shared<Recorder>();
};

TEST_F(PickerTest, TheGridShowsTheNewestPhotosFirstAndFillsInTheirThumbnails) {
    auto picker = openPicker(50);
    ASSERT_EQ(picker->photos().size(), 50u);
    EXPECT_EQ(picker->photos().front().path.filename(), "photo49.jpg");
    auto visible = picker->visibleIndexes();
    ASSERT_FALSE(visible.empty());
    EXPECT_LT(visible.size(), 50u) << "only the cells on screen exist";
    EXPECT_EQ(visible.front(), 0u);
    ASSERT_TRUE(waitForThumbnails(*picker));
    testsupport::screenshot(screen().window(), "photo-picker");

    // Thumbnails are kept under the cache home; none is larger than a cell's pixels.
    size_t cached = 0;
    for (auto& entry : fs::directory_iterator(photos::Thumbnails::cacheFolder())) {
        ++cached;
        auto thumbnail = ui::Image::decodeFile(entry.path());
        // The photos are 60 x 40, so a shorter side above 40 would mean an enlarged thumbnail.
        EXPECT_LE(std::min(thumbnail->size().width, thumbnail->size().height), 40);
    }
    // The cache starts empty in this test's home and nothing has scrolled yet, so a higher count
    // would mean thumbnails made for cells off screen.
    EXPECT_EQ(cached, visible.size());

    // Scrolling to the end brings the last photos' cells.
    auto grid = picker->gridView();
    // The furthest offset is the content's height less the visible height: content of 1000 in a
    // view of 800 scrolls to 200, with the last row at the bottom edge.
    grid->setContentOffset({0, grid->contentSize().height - grid->bounds().height()});
    screen().settle();
    EXPECT_EQ(picker->visibleIndexes().back(), 49u);
    EXPECT_FALSE(picker->cellForIndex(0));
}

TEST_F(PickerTest, ChoosingGivesOneResultWhoseProviderLoadsTheFullPhotoAndNoMovie) {
    auto picker = openPicker(3);
    testsupport::writePhoto(home.pictures() / "sideways.jpg", 80, 40, 6);
    // Later than photo0 to photo2, at 0 to 2 minutes, so the turned photo becomes index 0, the
    // cell tapped below.
    setAge(home.pictures() / "sideways.jpg", 100);
    // The file was added after the picker had opened, so the list has to be read again and the
    // grid settled before its cell exists.
    picker->reloadPhotos();
    screen().settle();
    screen().tap(*picker->cellForIndex(0));
    ASSERT_EQ(recorder->calls.size(), 1u);
    ASSERT_EQ(recorder->calls[0].size(), 1u);
    auto provider = recorder->calls[0][0].itemProvider;
    ASSERT_TRUE(provider);
    EXPECT_TRUE(provider->canLoadImage());

    // The test thread blocks on the future without running the main loop. A completion sent to the
    // main queue would therefore never arrive, and the wait would not end.
    std::promise<std::pair<std::shared_ptr<ui::Image>, bool>> image;
    auto mainThread = std::this_thread::get_id();
    provider->loadImage([&](std::shared_ptr<ui::Image> loaded, std::optional<photos::LibraryError>) {
        image.set_value({loaded, std::this_thread::get_id() == mainThread});
    });
    auto [loaded, onMain] = image.get_future().get();
    ASSERT_TRUE(loaded);
    EXPECT_FALSE(onMain);
    EXPECT_EQ(loaded->orientation(), ui::Image::Orientation::right) << "the orientation is kept, not applied";
    EXPECT_EQ(loaded->bitmap()->width(), 80);
    // The stored pixels stay 80 x 40, while the size is given as seen after the quarter turn, so
    // the sides swap.
    EXPECT_EQ(loaded->size(), (gfx::Size{40, 80}));

    std::promise<std::optional<photos::LibraryError>> movie;
    provider->loadFileRepresentation(
        foundation::TypeIdentifier::movie(),
        [&](std::optional<foundation::URL> url, std::optional<photos::LibraryError> error) {
            // Checked before the promise is set, since setting it releases the test thread.
            EXPECT_FALSE(url);
            movie.set_value(error);
        });
    auto error = movie.get_future().get();
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code, photos::LibraryError::Code::noRepresentation);

    // A second tap while the picker goes away answers nothing more.
    screen().tap(screen().centre(*picker->view()));
    EXPECT_EQ(recorder->calls.size(), 1u);
    // No transition time has passed since the choice, so the second tap fell while the picker was
    // still going away. This lets the dismissal finish.
    screen().advance(ui::PresentationController::transitionDuration);
    EXPECT_FALSE(screen().rootViewController()->presentedViewController());
}

TEST_F(PickerTest, CancelAnswersWithNoResultsAndAnEmptyLibrarySaysWhereToPutPhotos) {
    auto picker = openPicker(0);
    EXPECT_TRUE(
        screen().view(std::string("No Photos\nPhotos you put in ") + home.pictures().string() + " appear here."));
    // Cancelling still calls the delegate, once and with an empty list, and the recorder's
    // dismissal closes the picker as after a choice.
    screen().tapLabelled("Cancel");
    ASSERT_EQ(recorder->calls.size(), 1u);
    EXPECT_TRUE(recorder->calls[0].empty());
    screen().advance(ui::PresentationController::transitionDuration);
    EXPECT_FALSE(screen().rootViewController()->presentedViewController());
}

TEST_F(PickerTest, InJapaneseAndTheDarkAppearanceTheBarSpeaksJapaneseOnADarkBackground) {
    // Appearance and language are both set before the picker is made, so it is built with them
    // from the start.
    auto profile = foundation::DeviceProfile::current();
    profile.appearance = foundation::Appearance::dark;
    foundation::DeviceProfile::setCurrent(profile);
    foundation::Localization::setCurrentLanguage("ja");
    auto picker = openPicker(6, 120, 90);
    // Looked up while Japanese is current, and checked only after the language has been set back.
    bool translated = screen().view("写真") && screen().view("キャンセル");
    ASSERT_TRUE(runUntil([&] {
        screen().settle();
        return picker->visibleThumbnailCount() == 6;
    }));
    testsupport::screenshot(screen().window(), "photo-picker-ja-dark");
    // Set back by hand, as the destructor of LibraryTest restores the device profile only.
    foundation::Localization::setCurrentLanguage("en");
    EXPECT_TRUE(translated);
    EXPECT_EQ(picker->view()->backgroundColor(), gfx::Color::systemBackground());
    // The line above compares the background with a colour looked up the same way, so it would
    // hold in the light appearance too. This one shows that the colour is not the light white.
    EXPECT_NE(gfx::Color::systemBackground(), gfx::Color::white());
}

TEST_F(PickerTest, AnUnreadablePhotoKeepsItsGreyTileAndTheOthersStillArrive) {
    std::ofstream(home.pictures() / "broken.jpg") << "not a photo";
    setAge(home.pictures() / "broken.jpg", 100);
    auto picker = openPicker(2);
    // The list goes by name and not by content, so the broken file counts as a photo.
    ASSERT_EQ(picker->photos().size(), 3u);
    // Waits for two of the three, as waitForThumbnails would wait for the broken one as well.
    ASSERT_TRUE(runUntil([&] {
        screen().settle();
        return picker->visibleThumbnailCount() == 2;
    }));
    // The newest by its age of 100, and still in first place after its thumbnail could not be
    // made.
    EXPECT_EQ(picker->photos()[0].path.filename(), "broken.jpg");
}

} // namespace
