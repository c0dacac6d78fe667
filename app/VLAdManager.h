#pragma once
// The identifier under which the application is registered at one of the mediated ad networks;
// the consent flow hands it to the ad networks' privacy settings. One instance, read only.
#include <string>

struct VLAdManager {
    const std::string pangleAppID;

    static const VLAdManager shared;
};
