#pragma once
// Remote configuration: values by key, from defaults that the application ships in its bundle
// and, where a server would send them, remote values. There is no server here: fetchAndActivate()
// always reports that no fetch was possible (status error, with a readable Error) on a background
// thread, and the defaults stay in force.
//
// The defaults resource is NAME.json in the bundle: one JSON object whose members are the keys,
// each a string, a number or a Boolean:  {"welcome_text": "Hello", "retry_limit": 3}.
// A missing or malformed resource is reported in one console line and leaves the defaults as
// they were. A key without a default reads as the static value: "", 0, false.
#include "platform/foundation/Json.h"
#include "platform/services/Error.h"

#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>

namespace services {

enum class RemoteConfigFetchAndActivateStatus { successFetchedFromRemote, successUsingPreFetchedData, error };
enum class RemoteConfigFetchStatus { noFetchYet, success, failure, throttled };
enum class RemoteConfigSource { remote, defaultValue, staticValue };

class RemoteConfigValue {
public:
    RemoteConfigValue() = default;
    RemoteConfigValue(foundation::Json value, RemoteConfigSource source) : value_(std::move(value)), source_(source) {}

    std::string stringValue() const;
    double numberValue() const;
    bool boolValue() const;
    RemoteConfigSource source() const { return source_; }

private:
    foundation::Json value_;
    RemoteConfigSource source_ = RemoteConfigSource::staticValue;
};

class RemoteConfig {
public:
    using Completion = std::function<void(RemoteConfigFetchAndActivateStatus, const std::optional<Error>&)>;
    static constexpr const char* errorDomain = "RemoteConfig";

    static RemoteConfig& remoteConfig();

    // False (and one console line) when the resource is missing or malformed.
    [[nodiscard]] bool setDefaults(const std::string& resourceName);
    void fetchAndActivate(Completion completion);
    RemoteConfigFetchStatus lastFetchStatus() const;

    RemoteConfigValue configValue(const std::string& key) const;

    // Forgets the defaults and the fetch, as a new process would (tests).
    void reset();

private:
    RemoteConfig() = default;

    mutable std::mutex mutex_;
    std::map<std::string, foundation::Json> defaults_;
    RemoteConfigFetchStatus lastFetchStatus_ = RemoteConfigFetchStatus::noFetchYet;
};

} // namespace services
