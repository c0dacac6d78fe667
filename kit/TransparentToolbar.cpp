/*
 * A toolbar that paints nothing itself, having a clear background and an empty drawing step, so
 * that only its contents show.
 */
#include "kit/TransparentToolbar.h"

#include "platform/foundation/Console.h"

#include <cstdlib>

namespace velmira {

TransparentToolbar::TransparentToolbar(const gfx::Rect& frame) : Toolbar(frame) {
    setBackgroundColor(gfx::Color::clear());
}

// Never returns: it prints the message and ends the process.
std::shared_ptr<TransparentToolbar> TransparentToolbar::decode() {
    foundation::Console::print("init(coder:) has not been implemented");
    std::abort();
}

const ui::ClassInfo& TransparentToolbar::staticClassInfo() {
    static const ui::ClassInfo info("TransparentToolbar", &Toolbar::staticClassInfo());
    return info;
}

void TransparentToolbar::draw(ui::DrawingContext&, const gfx::Rect&) {}

} // namespace velmira
