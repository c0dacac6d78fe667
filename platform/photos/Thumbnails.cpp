#include "platform/photos/Thumbnails.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Console.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/MainQueue.h"
#include "platform/foundation/UserDirectories.h"
#include "platform/graphics/ImageCodec.h"
#include "platform/graphics/Resampler.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>
#include <mutex>
#include <set>
#include <thread>

namespace photos {

namespace {

constexpr double cacheQuality = 0.85;

std::string cacheKey(const PhotoFile& photo, int pixelSize) {
    std::string identity = photo.path.string() + "\n" + std::to_string(photo.size) + "\n"
                         + std::to_string(photo.modified.time_since_epoch().count()) + "\n" + std::to_string(pixelSize);
    // FNV-1a, 64 bits: stable across runs, unlike std::hash.
    uint64_t hash = 1469598103934665603ull;
    for (unsigned char c : identity)
        hash = (hash ^ c) * 1099511628211ull;
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return text;
}

// The stored pixels shrunk so that the shorter side is PIXELSIZE (never enlarged).
std::shared_ptr<const gfx::Bitmap> shrunk(const gfx::Bitmap& bitmap, int pixelSize) {
    double factor = double(pixelSize) / std::min(bitmap.width(), bitmap.height());
    if (factor >= 1)
        return nullptr;
    int width = std::max(1, int(std::lround(bitmap.width() * factor)));
    int height = std::max(1, int(std::lround(bitmap.height() * factor)));
    int channels = bitmap.layout().bytesPerPixel();
    size_t bytesPerRow = size_t(width) * channels;
    std::shared_ptr<uint8_t[]> pixels(new uint8_t[bytesPerRow * height]);
    gfx::resample({bitmap.data(), bitmap.width(), bitmap.height(), bitmap.bytesPerRow()},
                  {pixels.get(), width, height, bytesPerRow}, channels);
    return gfx::Bitmap::wrap(width, height, bitmap.layout(), std::shared_ptr<const uint8_t>(pixels, pixels.get()),
                             bytesPerRow);
}

// A cache that cannot be written costs only time: the thumbnail is still delivered, and made
// again next time. Said once per cache folder, not once per photo. Never destroyed: the workers
// are detached and may still run while the program exits.
void reportUnwritableCache(const std::error_code& error) {
    static auto* mutex = new std::mutex;
    static auto* reported = new std::set<std::filesystem::path>;
    const auto folder = Thumbnails::cacheFolder();
    {
        std::lock_guard lock(*mutex);
        if (!reported->insert(folder).second)
            return;
    }
    foundation::Console::print("Could not keep thumbnails in " + folder.string() + " (" + error.message()
                               + "); they are made afresh each time");
}

} // namespace

std::filesystem::path Thumbnails::cacheFolder() {
    return foundation::UserDirectories::cacheHome() / foundation::Bundle::main().name() / "thumbnails";
}

std::shared_ptr<ui::Image> Thumbnails::make(const PhotoFile& photo, int pixelSize) {
    const auto stem = cacheFolder() / cacheKey(photo, pixelSize);
    for (const char* extension : {".jpg", ".png"})
        if (auto image = ui::Image::contentsOfFile(stem.string() + extension))
            return image;

    // JPEGs are decoded at a reduced size where that still covers the thumbnail.
    std::shared_ptr<ui::Image> photoImage;
    try {
        auto decoded = gfx::ImageCodec::decodeFileReduced(photo.path, pixelSize);
        photoImage = ui::Image::make(decoded.bitmap, 1, decoded.orientation);
    } catch (const std::exception&) {
        return nullptr; // unreadable, or too large to hold: the cell keeps its tile
    }
    if (!photoImage || !photoImage->bitmap())
        return nullptr;
    auto small = shrunk(*photoImage->bitmap(), pixelSize);
    auto thumbnail = small ? ui::Image::make(small, 1, photoImage->orientation()) : photoImage;
    // Stored upright, so reading it back needs no orientation: JPEG, small on disk, unless the
    // photo has transparency, which PNG keeps.
    const bool alpha = thumbnail->bitmap()->layout().hasAlpha();
    auto bytes = alpha ? thumbnail->pngData() : thumbnail->jpegData(cacheQuality);
    if (!bytes)
        return nullptr;
    std::error_code error;
    std::filesystem::create_directories(cacheFolder(), error); // a failure shows in the write
    if (!foundation::FileManager::defaultManager().writeAtomically(
            stem.string() + (alpha ? ".png" : ".jpg"),
            std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()), &error))
        reportUnwritableCache(error);
    return thumbnail;
}

Thumbnails::Thumbnails(int pixelSize, int threads) : pixelSize_(pixelSize) {
    if (threads <= 0)
        threads = std::max(1u, std::thread::hardware_concurrency());
    for (int i = 0; i < threads; ++i)
        std::thread(work, queue_, pixelSize_).detach();
}

Thumbnails::~Thumbnails() {
    {
        std::lock_guard lock(queue_->mutex);
        queue_->stopping = true;
        queue_->waiting.clear();
    }
    queue_->wake.notify_all();
}

void Thumbnails::request(const PhotoFile& photo, Delivery deliver) {
    {
        std::lock_guard lock(queue_->mutex);
        auto& waiting = queue_->waiting;
        auto same = std::find_if(waiting.begin(), waiting.end(),
                                 [&](const Job& job) { return job.photo.path == photo.path; });
        if (same != waiting.end())
            waiting.erase(same);
        waiting.push_front({photo, std::move(deliver)});
    }
    queue_->wake.notify_one();
}

void Thumbnails::cancelWaiting() {
    std::lock_guard lock(queue_->mutex);
    queue_->waiting.clear();
}

void Thumbnails::work(std::shared_ptr<Queue> queue, int pixelSize) {
    for (;;) {
        Job job;
        {
            std::unique_lock lock(queue->mutex);
            queue->wake.wait(lock, [&] { return queue->stopping || !queue->waiting.empty(); });
            if (queue->stopping)
                return;
            job = std::move(queue->waiting.front());
            queue->waiting.pop_front();
        }
        auto thumbnail = make(job.photo, pixelSize);
        {
            // A picker that went while this photo was decoded gets nothing.
            std::lock_guard lock(queue->mutex);
            if (queue->stopping)
                return;
        }
        foundation::mainQueue().async([deliver = std::move(job.deliver), thumbnail] { deliver(thumbnail); });
    }
}

} // namespace photos
