/*
 * Works out where a popover goes: beside its source, inside the container's margin, on the first
 * permitted side with room. The chosen arrow direction is kept in arrow_ as a by-product, so it
 * belongs to the latest frame computed as a popover. Any other adaptive style uses the base
 * class's frame.
 */
#include "platform/ui/controllers/PopoverPresentationController.h"

namespace ui {

const ClassInfo& PopoverPresentationController::staticClassInfo() {
    static const ClassInfo info("PopoverPresentationController", &PresentationController::staticClassInfo());
    return info;
}

gfx::Rect PopoverPresentationController::sourceRect() const {
    // A rect that was set wins; otherwise the whole source view is the source.
    if (sourceRect_)
        return *sourceRect_;
    auto view = sourceView();
    return view ? view->bounds() : gfx::Rect{};
}

gfx::Rect PopoverPresentationController::frameOfPresentedViewInContainerView() const {
    if (adaptivePresentationStyle() != ModalPresentationStyle::popover)
        return PresentationController::frameOfPresentedViewInContainerView();
    auto container = containerView();
    gfx::Rect area = container ? container->bounds() : gfx::Rect{};
    gfx::Rect inside = area.insetBy(margin, margin);
    auto presented = presentedViewController();
    gfx::Size size = presented ? presented->preferredContentSize() : gfx::Size{};
    if (size.isEmpty())
        size = {320, 480};
    // Cutting the size to the inner area also keeps the upper bounds in fit() from falling below
    // the lower ones, which std::clamp requires.
    size = {std::min(size.width, inside.width()), std::min(size.height, inside.height())};

    auto view = sourceView();
    gfx::Rect source = view ? view->convert(sourceRect(), container.get()) : gfx::Rect{area.center(), {}};
    auto fit = [&](gfx::Point origin) {
        return gfx::Rect{std::clamp(origin.x, inside.minX(), inside.maxX() - size.width),
                         std::clamp(origin.y, inside.minY(), inside.maxY() - size.height), size.width, size.height};
    };
    struct Side {
        unsigned arrow;
        bool fits;
        gfx::Point origin;
    };
    // In order of preference: below the source, above it, to its right, to its left. With an inner
    // area from y 10 to 790 and a source from 660 to 700, a height of 200 would end at 900 below,
    // so it goes above, at 460.
    const Side sides[] = {
        {popoverArrowUp, source.maxY() + size.height <= inside.maxY(), {source.midX() - size.width / 2, source.maxY()}},
        {popoverArrowDown,
         source.minY() - size.height >= inside.minY(),
         {source.midX() - size.width / 2, source.minY() - size.height}},
        {popoverArrowLeft,
         source.maxX() + size.width <= inside.maxX(),
         {source.maxX(), source.midY() - size.height / 2}},
        {popoverArrowRight,
         source.minX() - size.width >= inside.minX(),
         {source.minX() - size.width, source.midY() - size.height / 2}},
    };
    unsigned permitted = permitted_ == popoverArrowUnknown ? popoverArrowAny : permitted_;
    // With no arrow permitted, the popover is centred over its source.
    if ((permitted & popoverArrowAny) == 0) {
        arrow_ = 0;
        return fit({source.midX() - size.width / 2, source.midY() - size.height / 2});
    }
    for (const Side& side : sides)
        if ((permitted & side.arrow) && side.fits) {
            arrow_ = side.arrow;
            return fit(side.origin);
        }
    // No permitted side has room: the first one is used anyway and fit() pushes the popover back
    // inside, where it may cover the source.
    for (const Side& side : sides)
        if (permitted & side.arrow) {
            arrow_ = side.arrow;
            return fit(side.origin);
        }
    return fit(area.center());
}

} // namespace ui
