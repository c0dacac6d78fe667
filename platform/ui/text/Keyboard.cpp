/*
 * Holds the one shared keyboard, created on first use.
 */
#include "platform/ui/text/Keyboard.h"

namespace ui {

Keyboard& Keyboard::current() {
    static Keyboard keyboard;
    return keyboard;
}

} // namespace ui
