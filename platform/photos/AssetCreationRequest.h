#pragma once
// Requests that add new assets to the photo library. They are made inside a change block given
// to PhotoLibrary::performChanges() and carried out together when the block returns: every new
// photo or movie becomes a new file in the library's "Velmira" folder, or, when one of them
// fails, none of them does.
//
//     library.performChanges([image] { photos::AssetCreationRequest::creationRequestForAsset(image); },
//                            [](bool success, std::optional<photos::LibraryError> error) { ... });
//
// A photo is written as JPEG at high quality, or as PNG when it has transparent pixels; a
// movie file is copied as it is. Files are named by the time of the save.
#include "platform/foundation/URL.h"
#include "platform/ui/views/Image.h"

#include <memory>
#include <optional>
#include <vector>

namespace photos {

enum class AssetResourceType { photo = 1, video = 2 };

class AssetCreationRequest {
public:
    // A new photo from IMAGE. Throws std::logic_error outside a change block.
    static std::shared_ptr<AssetCreationRequest> creationRequestForAsset(std::shared_ptr<ui::Image> image);
    // A new asset whose content comes from the resources added to it. Throws std::logic_error
    // outside a change block.
    static std::shared_ptr<AssetCreationRequest> forAsset();
    void addResource(AssetResourceType type, const foundation::URL& fileURL);

    struct Resource {
        AssetResourceType type;
        std::shared_ptr<ui::Image> image; // a photo given as an image
        std::optional<foundation::URL> file;
    };
    const std::vector<Resource>& resources() const { return resources_; }

private:
    std::vector<Resource> resources_;
};

} // namespace photos
