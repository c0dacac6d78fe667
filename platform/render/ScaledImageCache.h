#pragma once
// Large images drawn small. Filtering a 4000 x 3000 photo down into a phone-sized view on every
// frame costs far more than a frame may, so the renderer draws such a bitmap from a reduced copy
// instead: the original halved as often as it stays at least as large as the drawn size, so the
// last step (at most a halving) is left to the renderer's own filter and detail is never lost.
// Each source keeps the one copy it last needed; the copy goes when the source is released, when
// it is drawn at a size that needs another copy, or when the cache outgrows its budget (least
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

    // Bytes of reduced copies kept at most.
    static constexpr std::size_t budget = 256u << 20;

    // The bitmap to draw SOURCE from when it covers WIDTH x HEIGHT device pixels: SOURCE itself
    // when it is less than twice as large, else its reduced copy (premultiplied BGRA).
    std::shared_ptr<const gfx::Bitmap> bitmapFor(const std::shared_ptr<const gfx::Bitmap>& source, double width,
                                                 double height);
    // Reduced copies kept now.
    std::size_t count() const;
    void clear();

private:
    struct Entry {
        std::weak_ptr<const gfx::Bitmap> source;
        int reduction = 1; // the copy is the source divided by this on each axis
        std::shared_ptr<const gfx::Bitmap> copy;
        std::uint64_t lastUse = 0;
    };
    void dropReleased();
    void keepWithinBudget();

    mutable std::mutex mutex_;
    std::map<const gfx::Bitmap*, Entry> entries_;
    std::uint64_t uses_ = 0;
};

} // namespace render
