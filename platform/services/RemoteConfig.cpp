/*
 * Answers every lookup from one mutex-guarded map of defaults, because a fetch here never brings
 * in new values. setDefaults() replaces the map, configValue() pairs an entry with its source, and
 * the value's accessors convert between text, number and Boolean at the moment of reading.
 * fetchAndActivate() only records a failure and reports it from a serial queue.
 */
#include "platform/services/RemoteConfig.h"

#include "platform/foundation/Console.h"
#include "platform/foundation/DeviceProfile.h"
#include "platform/foundation/SerialQueue.h"
#include "platform/services/BundleJson.h"

#include <charconv>
#include <sstream>

namespace services {

namespace {

foundation::SerialQueue& fetchQueue() {
    static foundation::SerialQueue queue("services.remote-config");
    return queue;
}

std::string numberText(double value) {
    std::ostringstream text;
    text << value;
    return text.str();
}

} // namespace

// Integers are tried before doubles because numberText() keeps a stream's default six significant
// digits: 1234567 gives "1234567" here, but would give "1.23457e+06" there.
std::string RemoteConfigValue::stringValue() const {
    if (auto text = value_.stringValue())
        return *text;
    if (auto integer = value_.integerValue(); integer && value_.isInteger())
        return std::to_string(*integer);
    if (auto number = value_.doubleValue())
        return numberText(*number);
    if (auto b = value_.boolValue())
        return *b ? "true" : "false";
    return {};
}

double RemoteConfigValue::numberValue() const {
    if (auto number = value_.doubleValue())
        return *number;
    if (auto b = value_.boolValue())
        return *b ? 1 : 0;
    if (auto text = value_.stringValue()) {
        double number = 0;
        auto result = std::from_chars(text->data(), text->data() + text->size(), number);
        // Text counts only when all of it is a number: "3.5" gives 3.5, while "3.5s", " 3", an
        // empty string and an out-of-range number give 0.
        return result.ec == std::errc() && result.ptr == text->data() + text->size() ? number : 0;
    }
    return 0;
}

bool RemoteConfigValue::boolValue() const {
    if (auto b = value_.boolValue())
        return *b;
    if (auto number = value_.doubleValue())
        return *number != 0;
    // The match is exact, so "True" and "on" read as false.
    if (auto text = value_.stringValue())
        return *text == "true" || *text == "1" || *text == "yes" || *text == "YES";
    return false;
}

RemoteConfig& RemoteConfig::remoteConfig() {
    static RemoteConfig* instance = new RemoteConfig(); // lives for the whole run
    return *instance;
}

bool RemoteConfig::setDefaults(const std::string& resourceName) {
    std::string problem;
    auto document = readBundleJsonObject(resourceName, problem);
    // Entries gather in a local map, so one unsuitable member rejects the whole resource and the
    // defaults in force stay untouched. The lock is then needed only for the final move.
    std::map<std::string, foundation::Json> defaults;
    if (document) {
        for (const auto& [key, value] : *document->objectValue()) {
            if (!value.isString() && !value.isNumber() && !value.isBool()) {
                problem = "the value of \"" + key + "\" is not a string, a number or a Boolean";
                break;
            }
            defaults.emplace(key, value);
        }
    }
    if (!problem.empty()) {
        foundation::Console::print("RemoteConfig: the defaults " + resourceName + " cannot be used: " + problem);
        return false;
    }
    std::lock_guard lock(mutex_);
    defaults_ = std::move(defaults);
    return true;
}

void RemoteConfig::fetchAndActivate(Completion completion) {
    const bool online = foundation::DeviceProfile::current().networkReachable;
    fetchQueue().async([this, online, completion = std::move(completion)] {
        {
            // The lock ends with this inner scope, before the completion runs. A completion may
            // call lastFetchStatus() or configValue(), which take the same non-recursive mutex and
            // would otherwise deadlock.
            std::lock_guard lock(mutex_);
            lastFetchStatus_ = RemoteConfigFetchStatus::failure;
        }
        Error error{errorDomain, online ? 2 : 1,
                    online
                        ? "No fetch was possible: there is no remote configuration server; the defaults stay in force."
                        : std::string("No fetch was possible: ") + offlineDescription};
        if (completion)
            completion(RemoteConfigFetchAndActivateStatus::error, error);
    });
}

RemoteConfigFetchStatus RemoteConfig::lastFetchStatus() const {
    std::lock_guard lock(mutex_);
    return lastFetchStatus_;
}

RemoteConfigValue RemoteConfig::configValue(const std::string& key) const {
    // The result is built while the lock is held, so setDefaults() on another thread cannot
    // replace the map under the iterator.
    std::lock_guard lock(mutex_);
    if (auto it = defaults_.find(key); it != defaults_.end())
        return {it->second, RemoteConfigSource::defaultValue};
    return {};
}

void RemoteConfig::reset() {
    std::lock_guard lock(mutex_);
    defaults_.clear();
    lastFetchStatus_ = RemoteConfigFetchStatus::noFetchYet;
}

} // namespace services
