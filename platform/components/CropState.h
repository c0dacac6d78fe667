#pragma once
// What a crop screen remembers of a crop: the rectangle the user chose, in the pixels of the
// upright image it was made on, that image's size, and the zoom it was chosen at. Handed back
// to a crop screen opened on the same image, it puts the same rectangle on screen again; given
// to CropViewController::crop() with that image, it gives the same cropped image. It does not fit
// an image of another size.
#include "platform/graphics/Geometry.h"

namespace components {

struct CropState {
    gfx::Size imageSize; // upright pixels
    gfx::Rect cropRect;  // within imageSize
    double zoom = 1;
    bool circular = false;

    // Whether the state was made on an image of SIZE (upright pixels) and lies inside it.
    bool fits(gfx::Size size) const;

    friend bool operator==(const CropState&, const CropState&) = default;
};

} // namespace components
