#include "screens/VLAdManager.h"

namespace velmira {

// A placeholder of the right form; a release build sets the publisher's identifier with
// -DVELMIRA_MEDIATION_APP_ID='"..."'.
#ifndef VELMIRA_MEDIATION_APP_ID
#define VELMIRA_MEDIATION_APP_ID "0000000"
#endif

const VLAdManager VLAdManager::shared{VELMIRA_MEDIATION_APP_ID};

} // namespace velmira
