#pragma once
// The ad-network client. start() brings the client up (once; later calls complete at once) and
// calls its completion on the main thread after a short delay with the adapters' states.
// AppOpenAd::load() asks the network for an app-open ad. There is no ad server here: a load
// completes, on the main thread after a short delay, with an ad object that has nothing to show,
// or with an Error when offline (device profile), when the unit identifier is empty, or before
// start(). No ad is ever drawn and nothing is sent anywhere.
#include "platform/services/Error.h"

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace services {

struct AdapterStatus {
    enum class State { notReady, ready };
    State state = State::notReady;
    std::string description;
};

struct InitializationStatus {
    // By adapter name.
    std::map<std::string, AdapterStatus> adapterStatuses;
};

// A default ad request (no keywords, no extras).
struct AdRequest {};

class FullScreenContentDelegate {
public:
    virtual ~FullScreenContentDelegate() = default;
};

class AppOpenAd {
public:
    using Completion = std::function<void(std::shared_ptr<AppOpenAd>, const std::optional<Error>&)>;
    static constexpr const char* errorDomain = "AdNetwork";
    static constexpr double loadDelay = 0.5;

    static void load(const std::string& adUnitID, const AdRequest& request, Completion completion);

    explicit AppOpenAd(std::string adUnitID) : adUnitID_(std::move(adUnitID)) {}
    const std::string& adUnitID() const { return adUnitID_; }
    std::weak_ptr<FullScreenContentDelegate> fullScreenContentDelegate;

private:
    std::string adUnitID_;
};

class MobileAds {
public:
    using Completion = std::function<void(const InitializationStatus&)>;
    static constexpr double startDelay = 0.2;

    static MobileAds& shared();

    void start(Completion completion = {});
    bool isStarted() const;
    // How many times start() was called in this run (tests).
    int startCount() const;
    // Forgets the start, as a new process would (tests).
    void reset();

private:
    MobileAds() = default;
    mutable std::mutex mutex_;
    bool started_ = false;
    int startCount_ = 0;
};

} // namespace services
