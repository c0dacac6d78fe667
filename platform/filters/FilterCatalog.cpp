#include "platform/filters/FilterCatalog.h"

#include "platform/filters/Image.h"
#include "platform/filters/Keys.h"
#include "platform/filters/nodes/ClampToExtent.h"
#include "platform/filters/nodes/ColorControls.h"
#include "platform/filters/nodes/ColorMatrix.h"
#include "platform/filters/nodes/Crop.h"
#include "platform/filters/nodes/GaussianBlur.h"
#include "platform/filters/nodes/RandomSource.h"
#include "platform/filters/nodes/SoftLightBlend.h"
#include "platform/filters/nodes/UnsharpMask.h"

#include <algorithm>
#include <mutex>
#include <set>

namespace filters {

namespace {

using Kind = FilterInput::Kind;

std::shared_ptr<const Image> wrap(NodePtr node) { return std::make_shared<Image>(std::move(node)); }

FilterInput image(std::string_view key) { return {std::string(key), Kind::image, std::nullopt}; }
FilterInput number(std::string_view key, double value) { return {std::string(key), Kind::number, Value(value)}; }
FilterInput vector(std::string_view key, Vector value) { return {std::string(key), Kind::vector, Value(value)}; }

std::array<float, 4> row(const Vector& v) { return {float(v.x), float(v.y), float(v.z), float(v.w)}; }

std::vector<FilterDefinition> makeDefinitions() {
    std::vector<FilterDefinition> all;

    // Four independent uniform values in 0..1 per pixel, the same for a position every time;
    // no bounds (see nodes::RandomSource).
    all.push_back(
        {"CIRandomGenerator", {}, [](const FilterValues&) { return wrap(std::make_shared<nodes::RandomSource>()); }});

    // Each output component is the dot product of its vector with the straight input (r, g, b, a),
    // plus its bias component (see nodes::ColorMatrix). Defaults: the identity, no bias.
    all.push_back(
        {"CIColorMatrix",
         {image(kCIInputImageKey), vector("inputRVector", {1, 0, 0, 0}), vector("inputGVector", {0, 1, 0, 0}),
          vector("inputBVector", {0, 0, 1, 0}), vector("inputAVector", {0, 0, 0, 1}),
          vector("inputBiasVector", {0, 0, 0, 0})},
         [](const FilterValues& v) -> std::shared_ptr<const Image> {
             auto input = v.image(kCIInputImageKey);
             if (!input)
                 return nullptr;
             std::array<nodes::ColorMatrix::Row, 4> rows{row(v.vector("inputRVector")), row(v.vector("inputGVector")),
                                                         row(v.vector("inputBVector")), row(v.vector("inputAVector"))};
             return wrap(std::make_shared<nodes::ColorMatrix>(input->node(), rows, row(v.vector("inputBiasVector"))));
         }});

    // The input image (foreground) over the background image in soft light: lighter where the
    // foreground is brighter than mid-grey, darker where it is darker (see nodes::SoftLightBlend).
    all.push_back({"CISoftLightBlendMode",
                   {image(kCIInputImageKey), image(kCIInputBackgroundImageKey)},
                   [](const FilterValues& v) -> std::shared_ptr<const Image> {
                       auto foreground = v.image(kCIInputImageKey), background = v.image(kCIInputBackgroundImageKey);
                       if (!foreground || !background)
                           return nullptr;
                       return wrap(std::make_shared<nodes::SoftLightBlend>(foreground->node(), background->node()));
                   }});

    // A Gaussian blur whose standard deviation is the radius (default 10); transparent pixels
    // around the input blur in, and the extent grows by 3 radii (see nodes::GaussianBlur).
    all.push_back({"CIGaussianBlur",
                   {image(kCIInputImageKey), number(kCIInputRadiusKey, 10)},
                   [](const FilterValues& v) -> std::shared_ptr<const Image> {
                       auto input = v.image(kCIInputImageKey);
                       if (!input)
                           return nullptr;
                       double sigma = std::max(v.number(kCIInputRadiusKey), 0.0);
                       return wrap(std::make_shared<nodes::GaussianBlur>(input->node(), sigma));
                   }});

    // in + intensity * (in - blur(in)), blur of standard deviation `radius` (defaults 2.5 and
    // 0.5). The blur repeats the edge pixels outward, so edges sharpen like the middle; the
    // extent stays the input's (see nodes::UnsharpMask).
    all.push_back({"CIUnsharpMask",
                   {image(kCIInputImageKey), number(kCIInputRadiusKey, 2.5), number(kCIInputIntensityKey, 0.5)},
                   [](const FilterValues& v) -> std::shared_ptr<const Image> {
                       auto input = v.image(kCIInputImageKey);
                       if (!input)
                           return nullptr;
                       double radius = std::max(v.number(kCIInputRadiusKey), 0.0);
                       auto intensity = float(v.number(kCIInputIntensityKey));
                       if (input->isInfinite())
                           return wrap(std::make_shared<nodes::UnsharpMask>(input->node(), radius, intensity));
                       auto sharpened = std::make_shared<nodes::UnsharpMask>(input->clampedToExtent()->node(), radius,
                                                                             intensity);
                       return wrap(std::make_shared<nodes::Crop>(sharpened, input->extent()));
                   }});

    // Saturation (default 1), brightness (0) and contrast (1) of the straight colour (see
    // nodes::ColorControls for the formulas).
    all.push_back({"CIColorControls",
                   {image(kCIInputImageKey), number(kCIInputSaturationKey, 1), number(kCIInputBrightnessKey, 0),
                    number(kCIInputContrastKey, 1)},
                   [](const FilterValues& v) -> std::shared_ptr<const Image> {
                       auto input = v.image(kCIInputImageKey);
                       if (!input)
                           return nullptr;
                       return wrap(std::make_shared<nodes::ColorControls>(
                           input->node(), float(v.number(kCIInputSaturationKey)),
                           float(v.number(kCIInputBrightnessKey)), float(v.number(kCIInputContrastKey))));
                   }});
    return all;
}

std::mutex unavailableMutex;
std::multiset<std::string, std::less<>> unavailable;

} // namespace

const FilterDefinition* FilterCatalog::find(std::string_view name) {
    static const std::vector<FilterDefinition> definitions = makeDefinitions();
    {
        std::lock_guard lock(unavailableMutex);
        if (unavailable.find(name) != unavailable.end())
            return nullptr;
    }
    for (const auto& definition : definitions)
        if (definition.name == name)
            return &definition;
    return nullptr;
}

void FilterCatalog::makeUnavailable(const std::string& name) {
    std::lock_guard lock(unavailableMutex);
    unavailable.insert(name);
}

void FilterCatalog::makeAvailable(const std::string& name) {
    std::lock_guard lock(unavailableMutex);
    if (auto it = unavailable.find(name); it != unavailable.end())
        unavailable.erase(it);
}

} // namespace filters
