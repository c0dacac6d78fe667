#pragma once
// What the photo picker hands over for a chosen item: loads of its content, each answered on a
// background thread of its own, never on the main thread.
//
// loadImage() decodes the photo at full size with its EXIF orientation kept as the image's
// orientation. loadFileRepresentation() offers the file for a type the item conforms to (a
// movie's file for the movie type); a photo has no movie representation and answers with an
// error. The URL it gives is valid only while the handler runs, as with the platform: copy the
// file there if it is needed later.
#include "platform/foundation/TypeIdentifier.h"
#include "platform/foundation/URL.h"
#include "platform/photos/LibraryError.h"
#include "platform/ui/views/Image.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

namespace photos {

class ItemProvider : public std::enable_shared_from_this<ItemProvider> {
public:
    explicit ItemProvider(std::filesystem::path file);
    [[nodiscard]] static std::shared_ptr<ItemProvider> make(std::filesystem::path file) {
        return std::make_shared<ItemProvider>(std::move(file));
    }

    // The item's kind, from its file name ("public.jpeg"), when known.
    [[nodiscard]] std::optional<foundation::TypeIdentifier> typeIdentifier() const;
    bool hasItemConformingTo(const foundation::TypeIdentifier& type) const;
    bool canLoadImage() const { return hasItemConformingTo(foundation::TypeIdentifier::image()); }

    using ImageHandler = std::function<void(std::shared_ptr<ui::Image>, std::optional<LibraryError>)>;
    using FileHandler = std::function<void(std::optional<foundation::URL>, std::optional<LibraryError>)>;
    void loadImage(ImageHandler handler);
    void loadFileRepresentation(const foundation::TypeIdentifier& type, FileHandler handler);

private:
    std::filesystem::path file_;
};

} // namespace photos
