#include "platform/render/ScaledImageCache.h"

#include "platform/graphics/CairoBridge.h"
#include "platform/graphics/Resampler.h"

#include <cmath>
#include <vector>

namespace render {

namespace {

// The pixels of FROM averaged to WIDTH x HEIGHT, kept in LAYOUT.
std::shared_ptr<const gfx::Bitmap> averaged(const gfx::ConstPixelRegion& from, const gfx::PixelLayout& layout,
                                            int width, int height) {
    const int channels = layout.bytesPerPixel();
    const size_t bytesPerRow = size_t(width) * size_t(channels);
    std::shared_ptr<uint8_t> pixels(new uint8_t[bytesPerRow * size_t(height)], std::default_delete<uint8_t[]>());
    gfx::resample(from, {pixels.get(), width, height, bytesPerRow}, channels);
    return gfx::Bitmap::wrap(width, height, layout, pixels, bytesPerRow);
}

// SOURCE averaged to WIDTH x HEIGHT, as premultiplied BGRA. Averaging works on any channel order,
// and on premultiplied or opaque pixels it commutes with the conversion to BGRA, so those are
// shrunk first and only the small copy is converted: converting a photo-sized bitmap costs more
// than shrinking it. Straight alpha has to be premultiplied before it is averaged.
std::shared_ptr<const gfx::Bitmap> scaled(const std::shared_ptr<const gfx::Bitmap>& source, int width, int height) {
    const gfx::PixelLayout& layout = source->layout();
    const bool convertFirst = layout.hasAlpha() && !layout.isPremultiplied();
    std::shared_ptr<const gfx::Bitmap> result;
    if (!convertFirst) {
        result = averaged({source->data(), source->width(), source->height(), source->bytesPerRow()}, layout, width,
                          height);
        if (layout == gfx::PixelLayout::bgra())
            return result;
    }
    cairo_surface_t* surface = gfx::cairo::surfaceFor(convertFirst ? source : result);
    cairo_surface_flush(surface);
    if (convertFirst)
        result = averaged({cairo_image_surface_get_data(surface), source->width(), source->height(),
                           static_cast<size_t>(cairo_image_surface_get_stride(surface))},
                          gfx::PixelLayout::bgra(), width, height);
    else
        result = gfx::cairo::bitmapOf(surface);
    cairo_surface_destroy(surface);
    return result;
}

std::size_t bytesOf(const std::shared_ptr<const gfx::Bitmap>& bitmap) {
    return bitmap ? bitmap->bytesPerRow() * size_t(bitmap->height()) : 0;
}

} // namespace

ScaledImageCache& ScaledImageCache::shared() {
    static ScaledImageCache* cache = new ScaledImageCache; // drawing may happen until the process ends
    return *cache;
}

std::shared_ptr<const gfx::Bitmap> ScaledImageCache::bitmapFor(const std::shared_ptr<const gfx::Bitmap>& source,
                                                               double width, double height) {
    if (!source || !(width >= 1) || !(height >= 1) || width > gfx::Bitmap::maxDimension
        || height > gfx::Bitmap::maxDimension)
        return source;
    const int drawnWidth = int(std::lround(width)), drawnHeight = int(std::lround(height));
    std::lock_guard lock(mutex_);
    auto found = entries_.find(source.get());
    if (source->width() <= drawnWidth * nearOwnSize && source->height() <= drawnHeight * nearOwnSize) {
        // Drawn near its own size: no copy, and those kept for an earlier size are not needed.
        if (found != entries_.end())
            entries_.erase(found);
        return source;
    }
    int reduction = 1;
    while (source->width() / (reduction * 2.0) >= drawnWidth && source->height() / (reduction * 2.0) >= drawnHeight
           && reduction < (1 << 16))
        reduction *= 2;
    // An entry of a released bitmap whose address came back is not this bitmap's.
    if (found != entries_.end() && found->second.source.lock() != source) {
        entries_.erase(found);
        found = entries_.end();
    }
    if (found == entries_.end()) {
        dropReleased();
        found = entries_.emplace(source.get(), Entry{source, 1, nullptr, nullptr, 0}).first;
    }
    Entry& entry = found->second;
    if (entry.reduction != reduction || (reduction > 1 && !entry.halved)) {
        entry.reduction = reduction;
        entry.halved = reduction > 1 ? scaled(source, (source->width() + reduction - 1) / reduction,
                                              (source->height() + reduction - 1) / reduction)
                                     : nullptr;
        entry.drawn.reset();
    }
    if (!entry.drawn || entry.drawn->width() != drawnWidth || entry.drawn->height() != drawnHeight) {
        const auto& base = entry.halved ? entry.halved : source;
        entry.drawn = base->width() == drawnWidth && base->height() == drawnHeight
                        ? base
                        : scaled(base, drawnWidth, drawnHeight);
    }
    entry.lastUse = ++uses_;
    auto drawn = entry.drawn;
    keepWithinBudget();
    return drawn ? drawn : source;
}

std::size_t ScaledImageCache::count() const {
    std::lock_guard lock(mutex_);
    return entries_.size();
}

void ScaledImageCache::clear() {
    std::lock_guard lock(mutex_);
    entries_.clear();
}

void ScaledImageCache::dropReleased() {
    std::erase_if(entries_, [](const auto& entry) { return entry.second.source.expired(); });
}

void ScaledImageCache::keepWithinBudget() {
    auto bytes = [&] {
        std::size_t total = 0;
        for (const auto& [key, entry] : entries_)
            total += bytesOf(entry.halved) + (entry.drawn != entry.halved ? bytesOf(entry.drawn) : 0);
        return total;
    };
    // The most recently used source keeps its copies, whatever their size.
    while (entries_.size() > 1 && bytes() > budget) {
        auto oldest = entries_.begin();
        for (auto it = entries_.begin(); it != entries_.end(); ++it)
            if (it->second.lastUse < oldest->second.lastUse)
                oldest = it;
        entries_.erase(oldest);
    }
}

} // namespace render
