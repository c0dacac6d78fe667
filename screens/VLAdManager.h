#pragma once
// The identifier under which the application is registered at one of the mediated ad networks;
// the consent flow hands it to the ad networks' privacy settings. One instance, read only.
#include <string>

namespace velmira {

struct VLAdManager {
    const std::string pangleAppID;

    static const VLAdManager shared;
};

} // namespace velmira
