#pragma once
// A storyboard that cannot be used: a syntax error, an unknown class, property, outlet, action
// or scene, or a value a property cannot take. The message starts with the file and the place
// ("Main.storyboard:12:9: ") and names the element ("scene \"menu\", Button #process").
#include <stdexcept>

namespace ui {

class StoryboardError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace ui
