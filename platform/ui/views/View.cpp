/*
 * Keeps a tree of views in step with a tree of layers. Position, size, transform and opacity live
 * in the layer; most of their setters first report the new value to the current animation block
 * and then write it. Changes to the subview list go together with changes to the sublayers, so
 * that drawing order and touch order agree. The layer calls back for layout and drawing:
 * layoutSublayers() settles the constraints and then runs layoutSubviews(), and drawLayer() runs
 * draw().
 */
#include "platform/ui/views/View.h"

#include "platform/foundation/Clock.h"
#include "platform/ui/layers/DrawingContext.h"
#include "platform/ui/gestures/GestureRecognizer.h"
#include "platform/ui/views/LayoutConstraint.h"
#include "platform/ui/views/LayoutDimension.h"

#include <algorithm>
#include <cmath>

namespace ui {

const EnumNames<ContentMode>& View::contentModeNames() {
    static const EnumNames<ContentMode> names = {{ContentMode::scaleToFill, "scaleToFill"},
                                                 {ContentMode::scaleAspectFit, "scaleAspectFit"},
                                                 {ContentMode::scaleAspectFill, "scaleAspectFill"},
                                                 {ContentMode::redraw, "redraw"},
                                                 {ContentMode::center, "center"},
                                                 {ContentMode::top, "top"},
                                                 {ContentMode::bottom, "bottom"},
                                                 {ContentMode::left, "left"},
                                                 {ContentMode::right, "right"},
                                                 {ContentMode::topLeft, "topLeft"},
                                                 {ContentMode::topRight, "topRight"},
                                                 {ContentMode::bottomLeft, "bottomLeft"},
                                                 {ContentMode::bottomRight, "bottomRight"}};
    return names;
}

// Reading `tintColor` by name gives the inherited colour when the view has none of its own.
// `layer` can be read, but writing it throws a KeyValueError.
const ClassInfo& View::staticClassInfo() {
    static const ClassInfo info = [] {
        ClassInfo c("View", &Responder::staticClassInfo());
        c.property<View>("frame", &View::frame, &View::setFrame)
            .property<View>("bounds", &View::bounds, &View::setBounds)
            .property<View>("center", &View::center, &View::setCenter)
            .property<View>("transform", &View::transform, &View::setTransform)
            .property<View>("alpha", &View::alpha, &View::setAlpha)
            .property<View>("hidden", &View::isHidden, &View::setHidden)
            .property<View>("backgroundColor", &View::backgroundColor, &View::setBackgroundColor)
            .property<View>("clipsToBounds", &View::clipsToBounds, &View::setClipsToBounds)
            .property<View>("userInteractionEnabled", &View::isUserInteractionEnabled, &View::setUserInteractionEnabled)
            .property<View>("tag", &View::tag, &View::setTag)
            .property<View>("accessibilityLabel", &View::accessibilityLabel, &View::setAccessibilityLabel)
            .property<View>("tintColor", &View::tintColor, &View::setTintColor)
            .enumProperty<View>("contentMode", contentModeNames(), &View::contentMode, &View::setContentMode)
            .property<View>(
                "layer", [](const View& v) { return v.layer(); },
                [](View&, std::shared_ptr<Layer>) { throw KeyValueError("View.layer is read-only"); });
        return c;
    }();
    return info;
}

View::View(const gfx::Rect& frame) : View(frame, nullptr) {}

View::View(const gfx::Rect& frame, std::shared_ptr<Layer> layer) : layer_(layer ? std::move(layer) : Layer::make()) {
    layer_->setDelegate(this);
    layer_->setFrame(frame);
}

// The layer, the recognizers and the subviews are shared and may outlive this view, so their links
// back to it are cleared here; a subview's superview_ is a plain pointer and would dangle.
View::~View() {
    layer_->setDelegate(nullptr);
    for (auto& recognizer : gestureRecognizers_)
        recognizer->setView(nullptr);
    for (auto& view : subviews_)
        view->superview_ = nullptr;
}

gfx::Rect View::frame() const { return layer_->frame(); }

void View::setFrame(const gfx::Rect& frame) {
    gfx::Rect r{frame.minX(), frame.minY(), frame.width(), frame.height()};
    gfx::Size oldSize = bounds().size;
    gfx::Point anchor = layer_->anchorPoint();
    // Under another transform the frame's size is not the size of the bounds, so no new bounds are
    // announced then.
    if (layer_->transform().isIdentity())
        willChange("bounds", gfx::Rect{bounds().origin, r.size});
    // The position is where the anchor point falls in the superview: frame {10, 20, 100, 40} with
    // the anchor at (0.5, 0.5) gives (60, 40).
    willChange("position", gfx::Point{r.origin.x + anchor.x * r.size.width, r.origin.y + anchor.y * r.size.height});
    layer_->setFrame(r);
    // A plain move keeps the drawn contents; a change of size asks for a new drawing.
    if (bounds().size != oldSize)
        setNeedsDisplay();
}

void View::setBounds(const gfx::Rect& bounds) {
    if (bounds == this->bounds())
        return;
    willChange("bounds", bounds);
    // Compared before the layer is written, because afterwards the old size is gone. A change of
    // origin alone, as in scrolling, needs no new drawing.
    bool resized = bounds.size != this->bounds().size;
    layer_->setBounds(bounds);
    if (resized)
        setNeedsDisplay();
}

// Sets the layer's position, which is the middle of the view while the anchor point is at (0.5,
// 0.5).
void View::setCenter(gfx::Point center) {
    willChange("position", center);
    layer_->setPosition(center);
}

void View::setTransform(const gfx::AffineTransform& transform) {
    willChange("transform", transform);
    layer_->setTransform(transform);
}

void View::setAlpha(double alpha) {
    willChange("opacity", std::clamp(alpha, 0.0, 1.0));
    layer_->setOpacity(alpha);
}

// Not reported through willChange(), so an animation block does not learn of it here.
void View::setHidden(bool hidden) { layer_->setHidden(hidden); }

void View::setBackgroundColor(std::optional<gfx::Color> color) {
    // An animation needs a colour to end on, so no colour is announced as clear, while the layer
    // itself gets the empty value.
    willChange("backgroundColor", color ? Value(*color) : Value(gfx::Color::clear()));
    layer_->setBackgroundColor(color);
}

void View::setContentMode(ContentMode mode) {
    if (contentMode_ == mode)
        return;
    contentMode_ = mode;
    setNeedsDisplay();
}

// The nearest colour up the superviews wins, starting with the view's own; system blue is the
// fallback at the top.
gfx::Color View::tintColor() const {
    for (const View* v = this; v; v = v->superview_)
        if (v->tintColor_)
            return *v->tintColor_;
    return gfx::Color::systemBlue();
}

void View::setTintColor(std::optional<gfx::Color> color) {
    if (tintColor_ == color)
        return;
    tintColor_ = color;
    // Tells this view and the subviews that inherit from it. The walk stops at a subview with its
    // own colour, since nothing below that one sees the change. A local struct is used because the
    // function calls itself.
    struct Walk {
        static void tell(View& v) {
            v.tintColorDidChange();
            for (auto& s : v.subviews_)
                if (!s->tintColor_)
                    tell(*s);
        }
    };
    Walk::tell(*this);
}

// Setters call this before they write the layer, while it still holds the old value. Outside an
// animation block it does nothing.
void View::willChange(const std::string& keyPath, const Value& to) {
    if (ViewAnimation* block = ViewAnimation::current())
        block->animate(*layer_, keyPath, to);
}

// A recognizer belongs to one view at a time. It leaves its old view before setView(this), because
// the removal sets its view to null. Adding it again to the same view changes nothing.
void View::addGestureRecognizer(std::shared_ptr<GestureRecognizer> recognizer) {
    if (!recognizer || recognizer->view().get() == this)
        return;
    if (auto old = recognizer->view())
        old->removeGestureRecognizer(recognizer.get());
    recognizer->setView(this);
    gestureRecognizers_.push_back(std::move(recognizer));
}

void View::removeGestureRecognizer(const GestureRecognizer* recognizer) {
    auto found = std::find_if(gestureRecognizers_.begin(), gestureRecognizers_.end(),
                              [&](auto& r) { return r.get() == recognizer; });
    if (found == gestureRecognizers_.end())
        return;
    (*found)->setView(nullptr);
    // Erased last, because the list may hold the recognizer's last reference.
    gestureRecognizers_.erase(found);
}

void View::addSubview(std::shared_ptr<View> view) { insertSubview(std::move(view), subviews_.size()); }

void View::insertSubview(std::shared_ptr<View> view, size_t index) {
    // Adding a view's own ancestor, or the view itself, would close a loop in the tree, and the
    // walks up through superview_ would not end.
    if (!view || view.get() == this || isDescendant(*view))
        return;
    if (view->superview_ == this)
        return moveSubview(view, index);
    // A view coming from another superview leaves it first. Both "will" hooks run while the old
    // links still stand, and `view` holds a reference, so the view survives being detached.
    View* previous = view->superview_;
    if (previous)
        previous->willRemoveSubview(*view);
    view->willMoveToSuperview(this);
    if (previous)
        previous->detachSubview(*view);
    // Clamped only now, since the hooks above may have changed the list. Index 9 among 3 subviews
    // becomes 3, on top.
    index = std::min(index, subviews_.size());
    subviews_.insert(subviews_.begin() + static_cast<long>(index), view);
    view->superview_ = this;
    // Needs the view to be in subviews_ already, because the layer's place is read from the next
    // subview there.
    placeSublayer(index);
    view->didMoveToSuperview();
    didAddSubview(*view);
    // Without a colour of its own the view now inherits from a new superview, so its tint may
    // differ.
    if (!view->tintColor_)
        view->tintColorDidChange();
    setNeedsLayout();
}

void View::insertSubviewBelow(std::shared_ptr<View> view, const View* sibling) {
    insertSubviewBeside(std::move(view), sibling, 0);
}

void View::insertSubviewAbove(std::shared_ptr<View> view, const View* sibling) {
    insertSubviewBeside(std::move(view), sibling, 1);
}

// Inserts `view` at the sibling's index plus `offset` (0 below it, 1 above it); without such a
// sibling the view goes on top. A view that is already a subview counts out of the indexes.
void View::insertSubviewBeside(std::shared_ptr<View> view, const View* sibling, size_t offset) {
    const auto siblingIndex = indexOfSubview(sibling);
    if (!view || !siblingIndex)
        return addSubview(std::move(view));
    if (view.get() == sibling)
        return;
    // With subviews a, b, c, putting a above c gives 2 - 1 + 1 = 2: once a is taken out, b, c
    // remain and a goes in after c. Putting it below c gives 1, between b and c.
    const auto viewIndex = indexOfSubview(view.get());
    // The index counts without the view itself, as insertSubview() does.
    insertSubview(std::move(view), *siblingIndex - (viewIndex && *viewIndex < *siblingIndex ? 1 : 0) + offset);
}

void View::removeFromSuperview() {
    View* parent = superview_;
    if (!parent)
        return;
    auto keep = weak_from_this().lock(); // the superview may hold the last reference
    parent->willRemoveSubview(*this);
    willMoveToSuperview(nullptr);
    parent->detachSubview(*this);
    // `keep` is empty when no shared pointer owns the view; the closing hook is then left out.
    if (keep)
        didMoveToSuperview();
}

// Takes VIEW out of the subviews and its layer out of this view's; the hooks are the caller's.
void View::detachSubview(View& view) {
    view.superview_ = nullptr;
    view.layer_->removeFromSuperlayer();
    setNeedsLayout();
    // Comes last, because the list's reference may be the last one and `view` must not be used
    // after that.
    std::erase_if(subviews_, [&](auto& v) { return v.get() == &view; });
}

void View::bringSubviewToFront(const View* view) {
    // The index is one too high on purpose: moveSubview() takes the view out first and clamps, so
    // with 3 subviews 3 becomes 2, the last place.
    if (auto index = indexOfSubview(view))
        moveSubview(subviews_[*index], subviews_.size());
}

void View::sendSubviewToBack(const View* view) {
    if (auto index = indexOfSubview(view))
        moveSubview(subviews_[*index], 0);
}

std::optional<size_t> View::indexOfSubview(const View* view) const {
    auto found = std::find_if(subviews_.begin(), subviews_.end(), [&](auto& v) { return v.get() == view; });
    if (found == subviews_.end())
        return std::nullopt;
    return static_cast<size_t>(found - subviews_.begin());
}

// The one way a subview changes places among its siblings. Its superview stays, so no move hook
// fires and no subview is added or removed.
void View::moveSubview(std::shared_ptr<View> view, size_t index) {
    // `view` is passed by value, so the view outlives this erase even when the caller handed in an
    // element of subviews_.
    std::erase(subviews_, view);
    index = std::min(index, subviews_.size());
    subviews_.insert(subviews_.begin() + static_cast<long>(index), view);
    placeSublayer(index);
    setNeedsLayout();
}

// Puts the layer of the subview at INDEX right below the layer of the subview after it, or on
// top of this view's sublayers when it is the last.
void View::placeSublayer(size_t index) {
    const auto& layer = subviews_[index]->layer_;
    if (index + 1 < subviews_.size())
        layer_->insertSublayerBelow(layer, subviews_[index + 1]->layer_.get());
    else
        layer_->addSublayer(layer);
}

// A view counts as its own descendant.
bool View::isDescendant(const View& ancestor) const {
    for (const View* v = this; v; v = v->superview_)
        if (v == &ancestor)
            return true;
    return false;
}

// Searches depth first, the view itself before its subviews, so the first match in that order wins
// when tags repeat.
std::shared_ptr<View> View::viewWithTag(int tag) {
    if (tag_ == tag)
        return std::static_pointer_cast<View>(shared_from_this());
    for (auto& view : subviews_)
        if (auto found = view->viewWithTag(tag))
            return found;
    return nullptr;
}

std::shared_ptr<View> View::rootView() {
    View* view = this;
    while (view->superview_)
        view = view->superview_;
    // Locking the weak pointer gives null for a root that no shared pointer owns, where
    // shared_from_this() would throw.
    return std::static_pointer_cast<View>(view->weak_from_this().lock());
}

// Ignores the size offered, so sizeToFit() leaves the size alone unless a subclass overrides this.
gfx::Size View::sizeThatFits(gfx::Size) const { return bounds().size; }

void View::sizeToFit() {
    gfx::Size size = sizeThatFits(bounds().size);
    gfx::Rect f = frame();
    setFrame({f.origin, size});
}

LayoutDimension View::widthAnchor() {
    return LayoutDimension(std::static_pointer_cast<View>(weak_from_this().lock()), LayoutConstraint::Attribute::width);
}

LayoutDimension View::heightAnchor() {
    return LayoutDimension(std::static_pointer_cast<View>(weak_from_this().lock()),
                           LayoutConstraint::Attribute::height);
}

void View::addConstraint(const std::shared_ptr<LayoutConstraint>& constraint) {
    if (!constraint || std::find(constraints_.begin(), constraints_.end(), constraint) != constraints_.end())
        return;
    constraints_.push_back(constraint);
    // A subview's constraints are applied during its superview's layout, so the superview needs a
    // new pass; a root view applies its own.
    if (auto parent = superview())
        parent->setNeedsLayout();
    setNeedsLayout();
}

void View::removeConstraint(const LayoutConstraint* constraint) {
    std::erase_if(constraints_, [&](auto& c) { return c.get() == constraint; });
    if (auto parent = superview())
        parent->setNeedsLayout();
    setNeedsLayout();
}

// Turns the active constraints on this view into a frame and sets it if it differs. The result
// says whether the view moved, which is what layoutSublayers() repeats its passes on.
bool View::applyConstraints() {
    struct Axis {
        std::optional<double> start, end, centre, size;
    };
    Axis horizontal, vertical;
    using A = LayoutConstraint::Attribute;
    bool any = false;
    for (auto& constraint : constraints_) {
        if (!constraint->isActive() || constraint->firstItem().get() != this)
            continue;
        // A constraint that gives no value is passed over and does not count as present.
        auto value = constraint->resolvedValue(superview_);
        if (!value)
            continue;
        any = true;
        // If two constraints set the same edge, centre or size, the later one in the list wins.
        // Left and leading are treated alike, as are right and trailing.
        switch (constraint->firstAttribute()) {
        case A::width: horizontal.size = value; break;
        case A::height: vertical.size = value; break;
        case A::left:
        case A::leading: horizontal.start = value; break;
        case A::right:
        case A::trailing: horizontal.end = value; break;
        case A::top: vertical.start = value; break;
        case A::bottom: vertical.end = value; break;
        case A::centerX: horizontal.centre = value; break;
        case A::centerY: vertical.centre = value; break;
        }
    }
    if (!any)
        return false;
    // A given size beats the distance between the edges; for the origin, start beats end and end
    // beats centre. Start 16 and end 304 give length 288 at 16; size 100 and end 304 give origin
    // 204; size 100 and centre 160 give origin 110.
    auto place = [](const Axis& axis, double origin, double length) {
        if (axis.size)
            length = *axis.size;
        else if (axis.start && axis.end)
            length = *axis.end - *axis.start;
        // Edges that cross, such as start 50 and end 30, give length 0 instead of -20.
        length = std::max(0.0, length);
        if (axis.start)
            origin = *axis.start;
        else if (axis.end)
            origin = *axis.end - length;
        else if (axis.centre)
            origin = *axis.centre - length / 2;
        return std::pair{origin, length};
    };
    gfx::Rect f = frame();
    // An axis without constraints keeps the origin and length of the present frame.
    auto [x, width] = place(horizontal, f.minX(), f.width());
    auto [y, height] = place(vertical, f.minY(), f.height());
    gfx::Rect placed{x, y, width, height};
    if (placed == f)
        return false;
    setFrame(placed);
    return true;
}

void View::draw(DrawingContext&, const gfx::Rect&) {}

gfx::Point View::convert(gfx::Point point, const View* to) const {
    return layer_->convertPoint(point, to ? to->layer_.get() : nullptr);
}

// A null `from` means that the point is already in root coordinates; a null `to` in convert() asks
// for them.
gfx::Point View::convertFrom(gfx::Point point, const View* from) const {
    gfx::Point inRoot = from ? from->convert(point, nullptr) : point;
    return layer_->transformToRoot().inverted().apply(inRoot);
}

gfx::Rect View::convert(const gfx::Rect& rect, const View* to) const {
    return layer_->convertRect(rect, to ? to->layer_.get() : nullptr);
}

gfx::Rect View::convertFrom(const gfx::Rect& rect, const View* from) const {
    gfx::AffineTransform toRoot = from ? from->layer_->transformToRoot() : gfx::AffineTransform{};
    // Joins the way up to the root with the way down into this view, so the rectangle is mapped
    // once.
    return toRoot.concatenating(layer_->transformToRoot().inverted()).apply(rect);
}

std::shared_ptr<View> View::hitTest(gfx::Point point, const Event* event) {
    if (isHidden() || !userInteractionEnabled_ || alpha() < 0.01)
        return nullptr;
    if (layer_->blocksUserInteraction(foundation::Clock::now()))
        return nullptr;
    // Tested before the subviews, so a subview is not hit where it sticks out of this view, unless
    // pointInside() is overridden to allow it.
    if (!pointInside(point, event))
        return nullptr;
    // The copy keeps the subviews alive and the iterators valid if an overridden hitTest() changes
    // the list. It is walked backwards because the last subview lies on top.
    auto list = subviews_;
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        View& child = **it;
        gfx::AffineTransform toParent = child.layer_->model().transformToSuperlayer();
        // The determinant is the factor by which areas scale: half size in both directions gives
        // 0.25, a scale of 0 gives 0, and then the transform has no inverse for the next step.
        if (std::abs(toParent.a * toParent.d - toParent.b * toParent.c) < 1e-12)
            continue; // scaled to nothing: there is nothing to touch
        gfx::Point inChild = toParent.inverted().apply(point);
        if (auto hit = child.hitTest(inChild, event))
            return hit;
    }
    return std::static_pointer_cast<View>(shared_from_this());
}

bool View::pointInside(gfx::Point point, const Event*) const { return bounds().contains(point); }

// An owner, while it lives, comes before the superview in the responder chain.
std::shared_ptr<Responder> View::nextResponder() const {
    if (auto owner = owner_.lock())
        return owner;
    return superview();
}

void View::layoutSublayers(Layer&) {
    auto keep = weak_from_this().lock(); // layout may remove this view from its superview
    // A root view has no superview to apply its constraints, so it does so itself.
    if (!superview_)
        applyConstraints();
    // Again while anything moved, so that a view placed against a later sibling (or a chain of
    // them) sees where that sibling went; a chain is settled after as many passes as it is long.
    auto list = subviews_;
    // Suppose a is placed against b and b against c, in that order: c moves in the first pass, b
    // follows in the second and a in the third, and the fourth finds nothing moved. The limit also
    // ends constraints that chase each other in a circle.
    for (size_t pass = 0; pass <= list.size(); ++pass) {
        bool moved = false;
        for (auto& view : list)
            moved |= view->applyConstraints();
        if (!moved)
            break;
    }
    // Copied, so that the same observer gets both calls, false before layoutSubviews() and true
    // after it, even if the layout replaces it.
    auto observer = layoutObserver_;
    if (observer)
        observer(false);
    layoutSubviews();
    if (observer)
        observer(true);
}

bool View::drawLayer(Layer&, DrawingContext& context) {
    // An override of draw() gets the whole bounds here, not just a changed part.
    draw(context, bounds());
    return true;
}

} // namespace ui
