#include "platform/render/ScaledImageCache.h"

#include "platform/graphics/CairoBridge.h"
#include "platform/graphics/Resampler.h"

#include <cmath>
#include <vector>

namespace render {

namespace {

// The reduced copy: the source as premultiplied BGRA, averaged down to its size.
std::shared_ptr<const gfx::Bitmap> reduce(const std::shared_ptr<const gfx::Bitmap>& source, int reduction) {
    const int width = (source->width() + reduction - 1) / reduction;
    const int height = (source->height() + reduction - 1) / reduction;
    cairo_surface_t* surface = gfx::cairo::surfaceFor(source); // shares BGRA pixels, converts others
    cairo_surface_flush(surface);
    gfx::ConstPixelRegion from{cairo_image_surface_get_data(surface), source->width(), source->height(),
                               static_cast<size_t>(cairo_image_surface_get_stride(surface))};
    const size_t bytesPerRow = size_t(width) * 4;
    std::shared_ptr<uint8_t> pixels(new uint8_t[bytesPerRow * size_t(height)], std::default_delete<uint8_t[]>());
    gfx::resample(from, {pixels.get(), width, height, bytesPerRow}, 4);
    cairo_surface_destroy(surface);
    return gfx::Bitmap::wrap(width, height, gfx::PixelLayout::bgra(), pixels, bytesPerRow);
}

} // namespace

ScaledImageCache& ScaledImageCache::shared() {
    static ScaledImageCache* cache = new ScaledImageCache; // drawing may happen until the process ends
    return *cache;
}

std::shared_ptr<const gfx::Bitmap> ScaledImageCache::bitmapFor(const std::shared_ptr<const gfx::Bitmap>& source,
                                                               double width, double height) {
    if (!source || !(width > 0) || !(height > 0))
        return source;
    int reduction = 1;
    while (source->width() / (reduction * 2.0) >= width && source->height() / (reduction * 2.0) >= height &&
           reduction < (1 << 16))
        reduction *= 2;
    std::lock_guard lock(mutex_);
    auto found = entries_.find(source.get());
    if (reduction == 1) {
        // Drawn near its own size: no copy, and one kept for an earlier size is no longer needed.
        if (found != entries_.end())
            entries_.erase(found);
        return source;
    }
    // An entry of a released bitmap whose address came back is not this bitmap's.
    if (found != entries_.end() && (found->second.source.lock() != source || found->second.reduction != reduction)) {
        entries_.erase(found);
        found = entries_.end();
    }
    if (found == entries_.end()) {
        dropReleased();
        auto copy = reduce(source, reduction);
        if (!copy)
            return source;
        found = entries_.emplace(source.get(), Entry{source, reduction, std::move(copy), 0}).first;
    }
    found->second.lastUse = ++uses_;
    auto copy = found->second.copy;
    keepWithinBudget();
    return copy;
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
            total += entry.copy->bytesPerRow() * size_t(entry.copy->height());
        return total;
    };
    // The most recent copy always stays, whatever its size.
    while (entries_.size() > 1 && bytes() > budget) {
        auto oldest = entries_.begin();
        for (auto it = entries_.begin(); it != entries_.end(); ++it)
            if (it->second.lastUse < oldest->second.lastUse)
                oldest = it;
        entries_.erase(oldest);
    }
}

} // namespace render
