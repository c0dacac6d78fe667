/*
 * Converts statuses and access levels to the names used in storage, and statuses back. Each enum
 * has one table, built at first use and shared by later calls; the status table serves both
 * directions.
 */
#include "platform/photos/AuthorizationStatus.h"

#include "platform/foundation/EnumNames.h"

namespace photos {

namespace {

const foundation::EnumNames<AuthorizationStatus>& statusNames() {
    static const foundation::EnumNames<AuthorizationStatus> names = {
        {AuthorizationStatus::notDetermined, "notDetermined"},
        {AuthorizationStatus::restricted, "restricted"},
        {AuthorizationStatus::denied, "denied"},
        {AuthorizationStatus::authorized, "authorized"},
        {AuthorizationStatus::limited, "limited"},
    };
    return names;
}

const foundation::EnumNames<AccessLevel>& levelNames() {
    static const foundation::EnumNames<AccessLevel> names = {{AccessLevel::addOnly, "addOnly"},
                                                             {AccessLevel::readWrite, "readWrite"}};
    return names;
}

} // namespace

// A value outside the table gives "unknown", which is not in the table either, so reading it back
// yields nothing.
std::string_view name(AuthorizationStatus status) { return statusNames().name(status).value_or("unknown"); }

std::optional<AuthorizationStatus> authorizationStatusNamed(std::string_view name) { return statusNames().value(name); }

std::string_view name(AccessLevel level) { return levelNames().name(level).value_or("readWrite"); }

} // namespace photos
