#pragma once
// The one object through which a screen gets a photo from the user's library. It checks photo
// access (and leads to the settings when access was refused), presents the system photo picker
// for one image, loads the chosen photo, turns it upright and hands it to the caller on the main
// thread. It also has a camera and movie route through the system image picker, which no screen
// uses; on this desktop no capture source is available, so that route ends at its
// availability test.
//
// For one pick the completion may also be called once without an image (the movie load of the
// chosen item, which finds no movie for a photo); callers ignore calls without an image. On
// cancel and on refused access it is not called at all.
#include "platform/foundation/URL.h"
#include "platform/photos/ImagePickerController.h"
#include "platform/photos/PickerViewController.h"
#include "platform/ui/views/Image.h"
#include "platform/ui/objects/Object.h"
#include "platform/ui/controllers/ViewController.h"

#include <functional>
#include <memory>
#include <optional>

namespace velmira {

// Where results go instead of the completion when set. Both methods are optional: one that a
// delegate does not override receives the result and does nothing with it.
class VLPhotoPickerDelegate {
public:
    virtual ~VLPhotoPickerDelegate() = default;
    virtual void photoPickerDidSelectImageWithImage(const std::shared_ptr<ui::Image>& /*image*/) {}
    virtual void photoPickerDidSelectVideoWithVideoURL(const std::optional<foundation::URL>& /*videoURL*/) {}
};

class VLPhotoPicker : public ui::Object,
                      public photos::PickerViewControllerDelegate,
                      public photos::ImagePickerControllerDelegate {
public:
    using Completion = std::function<void(std::shared_ptr<ui::Image>, std::optional<foundation::URL>)>;
    using SourceType = photos::ImagePickerController::SourceType;

    static const std::shared_ptr<VLPhotoPicker>& shared();
    [[nodiscard]] static std::shared_ptr<VLPhotoPicker> make() { return std::make_shared<VLPhotoPicker>(); }

    // Source 0 is the photo library, 1 the camera (the platform's image-picker source values).
    void present(const std::shared_ptr<ui::ViewController>& from, int sourceType, Completion completion);

    std::weak_ptr<VLPhotoPickerDelegate> delegate;

    // The system pickers' answers.
    void pickerDidFinishPicking(photos::PickerViewController& picker,
                                std::vector<photos::PickerResult> results) override;
    void imagePickerControllerDidFinishPickingMediaWithInfo(photos::ImagePickerController& picker,
                                                            const Info& info) override;

    // The system photo picker, made on first use and kept for the run.
    const std::shared_ptr<photos::PickerViewController>& phPickerController();
    const std::shared_ptr<photos::ImagePickerController>& imagePickerController();
    const std::shared_ptr<ui::ViewController>& presentingViewController() const { return presentingViewController_; }

    // Copies a movie into the temporary folder as "video-imported.<extension>", after removing
    // the movies left there (except "video-processed.mov"); the copy's URL, or nothing.
    [[nodiscard]] std::optional<foundation::URL> copyToTemporaryFolder(const std::optional<foundation::URL>& source);
    void cleanTemporaryFiles();

private:
    void checkAuthorizationAndPresent(std::function<void(bool granted)> continuation);
    void openAppSettings();
    void presentImagePicker(SourceType sourceType);
    void deliverImage(const std::shared_ptr<ui::Image>& image);
    void deliverVideo(const std::optional<foundation::URL>& url);
    std::weak_ptr<VLPhotoPicker> weakSelf() { return std::static_pointer_cast<VLPhotoPicker>(shared_from_this()); }

    std::shared_ptr<ui::ViewController> presentingViewController_;
    Completion completionHandler_;
    std::shared_ptr<photos::ImagePickerController> imagePickerController_;
    std::shared_ptr<photos::PickerViewController> phPickerController_;
};

} // namespace velmira
