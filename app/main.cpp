// Process entry.
#include "platform/foundation/Console.h"

int main() {
    foundation::Console::print("Velmira: run loop started and stopped; no window yet");
    return 0;
}
