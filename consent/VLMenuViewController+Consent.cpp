// The home menu's consent flow. The consent client, the tracking prompt and the ad-network
// client come with the consent handling; until then the menu's first appearance only passes.
#include "screens/VLMenuViewController.h"

namespace velmira {

void VLMenuViewController::requestConsentAndStartAds() {}

void VLMenuViewController::adsViewDidAppear() {
    if (!initialize)
        return;
    initialize = false;
}

} // namespace velmira
