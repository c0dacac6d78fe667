/*
 * Holds an optional on/off value, read from its file at the first question and then answered from
 * memory, with one mutex guarding it all.
 */
#include "platform/services/CollectionSwitch.h"

namespace services {

namespace {
constexpr const char* key = "collectionEnabled";
}

bool CollectionSwitch::isEnabled() {
    std::lock_guard lock(mutex_);
    if (!loaded_) {
        auto contents = file_.read();
        if (auto it = contents.find(key); it != contents.end())
            value_ = it->second.boolValue();
        loaded_ = true;
    }
    // The default is asked afresh each time, under the lock, so the function must not call back
    // into this switch.
    return value_ ? *value_ : defaultValue_();
}

void CollectionSwitch::setEnabled(bool enabled) {
    std::lock_guard lock(mutex_);
    loaded_ = true;
    if (value_ == enabled)
        return;
    value_ = enabled;
    // A failed write has printed its line; the switch holds for this run.
    (void)file_.write({{key, enabled}});
}

void CollectionSwitch::reload() {
    std::lock_guard lock(mutex_);
    loaded_ = false;
    value_.reset();
}

} // namespace services
