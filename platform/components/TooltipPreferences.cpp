/*
 * Builds the shared preferences on first use and returns them by reference.
 */
#include "platform/components/TooltipPreferences.h"

namespace components {

TooltipPreferences& TooltipPreferences::global() {
    static TooltipPreferences preferences;
    return preferences;
}

} // namespace components
