#pragma once
// Thumbnails of library photos: made at a reduced size on background threads (one per core),
// kept in memory for the picker's life and on disk under the XDG cache home
// ($XDG_CACHE_HOME/velmira/thumbnails/), so a second opening reads small files instead of
// decoding photos again. A cached thumbnail is keyed by the photo's path, size and modification
// time, so an edited photo gets a new one.
//
// Requests made last are served first: the cells the user just scrolled to come before those
// scrolled past. Deliveries come on the main queue.
#include "platform/photos/PhotoListing.h"
#include "platform/ui/views/Image.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

namespace photos {

class Thumbnails {
public:
    using Delivery = std::function<void(std::shared_ptr<ui::Image>)>;

    // PIXELSIZE: the length in pixels of the thumbnail's shorter side.
    explicit Thumbnails(int pixelSize, int threads = 0);
    // Returns at once: work under way finishes on its own and its delivery is dropped.
    ~Thumbnails();
    Thumbnails(const Thumbnails&) = delete;
    Thumbnails& operator=(const Thumbnails&) = delete;

    int pixelSize() const { return pixelSize_; }

    // DELIVER runs on the main queue with the thumbnail, or with nothing when the photo cannot
    // be read. Asking again for a photo whose request is still waiting moves it to the front.
    void request(const PhotoFile& photo, Delivery deliver);
    // Forgets the waiting requests (their deliveries never run); work under way still delivers.
    void cancelWaiting();

    // Makes or reads back one thumbnail on the calling thread; nothing for a photo that cannot
    // be decoded. Upright pixels, orientation applied.
    [[nodiscard]] static std::shared_ptr<ui::Image> make(const PhotoFile& photo, int pixelSize);
    static std::filesystem::path cacheFolder();

private:
    struct Job {
        PhotoFile photo;
        Delivery deliver;
    };
    // Shared with the worker threads, which outlive the object when it goes mid-decode.
    struct Queue {
        std::mutex mutex;
        std::condition_variable wake;
        std::deque<Job> waiting;
        bool stopping = false;
    };
    static void work(std::shared_ptr<Queue> queue, int pixelSize);

    int pixelSize_;
    std::shared_ptr<Queue> queue_ = std::make_shared<Queue>();
};

} // namespace photos
