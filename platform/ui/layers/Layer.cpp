/*
 * Keeps the layer tree, runs its layout and drawing passes, and computes the shown values from the
 * model and the animations. A layer owns its sublayers and they point back weakly, so the
 * functions that change the tree update both sides. prepareTree finishes layout before it draws,
 * because layout can add layers or mark them. Animations are kept in the order they were added;
 * presentation applies them to a copy of the model, and the scheduler tracks those with a finite
 * end.
 */
#include "platform/ui/layers/Layer.h"

#include "platform/foundation/Clock.h"
#include "platform/ui/layers/AnimationScheduler.h"
#include "platform/ui/layers/DrawingContext.h"

#include <algorithm>
#include <cmath>

namespace ui {

namespace {

const EnumNames<ContentsGravity>& gravityNames() {
    static const EnumNames<ContentsGravity> names = {{ContentsGravity::resize, "resize"},
                                                     {ContentsGravity::resizeAspect, "resizeAspect"},
                                                     {ContentsGravity::resizeAspectFill, "resizeAspectFill"},
                                                     {ContentsGravity::center, "center"}};
    return names;
}

// The superlayer's sublayer transform turns its sublayers about its anchor point.
gfx::AffineTransform sublayerMapping(const LayerState& parent) {
    if (parent.sublayerTransform.isIdentity())
        return {};
    // The pivot in the parent's own coordinates: bounds (0, 0, 100, 50) with anchor (0.5, 0.5)
    // give (50, 25). It is moved to the origin for the transform and back afterwards.
    double ax = parent.bounds.origin.x + parent.anchorPoint.x * parent.bounds.size.width;
    double ay = parent.bounds.origin.y + parent.anchorPoint.y * parent.bounds.size.height;
    return gfx::AffineTransform::translation(-ax, -ay)
        .concatenating(parent.sublayerTransform)
        .concatenating(gfx::AffineTransform::translation(ax, ay));
}

} // namespace

// Built on the first call and shared afterwards. Names are paired with the public setters, which
// hold the clamping and layout marking.
const ClassInfo& Layer::staticClassInfo() {
    static const ClassInfo info = [] {
        ClassInfo c("Layer", &Object::staticClassInfo());
        c.property<Layer>("bounds", &Layer::bounds, &Layer::setBounds)
            .property<Layer>("position", &Layer::position, &Layer::setPosition)
            .property<Layer>("anchorPoint", &Layer::anchorPoint, &Layer::setAnchorPoint)
            .property<Layer>("frame", &Layer::frame, &Layer::setFrame)
            .property<Layer>("transform", &Layer::transform, &Layer::setTransform)
            .property<Layer>("sublayerTransform", &Layer::sublayerTransform, &Layer::setSublayerTransform)
            .property<Layer>("opacity", &Layer::opacity, &Layer::setOpacity)
            .property<Layer>("hidden", &Layer::isHidden, &Layer::setHidden)
            .property<Layer>("backgroundColor", &Layer::backgroundColor, &Layer::setBackgroundColor)
            .property<Layer>("cornerRadius", &Layer::cornerRadius, &Layer::setCornerRadius)
            .property<Layer>("maskedCorners", &Layer::maskedCorners, &Layer::setMaskedCorners)
            .property<Layer>("borderWidth", &Layer::borderWidth, &Layer::setBorderWidth)
            .property<Layer>("borderColor", &Layer::borderColor, &Layer::setBorderColor)
            .property<Layer>("masksToBounds", &Layer::masksToBounds, &Layer::setMasksToBounds)
            .property<Layer>("name", &Layer::name, &Layer::setName)
            .property<Layer>("contentsScale", &Layer::contentsScale, &Layer::setContentsScale)
            .enumProperty<Layer>("contentsGravity", gravityNames(), &Layer::contentsGravity,
                                 &Layer::setContentsGravity);
        return c;
    }();
    return info;
}

Layer::~Layer() {
    for (auto& layer : sublayers_)
        layer->superlayer_.reset();
}

void Layer::setBounds(const gfx::Rect& bounds) {
    if (state_.bounds == bounds)
        return;
    // Compared before the old size is overwritten. Moving the origin alone, say from (0, 0) to (0,
    // 40), asks for no layout.
    bool resized = state_.bounds.size != bounds.size;
    state_.bounds = bounds;
    if (resized)
        setNeedsLayout();
}

void Layer::setPosition(gfx::Point position) { state_.position = position; }
void Layer::setAnchorPoint(gfx::Point anchorPoint) { state_.anchorPoint = anchorPoint; }

void Layer::setFrame(const gfx::Rect& frame) {
    gfx::Rect r{frame.minX(), frame.minY(), frame.width(), frame.height()};
    if (state_.transform.isIdentity())
        setBounds({state_.bounds.origin, r.size});
    // Puts the anchor point at its fraction of the rectangle: frame (10, 20, 100, 50) with anchor
    // (0.5, 0.5) gives position (60, 45).
    state_.position = {r.origin.x + state_.anchorPoint.x * r.size.width,
                       r.origin.y + state_.anchorPoint.y * r.size.height};
}

void Layer::setTransform(const gfx::AffineTransform& transform) { state_.transform = transform; }
void Layer::setSublayerTransform(const gfx::AffineTransform& transform) { state_.sublayerTransform = transform; }
void Layer::setOpacity(double opacity) { state_.opacity = std::clamp(opacity, 0.0, 1.0); }
void Layer::setHidden(bool hidden) { hidden_ = hidden; }
void Layer::setBackgroundColor(std::optional<gfx::Color> color) { state_.backgroundColor = color; }
void Layer::setCornerRadius(double radius) { state_.cornerRadius = radius; }
void Layer::setMaskedCorners(unsigned corners) { maskedCorners_ = corners & allCornersMask; }
void Layer::setBorderWidth(double width) { state_.borderWidth = width; }
void Layer::setBorderColor(std::optional<gfx::Color> color) { state_.borderColor = color; }
void Layer::setMasksToBounds(bool masks) { masksToBounds_ = masks; }
void Layer::setMask(std::shared_ptr<Layer> mask) { mask_ = std::move(mask); }
void Layer::setContents(std::shared_ptr<const gfx::Bitmap> contents) { contents_ = std::move(contents); }
void Layer::setContentsGravity(ContentsGravity gravity) { contentsGravity_ = gravity; }
// Zero, negative and NaN scales fail the comparison and become 1, so the stored scale is positive.
void Layer::setContentsScale(double scale) { contentsScale_ = scale > 0 ? scale : 1; }
void Layer::setContentsTint(std::optional<gfx::Color> tint) { contentsTint_ = tint; }

void Layer::addSublayer(std::shared_ptr<Layer> layer) { insertSublayer(std::move(layer), sublayers_.size()); }

// Takes the layer out of its old superlayer, then links it here in both directions. Null and this
// layer itself are ignored. This layer must already be owned by a shared_ptr, since
// shared_from_this throws otherwise.
void Layer::insertSublayer(std::shared_ptr<Layer> layer, size_t index) {
    if (!layer || layer.get() == this)
        return;
    // Re-adding to the same superlayer moves the layer; the index counts without it.
    layer->removeFromSuperlayer();
    // Clamped after the removal, which may have shortened this same list: re-adding the first of
    // three sublayers asks for index 3, and with two left it goes to 2, the top.
    index = std::min(index, sublayers_.size());
    layer->superlayer_ = std::static_pointer_cast<Layer>(shared_from_this());
    sublayers_.insert(sublayers_.begin() + static_cast<long>(index), std::move(layer));
    setNeedsLayout();
}

// A sibling that is not in this list sends the layer to the bottom. Otherwise its position is
// looked up again after the removal: in [A, B, C], putting A below C first leaves [B, C], finds C
// at 1 and ends as [B, A, C].
void Layer::insertSublayerBelow(std::shared_ptr<Layer> layer, const Layer* sibling) {
    auto found = std::find_if(sublayers_.begin(), sublayers_.end(), [&](auto& l) { return l.get() == sibling; });
    if (found == sublayers_.end())
        return insertSublayer(std::move(layer), 0);
    // Take the layer out first so that the sibling's index is the one left.
    if (layer)
        layer->removeFromSuperlayer();
    found = std::find_if(sublayers_.begin(), sublayers_.end(), [&](auto& l) { return l.get() == sibling; });
    insertSublayer(std::move(layer), static_cast<size_t>(found - sublayers_.begin()));
}

// A sibling that is not found sends the layer to the top. Removing before the search means one
// lookup is enough.
void Layer::insertSublayerAbove(std::shared_ptr<Layer> layer, const Layer* sibling) {
    if (layer)
        layer->removeFromSuperlayer();
    auto found = std::find_if(sublayers_.begin(), sublayers_.end(), [&](auto& l) { return l.get() == sibling; });
    if (found == sublayers_.end())
        return insertSublayer(std::move(layer), sublayers_.size());
    insertSublayer(std::move(layer), static_cast<size_t>(found - sublayers_.begin()) + 1);
}

void Layer::removeFromSuperlayer() {
    auto parent = superlayer_.lock();
    // Cleared while this layer is certainly alive, since the superlayer's list may hold the last
    // reference to it.
    superlayer_.reset();
    if (!parent)
        return;
    auto& list = parent->sublayers_;
    auto found = std::find_if(list.begin(), list.end(), [&](auto& l) { return l.get() == this; });
    if (found != list.end())
        list.erase(found); // may destroy this layer: touch nothing after
}

void Layer::removeAllSublayers() {
    auto list = std::move(sublayers_);
    sublayers_.clear();
    for (auto& layer : list)
        layer->superlayer_.reset();
}

// Walks up the superlayers; a layer counts as its own descendant.
bool Layer::isDescendant(const Layer& ancestor) const {
    for (auto layer = superlayer(); layer; layer = layer->superlayer())
        if (layer.get() == &ancestor)
            return true;
    return this == &ancestor;
}

void Layer::layoutIfNeeded() {
    if (needsLayout_) {
        // Cleared before the call, so a request made during layout survives for the next pass.
        // Sublayers resized by the call are marked through setBounds and laid out below in this
        // one.
        needsLayout_ = false;
        layoutSublayers();
    }
    auto list = sublayers_; // layout may change the tree
    for (auto& layer : list)
        layer->layoutIfNeeded();
}

void Layer::layoutSublayers() {
    if (delegate_)
        delegate_->layoutSublayers(*this);
}

void Layer::displayIfNeeded() {
    if (needsDisplay_)
        display();
}

// A delegate that declines to draw leaves the previous recording in place, while an empty
// recording replaces it with null. The flag is cleared first, so setNeedsDisplay during drawing
// asks for another pass.
void Layer::display() {
    needsDisplay_ = false;
    DrawingContext context;
    if (delegate_) {
        if (!delegate_->drawLayer(*this, context))
            return;
    } else {
        drawInContext(context);
    }
    Drawing drawing = context.take();
    drawing_ = drawing.isEmpty() ? nullptr : std::make_shared<const Drawing>(std::move(drawing));
}

void Layer::prepareTree(Layer& root) {
    root.layoutIfNeeded();
    // A local struct may reach Layer's private members, and its static function can call itself.
    // Masks need their own visit because they are not sublayers.
    struct Walk {
        static void display(Layer& layer) {
            layer.displayIfNeeded();
            if (layer.mask_)
                display(*layer.mask_);
            auto list = layer.sublayers_;
            for (auto& sublayer : list)
                display(*sublayer);
        }
    };
    Walk::display(root);
}

void Layer::addAnimation(const std::shared_ptr<Animation>& animation, const std::string& key) {
    if (!animation)
        return;
    // The begin time is written to the copy, which leaves the caller's object unchanged. A begin
    // time of 0 stands for now.
    std::shared_ptr<Animation> copy = animation->copy();
    if (copy->beginTime == 0)
        copy->beginTime = foundation::Clock::now();
    // Animations added without a key get one of their own that no caller can name.
    std::string k = key;
    if (k.empty())
        k.append(1, '\x01').append(std::to_string(nextAnonymousKey_++));
    auto found = std::find_if(animations_.begin(), animations_.end(), [&](auto& e) { return e.key == k; });
    if (found != animations_.end()) {
        // The old animation leaves the list before its stop is reported; the local pointer keeps
        // it alive for the report.
        auto replaced = found->animation;
        animations_.erase(found);
        stopped(replaced, false);
    }
    animations_.push_back({k, copy});
    // An animation with an infinite end is not tracked and stays until it is removed or replaced.
    // Tracking also needs a shared_ptr owner, without which the lock gives null.
    double end = copy->beginTime + copy->activeDuration(copy->simpleDuration(0));
    if (std::isfinite(end))
        if (auto self = std::static_pointer_cast<Layer>(weak_from_this().lock()))
            AnimationScheduler::shared().track(self, copy, end);
}

std::shared_ptr<const Animation> Layer::animation(const std::string& key) const {
    for (auto& e : animations_)
        if (e.key == key)
            return e.animation;
    return nullptr;
}

std::vector<std::string> Layer::animationKeys() const {
    std::vector<std::string> keys;
    for (auto& e : animations_)
        if (!e.key.starts_with('\x01'))
            keys.push_back(e.key);
    return keys;
}

// An empty key finds nothing, since addAnimation swaps it for a generated one.
void Layer::removeAnimation(const std::string& key) {
    auto found = std::find_if(animations_.begin(), animations_.end(), [&](auto& e) { return e.key == key; });
    if (found == animations_.end())
        return;
    auto removed = found->animation;
    animations_.erase(found);
    stopped(removed, false);
}

void Layer::removeAllAnimations() {
    auto list = std::move(animations_);
    animations_.clear();
    for (auto& e : list)
        stopped(e.animation, false);
}

// Matches by identity, not by key: another animation may have taken the same key since, and it
// must stay.
void Layer::dropFinishedAnimation(const Animation* animation) {
    std::erase_if(animations_, [&](auto& e) { return e.animation.get() == animation; });
}

void Layer::stopped(const std::shared_ptr<Animation>& animation, bool finished) {
    AnimationScheduler::shared().reportStopped(animation, finished);
}

// The interval includes its start and excludes its end: begin 10 with active duration 2 blocks at
// 10 but no longer at 12.
bool Layer::blocksUserInteraction(double time) const {
    for (auto& e : animations_) {
        const Animation& a = *e.animation;
        if (a.blocksUserInteraction && time >= a.beginTime
            && time < a.beginTime + a.activeDuration(a.simpleDuration(0)))
            return true;
    }
    return false;
}

bool Layer::hasRunningAnimation(double time) const {
    return std::any_of(animations_.begin(), animations_.end(), [&](auto& e) {
        const Animation& a = *e.animation;
        return time < a.beginTime + a.activeDuration(a.simpleDuration(0));
    });
}

bool Layer::treeHasRunningAnimation(const Layer& root, double time) {
    if (root.hidden_)
        return false;
    if (root.hasRunningAnimation(time) || (root.mask_ && treeHasRunningAnimation(*root.mask_, time)))
        return true;
    return std::any_of(root.sublayers_.begin(), root.sublayers_.end(),
                       [&](auto& layer) { return treeHasRunningAnimation(*layer, time); });
}

// Later animations work on the result of earlier ones, so the order of adding matters when two
// touch the same value. With begin 10 and active duration 2, one that is removed on completion is
// skipped from 12 on.
LayerState Layer::presentation(double time) const {
    LayerState state = state_;
    for (auto& e : animations_) {
        const Animation& a = *e.animation;
        // Ended animations that are removed on completion show nothing, whether or not the
        // scheduler has taken them out yet.
        if (a.isRemovedOnCompletion && time >= a.beginTime + a.activeDuration(a.simpleDuration(0)))
            continue;
        a.apply(state, time, 0);
    }
    return state;
}

LayerState Layer::presentation() const { return presentation(foundation::Clock::now()); }

// The root's own position and transform are left out, but its sublayer transform counts. With zero
// anchors and bounds origins and no transforms, a layer at (5, 5) in a parent at (20, 30) under
// the root maps (1, 1) to (6, 6), then to (26, 36).
gfx::AffineTransform Layer::transformToRoot() const {
    gfx::AffineTransform t = state_.transformToSuperlayer();
    auto parent = superlayer();
    if (!parent)
        return {}; // the root's own coordinates are the root's bounds
    for (; parent; parent = parent->superlayer()) {
        t = t.concatenating(sublayerMapping(parent->state_));
        if (parent->superlayer())
            t = t.concatenating(parent->state_.transformToSuperlayer());
    }
    return t;
}

// Goes by way of the root's coordinates; a null target leaves the result there.
gfx::Point Layer::convertPoint(gfx::Point point, const Layer* to) const {
    gfx::Point inRoot = transformToRoot().apply(point);
    return to ? to->transformToRoot().inverted().apply(inRoot) : inRoot;
}

gfx::Rect Layer::convertRect(const gfx::Rect& rect, const Layer* to) const {
    gfx::AffineTransform t = transformToRoot();
    // Joined into one transform first, because a Rect stays upright: two rotations applied one by
    // one would fit it to an upright rectangle twice.
    if (to)
        t = t.concatenating(to->transformToRoot().inverted());
    return t.apply(rect);
}

} // namespace ui
