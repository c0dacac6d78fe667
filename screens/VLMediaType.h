#pragma once

namespace velmira {

// The kind of medium a file holds, judged from its file-name extension.
enum class VLMediaType { video, audio, image, unknown };

} // namespace velmira
