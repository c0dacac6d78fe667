/*
 * Answers for one picked file what kind of item it is and loads it in the background. The kind is
 * judged from the extension of the file's name alone. Both loads check it on their own queue, not
 * in the call, and report a mismatch through the handler, so a caller learns of every outcome
 * there.
 */
#include "platform/photos/ItemProvider.h"

#include "platform/foundation/Localization.h"
#include "platform/foundation/SerialQueue.h"
#include "platform/graphics/ImageCodec.h"

#include <exception>

namespace photos {

namespace {

// Two queues, so that a slow image load and a file load answer independently.
foundation::SerialQueue& imageQueue() {
    static foundation::SerialQueue queue("photos.item-provider.image", foundation::QualityOfService::userInitiated);
    return queue;
}

foundation::SerialQueue& fileQueue() {
    static foundation::SerialQueue queue("photos.item-provider.file", foundation::QualityOfService::userInitiated);
    return queue;
}

} // namespace

ItemProvider::ItemProvider(std::filesystem::path file) : file_(std::move(file)) {}

std::optional<foundation::TypeIdentifier> ItemProvider::typeIdentifier() const {
    // extension() keeps its dot, so substr(1) turns ".jpeg" into "jpeg". A name without an
    // extension has no type and so conforms to nothing.
    std::string extension = file_.extension().string();
    if (extension.empty())
        return std::nullopt;
    return foundation::TypeIdentifier::preferredForFilenameExtension(extension.substr(1));
}

bool ItemProvider::hasItemConformingTo(const foundation::TypeIdentifier& type) const {
    auto own = typeIdentifier();
    return own && own->conformsTo(type);
}

void ItemProvider::loadImage(ImageHandler handler) {
    // The block holds a shared reference, so the provider outlives a caller that drops it at once.
    // shared_from_this() needs an existing shared_ptr owner, which make() provides.
    imageQueue().async([self = shared_from_this(), handler = std::move(handler)] {
        if (!self->canLoadImage()) {
            handler(nullptr, LibraryError{LibraryError::Code::noRepresentation,
                                          foundation::localized("The item is not an image."),
                                          {}});
            return;
        }
        try {
            handler(ui::Image::decodeFile(self->file_), std::nullopt);
        } catch (const std::exception& error) { // undecodable, or too large to hold
            handler(nullptr, LibraryError{LibraryError::Code::unreadable, error.what(), {}});
        }
    });
}

void ItemProvider::loadFileRepresentation(const foundation::TypeIdentifier& type, FileHandler handler) {
    fileQueue().async([self = shared_from_this(), type, handler = std::move(handler)] {
        std::error_code error;
        // This overload returns false for a file that has vanished instead of throwing, so a
        // missing file gets the same noRepresentation answer as a wrong type.
        if (!self->hasItemConformingTo(type) || !std::filesystem::is_regular_file(self->file_, error)) {
            handler(std::nullopt, LibraryError{LibraryError::Code::noRepresentation,
                                               foundation::localized("The item has no content of that type."),
                                               {}});
            return;
        }
        handler(foundation::URL::fileURL(self->file_, false), std::nullopt);
    });
}

} // namespace photos
