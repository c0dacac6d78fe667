#pragma once
// What a filter input holds: a number, a vector or an image (an empty pointer is no image).
#include "platform/filters/Vector.h"

#include <memory>
#include <variant>

namespace filters {

class Image;

using Value = std::variant<double, Vector, std::shared_ptr<const Image>>;

} // namespace filters
