#pragma once
// The user's photo library (the platform's shared photo library). On this desktop the library is
// a folder: the device profile's photo-library folder, by default the XDG pictures folder. Its
// photos are the JPEG, PNG and WebP files in it and its subfolders; new photos are saved into
// its "Velmira" subfolder and never replace a file (see PhotoChangeRequest).
//
// Access is asked for once and the answer kept across runs (AuthorizationStore). A request while
// nothing is decided shows the prompt (AuthorizationPrompt) on the main thread; the answer, like
// every other callback of the library, arrives on the library's own background queue, never on
// the main thread, so callers hop to the main queue before they touch the interface. The device
// profile can make access restricted, which no answer overrides.
#include "platform/foundation/SerialQueue.h"
#include "platform/photos/AuthorizationStatus.h"
#include "platform/photos/AuthorizationStore.h"
#include "platform/photos/LibraryError.h"

#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <vector>

namespace photos {

class PhotoLibrary {
public:
    static PhotoLibrary& shared();

    // The folder that holds the library, from the device profile in force.
    std::filesystem::path folder() const;

    // The current status; any thread. Add-only access follows read-write access until asked
    // for on its own.
    AuthorizationStatus authorizationStatus(AccessLevel level) const;
    // Asks the user when nothing is decided yet, else answers with the status at once. HANDLER
    // runs once, on the library's queue. Requests made while the prompt is up share its answer.
    // Without a window to ask in, the answer is notDetermined and nothing is stored.
    void requestAuthorization(AccessLevel level, std::function<void(AuthorizationStatus)> handler);
    // What the platform's settings screen changes: stores STATUS as the user's answer
    // (notDetermined forgets it, so the next request asks again). Restricted is not an answer a
    // user can give and is ignored here; the device profile decides it.
    void setAuthorizationStatus(AccessLevel level, AuthorizationStatus status);

    // The folder that new photos and movies are saved into: "Velmira" inside the library.
    std::filesystem::path savedAssetsFolder() const;

    // Runs CHANGES once, on the library's queue, collecting the creation requests it makes
    // (AssetCreationRequest), then writes them all or none. COMPLETION follows on the same
    // background queue with whether it worked and, when not, why. A change block that throws
    // saves nothing and reports its exception's text.
    using ChangeCompletion = std::function<void(bool success, std::optional<LibraryError> error)>;
    void performChanges(std::function<void()> changes, ChangeCompletion completion);

    // The background queue on which the library answers.
    foundation::SerialQueue& callbackQueue() { return queue_; }

private:
    PhotoLibrary();

    AuthorizationStore store_;
    std::mutex mutex_;
    std::vector<std::function<void(AuthorizationStatus)>> waiting_[2];
    foundation::SerialQueue queue_;
};

} // namespace photos
