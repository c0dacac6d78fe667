/*
 * Holds the one keyboard object, built on the first current() call.
 */
#include "platform/ui/Keyboard.h"

namespace ui {

Keyboard& Keyboard::current() {
    static Keyboard keyboard;
    return keyboard;
}

} // namespace ui
