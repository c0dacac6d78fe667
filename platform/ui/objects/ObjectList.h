#pragma once
// A list of objects as one value: how a storyboard hands an outlet collection to its owner.
// registerOutlet() and registerOutletCollection() in Outlets.h register the owner's side.
#include "platform/ui/objects/Object.h"

#include <memory>
#include <vector>

namespace ui {

class ObjectList : public Object {
public:
    explicit ObjectList(std::vector<std::shared_ptr<Object>> objects = {}) : objects_(std::move(objects)) {}

    static const ClassInfo& staticClassInfo();
    const ClassInfo& classInfo() const override { return staticClassInfo(); }

    const std::vector<std::shared_ptr<Object>>& objects() const { return objects_; }

private:
    std::vector<std::shared_ptr<Object>> objects_;
};

} // namespace ui
