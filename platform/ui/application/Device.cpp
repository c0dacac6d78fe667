/*
 * Holds the one device object, a phone until set otherwise.
 */
#include "platform/ui/application/Device.h"

namespace ui {

Device& Device::current() {
    static Device device;
    return device;
}

} // namespace ui
