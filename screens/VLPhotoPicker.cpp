/*
 * Serves photo requests through one shared object that remembers only the latest caller. present()
 * stores the completion and the presenting screen, access is checked, and the system picker's
 * answer comes back through the delegate methods. The chosen item is then loaded, and
 * deliverImage() or deliverVideo() passes the result to the delegate if one is alive, otherwise to
 * the stored completion. Each system picker is created once and reused, so settings that vary by
 * request must be applied again each time. Loaded results are brought to the main queue before
 * they are delivered.
 */
#include "screens/VLPhotoPicker.h"

#include "engine/ImageConversions.h"
#include "platform/foundation/Console.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/MainQueue.h"
#include "platform/foundation/TypeIdentifier.h"
#include "platform/photos/PhotoLibrary.h"
#include "platform/ui/controllers/AlertController.h"
#include "platform/ui/application/Application.h"
#include "screens/FileManager+MediaFiles.h"

#include <future>

namespace velmira {

namespace {

using photos::AccessLevel;
using photos::AuthorizationStatus;

// Runs TASK on the main thread and waits for it: at once when already there.
void runOnMainQueueAndWait(const std::function<void()>& task) {
    // Queueing a task and waiting for it from the main thread itself would never end, because the
    // thread would be blocked on its own queue.
    if (foundation::mainQueue().isCurrent()) {
        task();
        return;
    }
    std::promise<void> done;
    // The task and the promise are captured by reference; the wait below keeps this frame in place
    // until the task has run.
    foundation::mainQueue().async([&] {
        task();
        done.set_value();
    });
    done.get_future().wait();
}

} // namespace

const std::shared_ptr<VLPhotoPicker>& VLPhotoPicker::shared() {
    static const std::shared_ptr<VLPhotoPicker> picker = make();
    return picker;
}

void VLPhotoPicker::present(const std::shared_ptr<ui::ViewController>& from, int sourceType, Completion completion) {
    // A new request replaces the completion and the presenter even when the picker is already up,
    // so the coming pick goes to the newest caller. The delegate is cleared too: one that is to
    // receive this pick must be set after present() has been called.
    completionHandler_ = std::move(completion);
    presentingViewController_ = from;
    delegate.reset();
    if (sourceType == 0) {
        // The access answer may come long after the request. Weak pointers let it end quietly if
        // the picker object or the screen has gone by then.
        auto weak = weakSelf();
        std::weak_ptr<ui::ViewController> screen = from;
        checkAuthorizationAndPresent([weak, screen](bool granted) {
            auto self = weak.lock();
            auto presenter = screen.lock();
            if (!granted || !self || !presenter)
                return;
            // A second request while the picker is up (a double tap) leaves it as it is.
            if (self->phPickerController()->presentingViewController())
                return;
            presenter->present(self->phPickerController(), true);
        });
        return;
    }
    presentImagePicker(static_cast<SourceType>(sourceType));
}

// Runs the continuation in a later turn of the main queue, even when access was granted long ago,
// so the caller sees one order of events. If access is already denied or restricted, the
// continuation is not called and the alert takes its place; it receives false only when the user
// refuses the system's question just now.
void VLPhotoPicker::checkAuthorizationAndPresent(std::function<void(bool granted)> continuation) {
    auto& library = photos::PhotoLibrary::shared();
    switch (library.authorizationStatus(AccessLevel::readWrite)) {
    case AuthorizationStatus::restricted:
    case AuthorizationStatus::denied: {
        using foundation::localized;
        auto alert = ui::AlertController::make(
            localized("Allow access to your photos"),
            localized("You didn't give access to Photos, Would you like to access now?"),
            ui::AlertController::Style::alert);
        alert->addAction(ui::AlertAction::make(localized("Not Now"), ui::AlertAction::Style::cancel));
        auto weak = weakSelf();
        alert->addAction(ui::AlertAction::make(localized("Open Settings"), ui::AlertAction::Style::defaultStyle,
                                               [weak](ui::AlertAction&) {
                                                   if (auto self = weak.lock())
                                                       self->openAppSettings();
                                               }));
        if (presentingViewController_)
            presentingViewController_->present(alert, true);
        return;
    }
    case AuthorizationStatus::authorized:
    case AuthorizationStatus::limited: foundation::mainQueue().async([continuation] { continuation(true); }); return;
    case AuthorizationStatus::notDetermined:
        library.requestAuthorization(AccessLevel::readWrite, [continuation](AuthorizationStatus answer) {
            // Limited access is what the user chose to give: the picker opens for it as well.
            bool granted = answer == AuthorizationStatus::authorized || answer == AuthorizationStatus::limited;
            foundation::mainQueue().async([continuation, granted] { continuation(granted); });
        });
        return;
    }
}

void VLPhotoPicker::openAppSettings() {
    auto url = foundation::URL::parse(ui::Application::openSettingsURLString);
    if (url && ui::Application::shared().canOpen(*url))
        ui::Application::shared().open(*url);
}

const std::shared_ptr<photos::PickerViewController>& VLPhotoPicker::phPickerController() {
    // Made once and kept, with a limit of one image, so a pick brings at most one result. Setting
    // the delegate uses shared_from_this(), which needs this object to be owned by a shared_ptr,
    // as make() ensures.
    if (!phPickerController_) {
        photos::PickerConfiguration configuration;
        configuration.photoLibrary = &photos::PhotoLibrary::shared();
        configuration.selectionLimit = 1;
        configuration.filter = photos::PickerFilter::images;
        configuration.preferredAssetRepresentationMode = photos::AssetRepresentationMode::current;
        phPickerController_ = photos::PickerViewController::make(configuration);
        phPickerController_->setDelegate(std::static_pointer_cast<VLPhotoPicker>(shared_from_this()));
    }
    return phPickerController_;
}

const std::shared_ptr<photos::ImagePickerController>& VLPhotoPicker::imagePickerController() {
    if (!imagePickerController_) {
        imagePickerController_ = photos::ImagePickerController::make();
        imagePickerController_->setDelegate(std::static_pointer_cast<VLPhotoPicker>(shared_from_this()));
        imagePickerController_->setAllowsEditing(false);
        // This route offers movies only, although the answer handler below also accepts an image
        // entry.
        imagePickerController_->setMediaTypes({foundation::TypeIdentifier::movie().identifier()});
        imagePickerController_->setVideoQuality(photos::ImagePickerController::QualityType::high);
    }
    return imagePickerController_;
}

void VLPhotoPicker::pickerDidFinishPicking(photos::PickerViewController& picker,
                                           std::vector<photos::PickerResult> results) {
    // Dismissed before any loading starts, so a slow load does not hold the picker on screen. An
    // empty result list ends here without a delivery.
    picker.dismiss(true);
    auto weak = weakSelf();
    for (auto& result : results) {
        // Each chosen item is asked for both an image and a movie, and the two loads answer
        // independently. A failed image load is dropped without telling the caller, while a failed
        // movie load is still delivered as an empty URL.
        result.itemProvider->loadImage([weak](std::shared_ptr<ui::Image> image, std::optional<photos::LibraryError>) {
            if (!image)
                return;
            // The photo is turned upright here, before the hop to the main queue, so the queued
            // task has only the delivery left to do.
            auto upright = normalizedOrientation(image);
            if (!upright)
                return;
            foundation::mainQueue().async([weak, upright] {
                if (auto self = weak.lock())
                    self->deliverImage(upright);
            });
        });
        result.itemProvider->loadFileRepresentation(
            foundation::TypeIdentifier::movie(),
            [weak](std::optional<foundation::URL> url, std::optional<photos::LibraryError>) {
                auto self = weak.lock();
                if (!self)
                    return;
                // The provider's file lasts only as long as this answer: copy it here.
                auto copy = self->copyToTemporaryFolder(url);
                // Waits for the receiver, so this callback returns only after the movie's URL has
                // been handed over. That also keeps the local copy valid for the lambda that
                // refers to it.
                runOnMainQueueAndWait([&] { self->deliverVideo(copy); });
            });
    }
}

std::optional<foundation::URL> VLPhotoPicker::copyToTemporaryFolder(const std::optional<foundation::URL>& source) {
    // Returns before any cleaning, so picking a photo leaves an earlier imported movie alone.
    if (!source)
        return std::nullopt;
    // Must come before the copy: the target name is fixed, so a second ".mov" import would
    // otherwise meet the first "video-imported.mov" in the folder.
    cleanTemporaryFiles();
    auto& fileManager = foundation::FileManager::defaultManager();
    std::string path = fileManager.temporaryDirectory() + "video-imported" + "." + source->pathExtension();
    auto destination = foundation::URL::fileURL(path, false);
    if (!fileManager.copyItem(*source, destination))
        return std::nullopt;
    return destination;
}

void VLPhotoPicker::cleanTemporaryFiles() {
    auto& fileManager = foundation::FileManager::defaultManager();
    auto movies = mediaFileURLs(fileManager, fileManager.temporaryDirectoryURL(), VLMediaType::video);
    if (!movies)
        return;
    // The processed movie is taken off the list and survives the cleaning; the other movies found
    // are deleted.
    std::erase_if(*movies, [](const foundation::URL& url) { return url.lastPathComponent() == "video-processed.mov"; });
    for (auto& url : *movies) {
        // A file may have vanished since the folder was listed. A failed removal is only printed,
        // so one stuck file does not stop the rest from being deleted.
        if (!fileManager.fileExists(url.filePath()))
            continue;
        std::error_code error;
        if (!fileManager.removeItem(url, &error))
            foundation::Console::print("occurs to delete file: " + error.message());
    }
}

void VLPhotoPicker::presentImagePicker(SourceType sourceType) {
    // Both tests come before imagePickerController(), so an unavailable source or a missing
    // presenter creates no picker.
    if (!photos::ImagePickerController::isSourceTypeAvailable(sourceType))
        return;
    if (!presentingViewController_)
        return;
    auto& picker = imagePickerController();
    // Set on every call because the picker is reused and may still hold the previous source. The
    // capture mode follows it, since it has a meaning only for the camera.
    picker->setSourceType(sourceType);
    if (sourceType == SourceType::camera)
        picker->setCameraCaptureMode(photos::ImagePickerController::CameraCaptureMode::video);
    presentingViewController_->present(picker, true);
}

void VLPhotoPicker::imagePickerControllerDidFinishPickingMediaWithInfo(photos::ImagePickerController& picker,
                                                                       const Info& info) {
    // Gives a null pointer for a missing key. The get_if calls below do the same for a value of
    // the wrong type, so both cases are handled alike.
    auto entry = [&](InfoKey key) -> const InfoValue* {
        auto found = info.find(key);
        return found != info.end() ? &found->second : nullptr;
    };
    auto mediaTypeValue = entry(InfoKey::mediaType);
    auto mediaType = mediaTypeValue ? std::get_if<std::string>(mediaTypeValue) : nullptr;
    if (mediaType && *mediaType == foundation::TypeIdentifier::image().identifier()) {
        auto value = entry(InfoKey::originalImage);
        auto image = value ? std::get_if<std::shared_ptr<ui::Image>>(value) : nullptr;
        if (!image || !*image)
            return;
        deliverImage(*image);
    } else if (mediaType && *mediaType == foundation::TypeIdentifier::movie().identifier()) {
        auto value = entry(InfoKey::mediaURL);
        auto url = value ? std::get_if<foundation::URL>(value) : nullptr;
        if (!url)
            return;
        deliverVideo(*url);
    }
    picker.dismiss(true);
}

void VLPhotoPicker::deliverImage(const std::shared_ptr<ui::Image>& image) {
    // A delegate that has been destroyed counts as unset, and the result falls through to the
    // completion. When a delegate is alive, the completion is not called.
    if (auto target = delegate.lock()) {
        target->photoPickerDidSelectImageWithImage(image);
        return;
    }
    if (completionHandler_)
        completionHandler_(image, std::nullopt);
}

void VLPhotoPicker::deliverVideo(const std::optional<foundation::URL>& url) {
    if (auto target = delegate.lock()) {
        target->photoPickerDidSelectVideoWithVideoURL(url);
        return;
    }
    // The completion takes both kinds of result, so a movie arrives with a null image, and its URL
    // is empty too if the load or the copy failed.
    if (completionHandler_)
        completionHandler_(nullptr, url);
}

} // namespace velmira
