#pragma once
// A toolbar that draws nothing at all, so only what its layer is given (border, corners) and its
// subviews show: the heads-up display's see-through box. It is only ever made from a frame.
#include "platform/ui/views/Toolbar.h"

namespace velmira {

class TransparentToolbar : public ui::Toolbar {
public:
    explicit TransparentToolbar(const gfx::Rect& frame);
    [[nodiscard]] static std::shared_ptr<TransparentToolbar> make(const gfx::Rect& frame) {
        return std::make_shared<TransparentToolbar>(frame);
    }
    // Making one from a scene file is not supported: stops the program with
    // "init(coder:) has not been implemented".
    [[noreturn]] static std::shared_ptr<TransparentToolbar> decode();

    static const ui::ClassInfo& staticClassInfo();
    const ui::ClassInfo& classInfo() const override { return staticClassInfo(); }

    void draw(ui::DrawingContext& context, const gfx::Rect& rect) override;
};

} // namespace velmira
