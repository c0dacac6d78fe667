#pragma once
// The on-screen question for photo-library access: an alert over whatever the key window shows,
// with "Allow Full Access", "Limit Access" and "Don't Allow". It is the only place where the
// user's answer comes from; the library stores it.
#include "platform/photos/AuthorizationStatus.h"

#include <filesystem>
#include <functional>
#include <optional>

namespace photos {

class AuthorizationPrompt {
public:
    // Shows the question on the main thread (call it there). ANSWER receives authorized,
    // limited or denied once the user chose, on the main thread; nothing, at once, when there
    // is no window to ask in.
    static void show(const std::filesystem::path& libraryFolder,
                     std::function<void(std::optional<AuthorizationStatus>)> answer);
};

} // namespace photos
