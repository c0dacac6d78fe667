#pragma once
// The consent client's information: what the user answered to the consent form, whether the
// region they live in requires consent, and what follows for ad requests. It is kept across runs
// in consent.json in the application's data folder, so between a refresh and its completion the
// answers are those of an earlier refresh, possibly of an earlier run.
//
//   refresh (requestConsentInfoUpdate)  -> after a short delay, on the main thread:
//       offline (device profile)            an Error, nothing changes
//       region requires consent             status required until the form is answered, then
//                                           obtained; privacy options required
//       elsewhere                           status not required; privacy options not required
//   before the first refresh of an installation every status is unknown and no ads may be
//   requested.
//
// Ads may be requested when the status is obtained or not required. A user tagged as under the
// age of consent is never shown the form (see ConsentForm), so in a region that requires consent
// their status stays required. The statuses may be read from any thread; refreshes and the form
// are for the main thread. A damaged file is moved aside and the client starts from its
// first-run state.
#include "platform/services/Error.h"
#include "platform/foundation/StateFile.h"

#include <functional>
#include <mutex>
#include <optional>

namespace services {

enum class ConsentStatus { unknown = 0, required = 1, notRequired = 2, obtained = 3 };
enum class PrivacyOptionsRequirementStatus { unknown = 0, required = 1, notRequired = 2 };
// What the user chose in the consent form.
enum class ConsentAnswer { none, consent, doNotConsent };

struct RequestParameters {
    bool tagForUnderAgeOfConsent = false;
};

class ConsentInformation {
public:
    using Completion = std::function<void(const std::optional<Error>&)>;
    // How long a refresh takes before its completion runs.
    static constexpr double refreshDelay = 0.3;
    static constexpr const char* errorDomain = "ConsentInformation";

    static ConsentInformation& shared();

    void requestConsentInfoUpdate(const RequestParameters& parameters, Completion completion);

    ConsentStatus consentStatus() const;
    bool canRequestAds() const;
    PrivacyOptionsRequirementStatus privacyOptionsRequirementStatus() const;
    ConsentAnswer answer() const;
    // Whether the last refresh tagged the user as under the age of consent.
    bool isTaggedUnderAgeOfConsent() const;

    // The form's answer: consent obtained, kept at once.
    void recordAnswer(ConsentAnswer answer);
    // Forgets everything, as on a new installation: the file is removed (through a link, the file
    // it points to).
    void reset();
    // Reads the file again, as a relaunch would (tests).
    void reload();

private:
    ConsentInformation();
    void load();
    void save() const; // with mutex_ held

    mutable std::mutex mutex_;
    foundation::StateFile file_{"consent.json"};
    ConsentStatus status_ = ConsentStatus::unknown;
    PrivacyOptionsRequirementStatus privacyOptions_ = PrivacyOptionsRequirementStatus::unknown;
    ConsentAnswer answer_ = ConsentAnswer::none;
    bool underAge_ = false;
};

} // namespace services
