#pragma once
// A segue: the move from one storyboard screen to another. The storyboard makes one for every
// segue it performs and hands it to the source's prepareForSegue() before perform() shows the
// destination: show pushes it onto the source's navigation controller (or presents it when there
// is none), present presents it modally with the declared presentation style. An unwind segue
// is also handed to the destination's unwind action as the sender.
#include "platform/ui/controllers/ViewController.h"

#include <optional>

namespace ui {

class StoryboardSegue : public Object {
public:
    enum class Kind { show, present, unwind };

    StoryboardSegue(std::string identifier, std::shared_ptr<ViewController> source,
                    std::shared_ptr<ViewController> destination, Kind kind = Kind::show,
                    std::optional<ModalPresentationStyle> style = std::nullopt, bool animated = true);

    static const ClassInfo& staticClassInfo();
    const ClassInfo& classInfo() const override { return staticClassInfo(); }

    const std::string& identifier() const { return identifier_; }
    const std::shared_ptr<ViewController>& source() const { return source_; }
    const std::shared_ptr<ViewController>& destination() const { return destination_; }
    Kind kind() const { return kind_; }
    bool isAnimated() const { return animated_; }

    // Shows the destination (an unwind segue's transition is the storyboard's, see Storyboard).
    virtual void perform();

private:
    std::string identifier_;
    std::shared_ptr<ViewController> source_;
    std::shared_ptr<ViewController> destination_;
    Kind kind_;
    std::optional<ModalPresentationStyle> style_;
    bool animated_;
};

} // namespace ui
