#pragma once
// A storyboard file as read, before anything is built from it: scenes with their controller
// class, properties, segues and view tree. StoryboardParser makes it; Storyboard builds from it.
// Every element keeps where it stands in the file, so that errors can name it.
#include "platform/ui/objects/Value.h"

#include <optional>
#include <string>
#include <vector>

namespace ui {

struct StoryboardLocation {
    int line = 0;
    int column = 0;
};

struct StoryboardProperty {
    std::string key;
    Value value;
    StoryboardLocation at;
};

// A segue as declared: shown, presented modally (with a presentation style) or unwound.
struct StoryboardSegueDeclaration {
    enum class Kind { show, present, unwind };
    std::string identifier;
    Kind kind = Kind::show;
    std::string destination;          // a scene name (show, present)
    std::optional<std::string> style; // a presentation style name (present)
    bool animated = true;
    std::string unwindAction; // a selector (unwind)
    StoryboardLocation at;
};

struct StoryboardOutlet {
    std::string name;
    bool collection = false;
    StoryboardLocation at;
};

struct StoryboardAction {
    std::string event; // a control event name; empty for a gesture recognizer
    std::string selector;
    StoryboardLocation at;
};

struct StoryboardObject {
    std::string className;
    std::string id;
    StoryboardLocation at;
    std::vector<StoryboardProperty> properties;
    std::vector<StoryboardOutlet> outlets;
    std::vector<StoryboardAction> actions;
    std::vector<StoryboardSegueDeclaration> segues;
    std::vector<StoryboardObject> children;
};

struct StoryboardScene {
    std::string name;
    std::string className;
    StoryboardLocation at;
    std::vector<StoryboardProperty> properties;
    std::vector<StoryboardSegueDeclaration> segues;
    // A navigation controller's root scene.
    std::optional<std::string> root;
    StoryboardLocation rootAt;
    std::optional<StoryboardObject> view;
};

struct StoryboardDocument {
    std::string fileName;
    std::string initial;
    StoryboardLocation initialAt;
    std::vector<StoryboardScene> scenes;

    const StoryboardScene* scene(std::string_view name) const {
        for (const StoryboardScene& s : scenes)
            if (s.name == name)
                return &s;
        return nullptr;
    }
};

} // namespace ui
