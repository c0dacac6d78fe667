/*
 * Settles access to the library folder and runs change blocks. A request whose status is decided
 * is answered through queue_; an undecided one is parked in waiting_ under its level, and the
 * prompt's callback stores the answer, takes the parked handlers and sends them to that queue.
 * mutex_ guards waiting_ alone. Change blocks run on the same queue and fill a transaction that is
 * written once the block has returned.
 */
#include "platform/photos/PhotoLibrary.h"

#include "platform/foundation/DeviceProfile.h"
#include "platform/foundation/MainQueue.h"
#include "platform/photos/ApplicationName.h"
#include "platform/photos/AuthorizationPrompt.h"
#include "platform/photos/ChangeTransaction.h"

namespace photos {

namespace {

// Index into waiting_, which keeps one list per level, so a prompt answers only the requests of
// its own level.
size_t slot(AccessLevel level) { return level == AccessLevel::addOnly ? 0 : 1; }

} // namespace

PhotoLibrary& PhotoLibrary::shared() {
    static PhotoLibrary library;
    return library;
}

PhotoLibrary::PhotoLibrary() : queue_("photos.library", foundation::QualityOfService::userInitiated) {}

std::filesystem::path PhotoLibrary::folder() const { return foundation::DeviceProfile::current().photoLibraryFolder; }

AuthorizationStatus PhotoLibrary::authorizationStatus(AccessLevel level) const {
    if (foundation::DeviceProfile::current().photoAccessRestricted)
        return AuthorizationStatus::restricted;
    auto status = store_.stored(level);
    // The fallback goes one way: undecided add-only access takes whatever read-write holds, but
    // read-write never borrows from add-only.
    if (status == AuthorizationStatus::notDetermined && level == AccessLevel::addOnly)
        status = store_.stored(AccessLevel::readWrite);
    return status;
}

void PhotoLibrary::requestAuthorization(AccessLevel level, std::function<void(AuthorizationStatus)> handler) {
    if (auto status = authorizationStatus(level); status != AuthorizationStatus::notDetermined) {
        queue_.async([handler = std::move(handler), status] { handler(status); });
        return;
    }
    {
        std::lock_guard lock(mutex_);
        auto& waiting = waiting_[slot(level)];
        waiting.push_back(std::move(handler));
        // Only the request that finds the list empty goes on to show the prompt. With three in a
        // row the sizes are 1, 2 and 3, so the last two stop here.
        if (waiting.size() > 1)
            return; // the prompt is up already; its answer goes to every waiting request
    }
    foundation::mainQueue().async([this, level] {
        AuthorizationPrompt::show(folder(), [this, level](std::optional<AuthorizationStatus> answer) {
            // A store that cannot write has said so on the console, and keeps the answer for this
            // run: nothing more to do here.
            if (answer)
                (void)store_.store(level, *answer);
            std::vector<std::function<void(AuthorizationStatus)>> handlers;
            {
                // The swap empties the list, so a later undecided request prompts again. The
                // handlers run after the lock is released and may themselves request access.
                std::lock_guard lock(mutex_);
                handlers.swap(waiting_[slot(level)]);
            }
            // The device may have become restricted while the prompt was up.
            auto status = answer ? authorizationStatus(level) : AuthorizationStatus::notDetermined;
            queue_.async([handlers = std::move(handlers), status] {
                for (auto& handler : handlers)
                    handler(status);
            });
        });
    });
}

void PhotoLibrary::setAuthorizationStatus(AccessLevel level, AuthorizationStatus status) {
    if (status == AuthorizationStatus::restricted)
        return;
    (void)store_.store(level, status); // a failed write is reported and held for this run
}

std::filesystem::path PhotoLibrary::savedAssetsFolder() const { return folder() / applicationDisplayName(); }

void PhotoLibrary::performChanges(std::function<void()> changes, ChangeCompletion completion) {
    queue_.async([this, changes = std::move(changes), completion = std::move(completion)] {
        ChangeTransaction transaction;
        std::optional<LibraryError> error;
        try {
            // The scope ends with the try block, before the commit, so the transaction is current
            // only while changes() runs.
            ChangeTransaction::Scope scope(transaction);
            changes();
        } catch (const std::exception& exception) {
            error = LibraryError{LibraryError::Code::invalidResource, exception.what(), {}};
        }
        if (!error)
            error = transaction.commit(savedAssetsFolder());
        // Moving from an optional leaves it engaged, so !error reads the same whichever argument
        // is built first.
        if (completion)
            completion(!error, std::move(error));
    });
}

} // namespace photos
