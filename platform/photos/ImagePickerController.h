#pragma once
// The system image picker: the camera and movie route. This desktop has no capture device, and
// its library is reached through the photo picker (PickerViewController), so no source type is
// available here: isSourceTypeAvailable() says so, and callers stop there as they would on a
// device without a camera. The controller keeps its settings, and its delegate interface is the
// one through which a capture would be handed over.
#include "platform/foundation/URL.h"
#include "platform/ui/views/Image.h"
#include "platform/ui/controllers/ViewController.h"

#include <map>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace photos {

class ImagePickerController;

class ImagePickerControllerDelegate {
public:
    enum class InfoKey { mediaType, originalImage, mediaURL };
    // The media type is a type identifier's text ("public.image", "public.movie").
    using InfoValue = std::variant<std::string, std::shared_ptr<ui::Image>, foundation::URL>;
    using Info = std::map<InfoKey, InfoValue>;

    virtual ~ImagePickerControllerDelegate() = default;
    virtual void imagePickerControllerDidFinishPickingMediaWithInfo(ImagePickerController& picker,
                                                                    const Info& info) = 0;
};

class ImagePickerController : public ui::ViewController {
public:
    enum class SourceType { photoLibrary = 0, camera = 1, savedPhotosAlbum = 2 };
    enum class CameraCaptureMode { photo = 0, video = 1 };
    enum class QualityType { high = 0, medium = 1, low = 2 };

    [[nodiscard]] static std::shared_ptr<ImagePickerController> make() {
        return std::make_shared<ImagePickerController>();
    }

    // Nothing is available on this desktop (see above).
    static bool isSourceTypeAvailable(SourceType) { return false; }

    std::shared_ptr<ImagePickerControllerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<ImagePickerControllerDelegate> delegate) { delegate_ = std::move(delegate); }

    SourceType sourceType() const { return sourceType_; }
    void setSourceType(SourceType type) { sourceType_ = type; }
    CameraCaptureMode cameraCaptureMode() const { return captureMode_; }
    void setCameraCaptureMode(CameraCaptureMode mode) { captureMode_ = mode; }
    const std::vector<std::string>& mediaTypes() const { return mediaTypes_; }
    void setMediaTypes(std::vector<std::string> types) { mediaTypes_ = std::move(types); }
    QualityType videoQuality() const { return videoQuality_; }
    void setVideoQuality(QualityType quality) { videoQuality_ = quality; }
    bool allowsEditing() const { return allowsEditing_; }
    void setAllowsEditing(bool allows) { allowsEditing_ = allows; }

private:
    std::weak_ptr<ImagePickerControllerDelegate> delegate_;
    SourceType sourceType_ = SourceType::photoLibrary;
    CameraCaptureMode captureMode_ = CameraCaptureMode::photo;
    std::vector<std::string> mediaTypes_{"public.image"};
    QualityType videoQuality_ = QualityType::medium;
    bool allowsEditing_ = false;
};

} // namespace photos
