/*
 * Answers start() and AppOpenAd::load() through delayed calls on the main queue, with the device
 * profile's networkReachable flag deciding between success and the offline answer. The started
 * flag and the count are shared under one mutex. load() checks that flag, which start() sets at
 * once, so a load right after start() passes without waiting for start's completion.
 */
#include "platform/services/MobileAds.h"

#include "platform/foundation/DeviceProfile.h"
#include "platform/foundation/MainQueue.h"
#include "platform/services/MediatedNetworks.h"

namespace services {

namespace {

InitializationStatus currentStatus() {
    InitializationStatus status;
    const bool online = foundation::DeviceProfile::current().networkReachable;
    for (const auto& name : MediatedNetworks::adapterNames())
        status.adapterStatuses[name] = online ? AdapterStatus{AdapterStatus::State::ready, "Ready."}
                                              : AdapterStatus{AdapterStatus::State::notReady, offlineDescription};
    return status;
}

} // namespace

MobileAds& MobileAds::shared() {
    static MobileAds* instance = new MobileAds(); // lives for the whole run
    return *instance;
}

void MobileAds::start(Completion completion) {
    bool already = false;
    {
        std::lock_guard lock(mutex_);
        already = started_;
        started_ = true;
        ++startCount_;
    }
    // Queued outside the lock, so the completion may call back into this object. The status is
    // built when the call runs, so a change of network during the delay shows in it. A repeated
    // call has no delay and can complete before the first one's 0.2 seconds are up.
    foundation::mainQueue().asyncAfter(already ? 0 : startDelay, [completion = std::move(completion)] {
        if (completion)
            completion(currentStatus());
    });
}

bool MobileAds::isStarted() const {
    std::lock_guard lock(mutex_);
    return started_;
}

int MobileAds::startCount() const {
    std::lock_guard lock(mutex_);
    return startCount_;
}

void MobileAds::reset() {
    std::lock_guard lock(mutex_);
    started_ = false;
    startCount_ = 0;
}

void AppOpenAd::load(const std::string& adUnitID, const AdRequest&, Completion completion) {
    // The outcome is fixed here, at the call, and only reported after the delay. The first failing
    // check wins: an empty identifier before start() gives code 1, not 2.
    std::optional<Error> error;
    if (!MobileAds::shared().isStarted())
        error = Error{errorDomain, 1, "The ad-network client has not been started."};
    else if (adUnitID.empty())
        error = Error{errorDomain, 2, "Invalid ad unit identifier: it is empty."};
    else if (!foundation::DeviceProfile::current().networkReachable)
        error = Error{errorDomain, 3, offlineDescription};
    foundation::mainQueue().asyncAfter(loadDelay, [adUnitID, error, completion = std::move(completion)] {
        if (!completion)
            return;
        if (error)
            completion(nullptr, error);
        else
            completion(std::make_shared<AppOpenAd>(adUnitID), std::nullopt);
    });
}

} // namespace services
