/*
 * Classifies files by the type their extension stands for, without opening them, and filters a
 * folder listing by that result.
 */
#include "screens/FileManager+MediaFiles.h"

#include "platform/foundation/TypeIdentifier.h"

namespace velmira {

using foundation::TypeIdentifier;

VLMediaType mediaType(const foundation::URL& url) {
    auto type = TypeIdentifier::preferredForFilenameExtension(url.pathExtension());
    if (!type)
        return VLMediaType::unknown;
    // Conformance matches specific types too: a PNG file counts as an image because its type
    // conforms to the general one.
    if (type->conformsTo(TypeIdentifier::image()))
        return VLMediaType::image;
    if (type->conformsTo(TypeIdentifier::movie()))
        return VLMediaType::video;
    if (type->conformsTo(TypeIdentifier::audio()))
        return VLMediaType::audio;
    return VLMediaType::unknown;
}

std::optional<std::vector<foundation::URL>> mediaFileURLs(const foundation::FileManager& fileManager,
                                                          const foundation::URL& folder, VLMediaType type) {
    auto entries = fileManager.contentsOfDirectory(folder);
    if (!entries)
        return std::nullopt;
    std::vector<foundation::URL> matching;
    // The loop takes non-const references so that matches can be moved out of the listing, which
    // is dropped afterwards.
    for (auto& entry : *entries)
        if (mediaType(entry) == type)
            matching.push_back(std::move(entry));
    return matching;
}

} // namespace velmira
