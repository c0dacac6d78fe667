/*
 * Keeps one list of observers in registration order and delivers each notification to those
 * registered under its name. Both forms of addObserver() end in add(), which appends a record to
 * the list. post() copies the matching records under the mutex and calls their handlers after
 * releasing it, so a handler may itself post, add or remove observers. Removal takes a record off
 * the list and clears its active flag, which a post already holding that record tests just before
 * the call.
 */
#include "platform/foundation/NotificationCenter.h"

#include <algorithm>
#include <atomic>

namespace foundation {

// Shared by the list and the copies that running posts hold, so a removed record lives until the
// last of them lets go. Only the active flag changes once the record is in the list, which is why
// it alone is atomic.
struct NotificationCenter::Observer {
    ObserverToken token;
    std::string name;
    const void* target = nullptr;         // for removal by target; never dereferenced
    std::weak_ptr<const void> weakTarget; // empty for a handler observer
    bool hasTarget = false;
    Handler handler;
    std::atomic<bool> active{true};
};

NotificationCenter& NotificationCenter::defaultCenter() {
    static NotificationCenter* center = new NotificationCenter; // lives for the whole run
    return *center;
}

NotificationCenter::ObserverToken NotificationCenter::addObserver(std::string name, Handler handler) {
    return add(std::move(name), nullptr, {}, std::move(handler));
}

NotificationCenter::ObserverToken NotificationCenter::add(std::string name, const void* target,
                                                          std::weak_ptr<const void> weakTarget, Handler handler) {
    auto observer = std::make_shared<Observer>();
    observer->name = std::move(name);
    observer->target = target;
    observer->hasTarget = target != nullptr;
    observer->weakTarget = std::move(weakTarget);
    observer->handler = std::move(handler);
    std::lock_guard lock(mutex_);
    // Numbered and appended under one lock, so list order is also token order.
    observer->token = nextToken_++;
    observers_.push_back(observer);
    return observer->token;
}

void NotificationCenter::removeObserver(ObserverToken token) {
    std::lock_guard lock(mutex_);
    std::erase_if(observers_, [&](const std::shared_ptr<Observer>& observer) {
        if (observer->token != token)
            return false;
        observer->active = false;
        return true;
    });
}

void NotificationCenter::removeObserver(const void* target, const std::string& name) {
    // Handler observers have a null target, so a null here would match and remove them all.
    if (!target)
        return;
    std::lock_guard lock(mutex_);
    std::erase_if(observers_, [&](const std::shared_ptr<Observer>& observer) {
        if (observer->target != target || (!name.empty() && observer->name != name))
            return false;
        observer->active = false;
        return true;
    });
}

void NotificationCenter::post(std::string name, const void* object, Notification::UserInfo userInfo) {
    post(Notification{std::move(name), object, std::move(userInfo)});
}

void NotificationCenter::post(const Notification& notification) {
    std::vector<std::shared_ptr<Observer>> matching;
    {
        std::lock_guard lock(mutex_);
        // Observations whose target is gone are dropped here.
        std::erase_if(observers_, [](const std::shared_ptr<Observer>& observer) {
            // The flag is needed because the empty weak pointer of a handler observer also counts
            // as expired.
            return observer->hasTarget && observer->weakTarget.expired();
        });
        for (auto& observer : observers_)
            if (observer->name == notification.name)
                matching.push_back(observer);
    }
    // An observer added by one of these handlers is not in the copy and first hears the next post.
    for (auto& observer : matching)
        if (observer->active)
            observer->handler(notification);
}

} // namespace foundation
