#pragma once
// The notification centre: observers register for a notification name (from any sender) with a
// handler or with a target object and one of its member functions; post() calls every matching
// observer at once, on the posting thread, in the order they registered. A target is held
// weakly: once it is gone it is no longer called, and its observations are dropped. An observer
// removed while a post is under way is not called after removeObserver() has returned.
#include "platform/foundation/Notification.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace foundation {

class NotificationCenter {
public:
    using Handler = std::function<void(const Notification&)>;
    using ObserverToken = std::uint64_t;

    static NotificationCenter& defaultCenter();

    // Calls HANDLER for every notification named NAME; the token removes it again.
    ObserverToken addObserver(std::string name, Handler handler);

    // Calls TARGET->METHOD for every notification named NAME while TARGET is alive.
    template <class T>
    ObserverToken addObserver(const std::shared_ptr<T>& target, void (T::*method)(const Notification&),
                              std::string name) {
        std::weak_ptr<T> weak = target;
        return add(std::move(name), target.get(), weak, [weak, method](const Notification& notification) {
            if (auto strong = weak.lock())
                ((*strong).*method)(notification);
        });
    }

    void removeObserver(ObserverToken token);
    // Removes every observation of TARGET, or only those of NAME when a name is given.
    void removeObserver(const void* target, const std::string& name = {});

    void post(const Notification& notification);
    void post(std::string name, const void* object = nullptr, Notification::UserInfo userInfo = {});

private:
    struct Observer;
    ObserverToken add(std::string name, const void* target, std::weak_ptr<const void> weakTarget, Handler handler);

    std::mutex mutex_;
    std::vector<std::shared_ptr<Observer>> observers_;
    ObserverToken nextToken_ = 1;
};

} // namespace foundation
