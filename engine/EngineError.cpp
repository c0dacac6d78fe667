/*
 * Writes a failure's text to the console when it is marked to print.
 */
#include "engine/EngineError.h"

#include "platform/foundation/Console.h"

namespace velmira {

void printFailure(const EngineError& error) {
    if (error.printsLine())
        foundation::Console::print(error.what());
}

} // namespace velmira
