#pragma once
// System symbol images: our own simple drawings, by name, in the shapes the names describe
// ("heart.fill", "magnifyingglass", "arrow.left.and.right.circle.fill", ...). A symbol is drawn
// into a square of its point size times its scale's factor (small 0.8, medium 1, large 1.3, with
// a little room around), with lines as heavy as its weight, at the main screen's scale. Symbols
// are template images: a view paints them in its tint unless a tint is fixed into the image.
#include "platform/graphics/Font.h"
#include "platform/ui/views/Image.h"

#include <memory>
#include <string_view>
#include <vector>

namespace ui {

enum class SymbolScale { small, medium, large };

struct SymbolConfiguration {
    double pointSize = 17;
    gfx::FontWeight weight = gfx::FontWeight::regular;
    SymbolScale scale = SymbolScale::medium;
};

class SymbolImage {
public:
    using Configuration = SymbolConfiguration;
    using Scale = SymbolScale;

    // Nothing for a name that has no drawing.
    [[nodiscard]] static std::shared_ptr<Image> systemImage(std::string_view name,
                                                            const Configuration& configuration = {});
    static bool exists(std::string_view name);
    static const std::vector<std::string_view>& names();

    // The platform's stock images: a check mark, and a minus for removing.
    static std::shared_ptr<Image> checkmarkImage() { return systemImage("checkmark"); }
    static std::shared_ptr<Image> removeImage() { return systemImage("minus"); }

    // The size in points of a symbol image with this configuration.
    static gfx::Size imageSize(const Configuration& configuration);
};

} // namespace ui
