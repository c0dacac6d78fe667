#pragma once
// Large images drawn small. Filtering a 4000 x 3000 photo down into a phone-sized view on every
// frame costs far more than a frame may, so the renderer draws such a bitmap from a copy scaled
// to exactly the device pixels it covers, made once and kept for as long as it is drawn at that
// size. The copy is averaged (every source pixel counts) from the source halved as often as it
// stays at least as large as the drawn size; that halved copy is kept too, so that a zoom, which
// needs a new size on every frame, starts from it instead of the whole source.
//
// Each source keeps the copies of the one size it was last drawn at; they go when the source is
// released, when it is drawn near its own size, or when the cache outgrows its budget (least
// recently used first). Safe from any thread.
#include "platform/graphics/Bitmap.h"

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>

namespace render {

class ScaledImageCache {
public:
    static ScaledImageCache& shared();

    // Bytes of copies kept at most.
    static constexpr std::size_t budget = 256u << 20;
    // A source at most this much larger than the drawn size on both axes is drawn as it is.
    static constexpr double nearOwnSize = 1.25;

    // The bitmap to draw SOURCE from when it covers WIDTH x HEIGHT device pixels: SOURCE itself
    // when it is near that size (or smaller), else its copy of that size, rounded to whole
    // pixels (premultiplied BGRA).
    std::shared_ptr<const gfx::Bitmap> bitmapFor(const std::shared_ptr<const gfx::Bitmap>& source, double width,
                                                 double height);
    // Sources with copies kept now.
    std::size_t count() const;
    void clear();

private:
    struct Entry {
        std::weak_ptr<const gfx::Bitmap> source;
        int reduction = 1;                         // the halved copy is the source divided by this
        std::shared_ptr<const gfx::Bitmap> halved; // none while the reduction is 1
        std::shared_ptr<const gfx::Bitmap> drawn;  // the copy at the drawn size
        std::uint64_t lastUse = 0;
    };
    void dropReleased();
    void keepWithinBudget();

    mutable std::mutex mutex_;
    std::map<const gfx::Bitmap*, Entry> entries_;
    std::uint64_t uses_ = 0;
};

} // namespace render
