#pragma once
// What the user allowed the application to do with the photo library. The raw values are the
// ones stored and the ones callers compare against.
#include <optional>
#include <string_view>

namespace photos {

// Reading and writing the library, or only adding to it.
enum class AccessLevel { addOnly = 1, readWrite = 2 };

enum class AuthorizationStatus {
    notDetermined = 0, // not asked yet
    restricted = 1,    // the device does not let the user grant access
    denied = 2,
    authorized = 3,
    limited = 4, // access to what the user picks
};

// The status's name as stored ("authorized"), and back; nothing for an unknown name.
std::string_view name(AuthorizationStatus status);
[[nodiscard]] std::optional<AuthorizationStatus> authorizationStatusNamed(std::string_view name);
std::string_view name(AccessLevel level);

} // namespace photos
