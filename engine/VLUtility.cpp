#include "engine/VLUtility.h"

VLUtility& VLUtility::shared() {
    static VLUtility* utility = new VLUtility; // lives for the whole run
    return *utility;
}
