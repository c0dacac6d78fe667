#include "platform/photos/AuthorizationStore.h"

#include "platform/foundation/Console.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/UserDirectories.h"

#include <fstream>
#include <sstream>

namespace photos {

namespace {

constexpr std::uintmax_t maxFileSize = 64 * 1024;

foundation::Json::Object readAnswers(const std::filesystem::path& path) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error) || std::filesystem::file_size(path, error) > maxFileSize)
        return {};
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    auto json = foundation::Json::parse(text.str());
    if (!json || !json->objectValue())
        return {};
    return *json->objectValue();
}

size_t slot(AccessLevel level) { return level == AccessLevel::addOnly ? 0 : 1; }

} // namespace

std::filesystem::path AuthorizationStore::filePath() {
    return foundation::UserDirectories::applicationDataDirectory() / "photo-access.json";
}

AuthorizationStatus AuthorizationStore::stored(AccessLevel level) const {
    std::lock_guard lock(mutex_);
    if (auto& unsaved = unsaved_[slot(level)])
        return *unsaved;
    auto answers = readAnswers(filePath());
    auto entry = answers.find(name(level));
    if (entry == answers.end() || !entry->second.stringValue())
        return AuthorizationStatus::notDetermined;
    return authorizationStatusNamed(*entry->second.stringValue()).value_or(AuthorizationStatus::notDetermined);
}

bool AuthorizationStore::store(AccessLevel level, AuthorizationStatus status) {
    std::lock_guard lock(mutex_);
    const auto path = filePath();
    auto answers = readAnswers(path);
    if (status == AuthorizationStatus::notDetermined)
        answers.erase(std::string(name(level)));
    else
        answers[std::string(name(level))] = std::string(name(status));

    std::error_code error;
    std::filesystem::create_directories(path.parent_path(), error);
    if (!foundation::FileManager::defaultManager().writeAtomically(
            path, foundation::Json(answers).serialized(true) + "\n", &error)) {
        foundation::Console::print("Cannot keep the photo-access answer in " + path.string() + ": " + error.message());
        unsaved_[slot(level)] = status;
        return false;
    }
    unsaved_[slot(level)].reset();
    return true;
}

} // namespace photos
