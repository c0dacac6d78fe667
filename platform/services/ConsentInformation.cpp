/*
 * Keeps the consent state in memory under one mutex and mirrors it to a file. Loading fills the
 * state at construction; a refresh derives the status from the device profile and the stored
 * answer, and the form's answer can then move it from required to obtained. Both changes are saved
 * while the lock is held, so the file follows the order of the changes in memory.
 */
#include "platform/services/ConsentInformation.h"

#include "platform/foundation/DeviceProfile.h"
#include "platform/foundation/MainQueue.h"

namespace services {

namespace {

const char* answerName(ConsentAnswer answer) {
    switch (answer) {
    case ConsentAnswer::consent: return "consent";
    case ConsentAnswer::doNotConsent: return "doNotConsent";
    case ConsentAnswer::none: break;
    }
    return "none";
}

// A null name, meaning an absent or non-text member, and an unfamiliar word both count as no
// answer. The words must match those from answerName(), or a saved answer would be lost on the
// next load.
ConsentAnswer answerNamed(const std::string* name) {
    if (name && *name == "consent")
        return ConsentAnswer::consent;
    if (name && *name == "doNotConsent")
        return ConsentAnswer::doNotConsent;
    return ConsentAnswer::none;
}

// An integer member of the file within 0...highest, else 0 (unknown).
int statusMember(const foundation::Json::Object& contents, const char* key, int highest) {
    auto it = contents.find(key);
    auto value = it == contents.end() ? std::nullopt : it->second.integerValue();
    // With highest 3, a stored 3 is kept while 4 or -1 becomes 0. This keeps the enum casts in
    // load() within their named values, so highest must grow with the enums.
    return value && *value >= 0 && *value <= highest ? int(*value) : 0;
}

} // namespace

ConsentInformation& ConsentInformation::shared() {
    // Never deleted, so the delayed block in requestConsentInfoUpdate() can hold a plain this
    // pointer.
    static ConsentInformation* information = new ConsentInformation(); // lives for the whole run
    return *information;
}

ConsentInformation::ConsentInformation() { load(); }

void ConsentInformation::load() {
    auto contents = file_.read();
    std::lock_guard lock(mutex_);
    status_ = ConsentStatus(statusMember(contents, "status", 3));
    privacyOptions_ = PrivacyOptionsRequirementStatus(statusMember(contents, "privacyOptionsRequirement", 2));
    auto answer = contents.find("answer");
    answer_ = answerNamed(answer == contents.end() ? nullptr : answer->second.stringValue());
    auto underAge = contents.find("underAgeOfConsent");
    underAge_ = underAge != contents.end() && underAge->second.boolValue().value_or(false);
}

void ConsentInformation::save() const {
    // A failed write has printed its line; the answers hold for this run.
    (void)file_.write({{"status", int(status_)},
                       {"privacyOptionsRequirement", int(privacyOptions_)},
                       {"answer", answerName(answer_)},
                       {"underAgeOfConsent", underAge_}});
}

void ConsentInformation::requestConsentInfoUpdate(const RequestParameters& parameters, Completion completion) {
    foundation::mainQueue().asyncAfter(refreshDelay, [this, parameters, completion = std::move(completion)] {
        // The profile is read after the delay, so a network lost or regained in the meantime
        // decides the outcome.
        const auto profile = foundation::DeviceProfile::current();
        if (!profile.networkReachable) {
            if (completion)
                completion(Error{errorDomain, 1, offlineDescription});
            return;
        }
        {
            std::lock_guard lock(mutex_);
            underAge_ = parameters.tagForUnderAgeOfConsent;
            if (profile.consentRequired) {
                // An answer from an earlier run is enough for obtained, so the user is not asked
                // again. Either answer counts, doNotConsent included.
                status_ = answer_ == ConsentAnswer::none ? ConsentStatus::required : ConsentStatus::obtained;
                privacyOptions_ = PrivacyOptionsRequirementStatus::required;
            } else {
                status_ = ConsentStatus::notRequired;
                privacyOptions_ = PrivacyOptionsRequirementStatus::notRequired;
            }
            save();
        }
        // Called after the lock's scope has ended: the mutex is not recursive, and a completion
        // that asked for consentStatus() under it would deadlock.
        if (completion)
            completion(std::nullopt);
    });
}

ConsentStatus ConsentInformation::consentStatus() const {
    std::lock_guard lock(mutex_);
    return status_;
}

bool ConsentInformation::canRequestAds() const {
    std::lock_guard lock(mutex_);
    return status_ == ConsentStatus::obtained || status_ == ConsentStatus::notRequired;
}

PrivacyOptionsRequirementStatus ConsentInformation::privacyOptionsRequirementStatus() const {
    std::lock_guard lock(mutex_);
    return privacyOptions_;
}

ConsentAnswer ConsentInformation::answer() const {
    std::lock_guard lock(mutex_);
    return answer_;
}

bool ConsentInformation::isTaggedUnderAgeOfConsent() const {
    std::lock_guard lock(mutex_);
    return underAge_;
}

void ConsentInformation::recordAnswer(ConsentAnswer answer) {
    std::lock_guard lock(mutex_);
    answer_ = answer;
    // Only required moves on to obtained. An answer given while the status is unknown or
    // notRequired is stored, but the status waits for the next refresh.
    if (answer != ConsentAnswer::none && status_ == ConsentStatus::required)
        status_ = ConsentStatus::obtained;
    save();
}

void ConsentInformation::reset() {
    {
        std::lock_guard lock(mutex_);
        status_ = ConsentStatus::unknown;
        privacyOptions_ = PrivacyOptionsRequirementStatus::unknown;
        answer_ = ConsentAnswer::none;
        underAge_ = false;
    }
    (void)file_.remove(); // a failed removal has printed its line
}

void ConsentInformation::reload() { load(); }

} // namespace services
