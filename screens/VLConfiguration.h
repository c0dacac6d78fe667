#pragma once
// The one configuration object of the run: the adjust screen's reset values and current values,
// the support and contact settings, the app-open ad unit and the two run flags of the launch
// and consent handling. It lives in memory only: every launch starts from the values below.
// Created on first access (safely, from any thread); its fields are read and written on the
// main thread only.
#include "platform/foundation/Number.h"

#include <string>

namespace velmira {

class VLConfiguration {
public:
    static VLConfiguration& shared();

    const foundation::Number defaultSaturationValue{1};
    const foundation::Number defaultContrastValue{1};
    const foundation::Number defaultUnsharpIntensityValue{0};
    foundation::Number currentSaturationValue{1};
    foundation::Number currentContrastValue{1};
    foundation::Number currentUnsharpIntensityValue{0};

    // Settings of whoever publishes the application, fixed when it is built.
    const std::string STR_MAILADDRESS;
    const std::string URL_AppStore;
    const std::string URL_PRIVACYPOLICY_JP;
    const std::string URL_PRIVACYPOLICY_EN;
    const std::string URL_LINEMESSAGE;
    const std::string ADMOB_OPENAD_ID;

    bool isMobileAdsStartCalled = false;
    bool isInitialFirebase = false;

    VLConfiguration(const VLConfiguration&) = delete;
    VLConfiguration& operator=(const VLConfiguration&) = delete;

private:
    VLConfiguration();
};

} // namespace velmira
