#pragma once
// A collection switch kept in a state file: on or off once set, else a default given when read.
#include "platform/foundation/StateFile.h"

#include <functional>
#include <mutex>
#include <optional>

namespace services {

class CollectionSwitch {
public:
    CollectionSwitch(std::string fileName, std::function<bool()> defaultValue)
        : file_(std::move(fileName)), defaultValue_(std::move(defaultValue)) {}

    bool isEnabled();
    void setEnabled(bool enabled);
    // Forgets what was read, so the next question reads the file again.
    void reload();

private:
    std::mutex mutex_;
    foundation::StateFile file_;
    std::function<bool()> defaultValue_;
    bool loaded_ = false;
    std::optional<bool> value_;
};

} // namespace services
