/*
 * Raises a lowercase ASCII first letter of the main bundle's name; an empty name passes through
 * unchanged.
 */
#include "platform/photos/ApplicationName.h"

#include "platform/foundation/Bundle.h"

namespace photos {

std::string applicationDisplayName() {
    std::string name = foundation::Bundle::main().name();
    if (!name.empty() && name[0] >= 'a' && name[0] <= 'z')
        name[0] = static_cast<char>(name[0] - 'a' + 'A');
    return name;
}

} // namespace photos
