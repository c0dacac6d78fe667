#include "platform/photos/AuthorizationStatus.h"

#include <array>
#include <utility>

namespace photos {

namespace {

constexpr std::array<std::pair<AuthorizationStatus, std::string_view>, 5> statusNames{{
    {AuthorizationStatus::notDetermined, "notDetermined"},
    {AuthorizationStatus::restricted, "restricted"},
    {AuthorizationStatus::denied, "denied"},
    {AuthorizationStatus::authorized, "authorized"},
    {AuthorizationStatus::limited, "limited"},
}};

} // namespace

std::string_view name(AuthorizationStatus status) {
    for (auto& [value, text] : statusNames)
        if (value == status)
            return text;
    return "unknown";
}

std::optional<AuthorizationStatus> authorizationStatusNamed(std::string_view name) {
    for (auto& [value, text] : statusNames)
        if (text == name)
            return value;
    return std::nullopt;
}

std::string_view name(AccessLevel level) { return level == AccessLevel::addOnly ? "addOnly" : "readWrite"; }

} // namespace photos
