#include "engine/VLUtility.h"

namespace velmira {

VLUtility& VLUtility::shared() {
    static VLUtility* utility = new VLUtility; // lives for the whole run
    return *utility;
}

} // namespace velmira
