#pragma once
// Outlets for storyboards: a class names the members that scene files may connect, in its
// ClassInfo, next to its properties:
//
//     registerOutlet(c, "titleLabel", &TipViewController::titleLabel);             // std::shared_ptr<Label>
//     registerOutletCollection(c, "cells", &SettingViewController::cells);         // std::vector<std::shared_ptr<TableViewCell>>
//
// An outlet is an ordinary property of object type; a collection takes an ObjectList and
// refuses one that holds an object of another class.
#include "platform/ui/objects/ClassInfo.h"
#include "platform/ui/objects/ObjectList.h"

#include <memory>
#include <string>
#include <vector>

namespace ui {

template <class C, class T>
void registerOutlet(ClassInfo& info, std::string name, std::shared_ptr<T> C::*member) {
    info.property<C>(
        std::move(name), [member](const C& c) { return c.*member; },
        [member](C& c, std::shared_ptr<T> value) { c.*member = std::move(value); });
}

template <class C, class T>
void registerOutletCollection(ClassInfo& info, std::string name, std::vector<std::shared_ptr<T>> C::*member) {
    std::string className = info.name();
    info.property<C>(
        name,
        [member](const C& c) {
            std::vector<std::shared_ptr<Object>> objects((c.*member).begin(), (c.*member).end());
            return std::make_shared<ObjectList>(std::move(objects));
        },
        [member, name, className](C& c, std::shared_ptr<ObjectList> list) {
            std::vector<std::shared_ptr<T>> typed;
            if (list)
                for (auto& object : list->objects()) {
                    auto cast = std::dynamic_pointer_cast<T>(object);
                    if (!cast)
                        throw KeyValueError(className + "." + name + " cannot hold a "
                                            + (object ? object->className() : std::string("nil")));
                    typed.push_back(std::move(cast));
                }
            c.*member = std::move(typed);
        });
}

} // namespace ui
