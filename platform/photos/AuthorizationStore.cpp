/*
 * Keeps one answer per access level, looking first at answers that failed to reach the file and
 * then at the file itself. One mutex covers both, so a reader of the same store does not see the
 * state between a file update and the matching change in memory.
 */
#include "platform/photos/AuthorizationStore.h"

namespace photos {

namespace {

size_t slot(AccessLevel level) { return level == AccessLevel::addOnly ? 0 : 1; }

} // namespace

std::filesystem::path AuthorizationStore::filePath() { return foundation::StateFile("photo-access.json").path(); }

AuthorizationStatus AuthorizationStore::stored(AccessLevel level) const {
    std::lock_guard lock(mutex_);
    // A failed write outranks the file until a later store() for the same level succeeds; a failed
    // forget counts too, as notDetermined.
    if (auto& unsaved = unsaved_[slot(level)])
        return *unsaved;
    auto answers = file_.read();
    auto entry = answers.find(name(level));
    if (entry == answers.end() || !entry->second.stringValue())
        return AuthorizationStatus::notDetermined;
    return authorizationStatusNamed(*entry->second.stringValue()).value_or(AuthorizationStatus::notDetermined);
}

bool AuthorizationStore::store(AccessLevel level, AuthorizationStatus status) {
    std::lock_guard lock(mutex_);
    const bool stored = file_.update([&](foundation::Json::Object& answers) {
        if (status == AuthorizationStatus::notDetermined)
            answers.erase(std::string(name(level)));
        else
            answers[std::string(name(level))] = std::string(name(status));
    });
    if (stored)
        unsaved_[slot(level)].reset();
    else
        unsaved_[slot(level)] = status;
    return stored;
}

} // namespace photos
