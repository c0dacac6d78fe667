#pragma once
// A notification: a name, the object that posted it (compared by identity, may be null) and a
// user-info dictionary whose values may be of any type (numbers, strings, Booleans, rectangles,
// images...). Read a value with value<T>(key): null when the key is absent or holds another type.
#include <any>
#include <map>
#include <string>

namespace foundation {

struct Notification {
    using UserInfo = std::map<std::string, std::any>;

    std::string name;
    const void* object = nullptr;
    UserInfo userInfo;

    template <class T>
    const T* value(const std::string& key) const {
        auto found = userInfo.find(key);
        return found == userInfo.end() ? nullptr : std::any_cast<T>(&found->second);
    }
};

} // namespace foundation
