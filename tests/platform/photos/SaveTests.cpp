// Saving to the library: new files only (never a replaced one), JPEG or PNG by transparency,
// movies copied, completions off the main thread, and failures that leave nothing behind.
#include "LibraryTest.h"

#include "platform/graphics/BitmapContext.h"
#include "platform/photos/AssetCreationRequest.h"
#include "platform/photos/PhotoLibrary.h"

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <future>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

using photos::AssetCreationRequest;
using photos::LibraryError;

struct Outcome {
    bool success = false;
    std::optional<LibraryError> error;
    bool onMainThread = true;
};

class SaveTest : public testsupport::LibraryTest {
protected:
    photos::PhotoLibrary& library = photos::PhotoLibrary::shared();

    Outcome perform(std::function<void()> changes) {
        std::promise<Outcome> promise;
        auto mainThread = std::this_thread::get_id();
        library.performChanges(std::move(changes), [&](bool success, std::optional<LibraryError> error) {
            promise.set_value({success, std::move(error), std::this_thread::get_id() == mainThread});
        });
        return promise.get_future().get();
    }
    Outcome saveImage(std::shared_ptr<ui::Image> image) {
        return perform([image] { AssetCreationRequest::creationRequestForAsset(image); });
    }
    // Every entry of the saved folder, hidden ones included.
    std::vector<std::string> savedEntries() const {
        std::vector<std::string> names;
        std::error_code error;
        for (auto& entry : std::filesystem::directory_iterator(library.savedAssetsFolder(), error))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
};

// A 4 x 3 image, opaque red, or with one transparent pixel.
std::shared_ptr<ui::Image> smallImage(bool transparentPixel) {
    auto context = gfx::BitmapContext::make(nullptr, 4, 3, 8, 0, gfx::ColorSpace::deviceRGB,
                                            gfx::AlphaInfo::premultipliedFirst, gfx::ByteOrder::little32);
    uint8_t* pixels = static_cast<uint8_t*>(context->data());
    for (int i = 0; i < 12; ++i) {
        uint8_t* p = pixels + (i / 4) * context->bytesPerRow() + (i % 4) * 4;
        p[0] = 0, p[1] = 0, p[2] = 255, p[3] = 255;
    }
    if (transparentPixel)
        std::fill(pixels, pixels + 4, uint8_t(0));
    return ui::Image::make(context->makeImage());
}

TEST_F(SaveTest, EachSaveIsANewFileEvenWithinOneSecondAndNeverReplacesOne) {
    auto first = saveImage(smallImage(false));
    auto second = saveImage(smallImage(false));
    ASSERT_TRUE(first.success) << first.error->description;
    ASSERT_TRUE(second.success);
    EXPECT_FALSE(first.error);
    EXPECT_FALSE(first.onMainThread) << "the completion comes on a background queue";
    auto names = savedEntries();
    ASSERT_EQ(names.size(), 2u) << "two saves, two files, no temporary left";
    for (auto& name : names) {
        EXPECT_EQ(std::filesystem::path(name).extension(), ".jpg");
        auto saved = ui::Image::decodeFile(library.savedAssetsFolder() / name);
        EXPECT_EQ(saved->size(), (gfx::Size{4, 3}));
    }

    // A file already holding the next names is left as it was.
    for (auto& name : names)
        std::filesystem::remove(library.savedAssetsFolder() / name);
    auto third = saveImage(smallImage(false));
    ASSERT_TRUE(third.success);
    auto taken = library.savedAssetsFolder() / savedEntries()[0];
    std::ofstream(taken) << "the user's own file"; // under the name a save in this second would take
    ASSERT_TRUE(saveImage(smallImage(false)).success);
    std::ifstream kept(taken);
    std::string contents;
    std::getline(kept, contents);
    EXPECT_EQ(contents, "the user's own file");
}

TEST_F(SaveTest, TransparentImagesArePNGAndMoviesAreCopied) {
    ASSERT_TRUE(saveImage(smallImage(true)).success);
    auto movie = home.path() / "clip.MOV";
    std::ofstream(movie) << "movie bytes";
    auto outcome = perform([&] {
        AssetCreationRequest::forAsset()->addResource(photos::AssetResourceType::video,
                                                      foundation::URL::fileURL(movie));
    });
    ASSERT_TRUE(outcome.success);
    auto names = savedEntries();
    ASSERT_EQ(names.size(), 2u);
    // The two saves may fall into different seconds, so the names' order is not fixed.
    if (std::filesystem::path(names[0]).extension() == ".png")
        std::swap(names[0], names[1]);
    EXPECT_EQ(std::filesystem::path(names[0]).extension(), ".mov");
    EXPECT_EQ(std::filesystem::path(names[1]).extension(), ".png");
    auto saved = ui::Image::decodeFile(library.savedAssetsFolder() / names[1]);
    EXPECT_TRUE(saved->bitmap()->layout().hasAlpha());
    EXPECT_TRUE(std::filesystem::exists(movie)) << "the source stays";
}

TEST_F(SaveTest, AFailedSaveSaysWhyAndLeavesNoFile) {
    // The folder's name taken by a file: nothing can be written there.
    std::filesystem::create_directories(library.folder());
    std::ofstream(library.savedAssetsFolder()) << "not a folder";
    auto blocked = saveImage(smallImage(false));
    EXPECT_FALSE(blocked.success);
    ASSERT_TRUE(blocked.error);
    EXPECT_NE(blocked.error->description.find(library.savedAssetsFolder().string()), std::string::npos)
        << blocked.error->description;
    std::filesystem::remove(library.savedAssetsFolder());

    // A disk that fills up during the write: stands in as a file-size limit of 100 bytes.
    auto previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    rlimit tight = saved;
    tight.rlim_cur = 100;
    setrlimit(RLIMIT_FSIZE, &tight);
    auto full = saveImage(smallImage(false));
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);
    EXPECT_FALSE(full.success);
    ASSERT_TRUE(full.error);
    EXPECT_EQ(full.error->code, LibraryError::Code::outOfSpace) << full.error->description;
    EXPECT_EQ(savedEntries(), std::vector<std::string>{}) << "no partial or temporary file";

    // All or nothing: a photo and an unreadable movie in one change save neither.
    auto mixed = perform([&] {
        AssetCreationRequest::creationRequestForAsset(smallImage(false));
        AssetCreationRequest::forAsset()->addResource(photos::AssetResourceType::video,
                                                      foundation::URL::fileURL(home.path() / "missing.mov", false));
    });
    EXPECT_FALSE(mixed.success);
    EXPECT_EQ(mixed.error->code, LibraryError::Code::invalidResource);
    EXPECT_EQ(savedEntries(), std::vector<std::string>{});
}

// A movie whose source is no regular file is refused at once: a named pipe is not waited on.
TEST_F(SaveTest, AMovieWhoseSourceIsNoRegularFileIsRefusedAtOnce) {
    const auto pipe = home.path() / "clip.mov";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const auto folder = home.path() / "folder.mov";
    std::filesystem::create_directories(folder);
    for (const auto& source : {pipe, folder}) {
        SCOPED_TRACE(source);
        std::promise<Outcome> promise;
        library.performChanges(
            [&] {
                AssetCreationRequest::forAsset()->addResource(photos::AssetResourceType::video,
                                                              foundation::URL::fileURL(source));
            },
            [&](bool success, std::optional<LibraryError> error) {
                promise.set_value({success, std::move(error)});
            });
        auto answer = promise.get_future();
        if (answer.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
            // Waiting on the pipe: give it a writer, so the library's queue is freed again.
            ::close(::open(pipe.c_str(), O_WRONLY | O_NONBLOCK));
            FAIL() << "the save waited on the pipe";
        }
        auto outcome = answer.get();
        EXPECT_FALSE(outcome.success);
        ASSERT_TRUE(outcome.error);
        EXPECT_EQ(outcome.error->code, LibraryError::Code::invalidResource) << outcome.error->description;
    }
    EXPECT_EQ(savedEntries(), std::vector<std::string>{});
}

// Temporary files that a save killed before its rename left are removed at the next save; only
// those: a hidden file of the user's, one a save is writing now (held by its writer, or written
// just now), and a link are left.
TEST_F(SaveTest, TemporaryFilesOfAKilledSaveAreRemovedAtTheNextSave) {
    const auto folder = library.savedAssetsFolder();
    std::filesystem::create_directories(folder);
    const auto hourAgo = std::filesystem::file_time_type::clock::now() - std::chrono::hours(1);
    auto make = [&](const std::string& name, bool old) {
        std::ofstream(folder / name) << "partial bytes";
        if (old)
            std::filesystem::last_write_time(folder / name, hourAgo);
    };
    make(".2026-12-17 04.31.07.a1B2c3", true);  // left by a killed save
    make(".2026-12-17 04.31.08.d4E5f6", false); // being written now
    make(".2026-12-17 04.31.09.g7H8i9", true);  // being written, its writer holding it
    make(".holiday.abc123", true);              // the user's own
    make(".2026-12-17 04.31.10.jpg", true);     // the user's own
    std::filesystem::create_symlink(home.path() / "elsewhere", folder / ".2026-12-17 04.31.11.k1L2m3");
    const int writer = ::open((folder / ".2026-12-17 04.31.09.g7H8i9").c_str(), O_RDONLY);
    ASSERT_EQ(::flock(writer, LOCK_EX), 0);

    ASSERT_TRUE(saveImage(smallImage(false)).success);
    ::close(writer);
    auto names = savedEntries();
    ASSERT_EQ(names.size(), 6u);
    const std::vector<std::string> kept(names.begin(), names.begin() + 5);
    EXPECT_EQ(kept,
              (std::vector<std::string>{".2026-12-17 04.31.08.d4E5f6", ".2026-12-17 04.31.09.g7H8i9",
                                        ".2026-12-17 04.31.10.jpg", ".2026-12-17 04.31.11.k1L2m3", ".holiday.abc123"}));
    EXPECT_EQ(std::filesystem::path(names[5]).extension(), ".jpg");
}

TEST_F(SaveTest, RequestsOutsideAChangeBlockAreRefused) {
    EXPECT_THROW(AssetCreationRequest::creationRequestForAsset(smallImage(false)), std::logic_error);
    EXPECT_THROW(AssetCreationRequest::forAsset(), std::logic_error);
    auto outcome = perform([] { throw std::runtime_error("changed my mind"); });
    EXPECT_FALSE(outcome.success);
    EXPECT_EQ(outcome.error->description, "changed my mind");
}

} // namespace
