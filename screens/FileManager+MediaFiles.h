#pragma once
// Lists the files of a folder that hold one kind of medium.
#include "platform/foundation/FileManager.h"
#include "platform/foundation/URL.h"
#include "screens/VLMediaType.h"

#include <optional>
#include <vector>

namespace velmira {

// The kind of medium URL's extension names: image, else video (a movie), else audio, else
// unknown (no extension, or one no known type claims).
VLMediaType mediaType(const foundation::URL& url);

// The entries of FOLDER whose kind is TYPE, in listing order; nothing when the folder cannot be
// listed (an empty list when it can but nothing matches).
[[nodiscard]] std::optional<std::vector<foundation::URL>> mediaFileURLs(const foundation::FileManager& fileManager,
                                                                        const foundation::URL& folder,
                                                                        VLMediaType type);

} // namespace velmira
