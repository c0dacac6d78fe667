#pragma once
// The user's answers about photo-library access, kept across runs the way the platform keeps
// them: one small state file under the data home ($XDG_DATA_HOME/velmira/photo-access.json),
// {"readWrite": "authorized"}, changed under its lock at each answer and read afresh each time, so
// that another process (the settings screen of a second window, a test's new home) is followed.
// A missing file means nothing was answered yet; a damaged or unreadable one is handled as every
// state file is (moved aside, or left as it is, with one console line).
#include "platform/foundation/StateFile.h"
#include "platform/photos/AuthorizationStatus.h"

#include <filesystem>
#include <mutex>
#include <optional>

namespace photos {

class AuthorizationStore {
public:
    static std::filesystem::path filePath();

    // The stored answer for LEVEL; notDetermined when there is none.
    AuthorizationStatus stored(AccessLevel level) const;
    // Stores an answer (notDetermined forgets it). False, with one console line, when the file
    // cannot be written; the answer then holds for this run only.
    [[nodiscard]] bool store(AccessLevel level, AuthorizationStatus status);

private:
    foundation::StateFile file_{"photo-access.json"};
    mutable std::mutex mutex_;
    // Answers that could not be written, so a full disk does not ask the user again and again.
    std::optional<AuthorizationStatus> unsaved_[2];
};

} // namespace photos
