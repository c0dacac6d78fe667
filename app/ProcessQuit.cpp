#include "app/ProcessQuit.h"

#include "engine/ProcessingQueue.h"
#include "platform/foundation/ProcessExit.h"
#include "platform/photos/PhotoLibrary.h"

namespace velmira {

namespace {

// How long a started save may still take: encoding and writing a 24-megapixel photo takes well
// under a second. Past it the process ends anyway, and the photo's file is absent rather than
// partial, since the library names a file only once it is written whole.
constexpr double saveTimeoutSeconds = 30;

} // namespace

int finishQuitting(int status) {
    auto& processing = processingQueue();
    auto& library = photos::PhotoLibrary::shared().callbackQueue();
    processing.stopTakingWork();
    library.stopTakingWork();
    // The user asked for this photo: the save finishes, and its completion, bound for a main
    // queue that no longer runs, is dropped.
    library.waitUntilIdle(saveTimeoutSeconds);
    // A processing job is not waited for. At full size (colorize at 24 megapixels, a panorama's
    // super resolution) it runs for many seconds with no window left to show its result, and it
    // only reads memory: ending the process under it, without the exit handlers, loses nothing.
    return foundation::returnOrExitImmediately(status, {&processing, &library});
}

} // namespace velmira
