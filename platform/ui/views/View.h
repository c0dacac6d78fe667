#pragma once
// A view: a rectangle of the interface that draws, lays out its subviews and takes touches. Every
// view owns a layer and keeps it in step: the view's frame, bounds, centre, transform, alpha and
// background are its layer's geometry, opacity and background, so the renderer only ever sees
// layers. Changes made inside View::animate() become layer animations (see ViewAnimation).
//
// Passes. setNeedsLayout() asks for layoutSubviews() before the next drawing (or at once with
// layoutIfNeeded()); the layout pass first places the subviews that carry active constraints
// (edges, centre lines, sizes: see LayoutConstraint). setNeedsDisplay() asks for draw() to record the view's content again; a view
// records its content the first time it is shown and whenever its size changes.
//
// Coordinates are in points, y growing downwards. Converting to or from "no view" means the
// coordinates of the root of the hierarchy (the window).
#include "platform/ui/layers/Layer.h"
#include "platform/ui/gestures/Responder.h"
#include "platform/ui/views/ViewAnimation.h"

#include <functional>
#include <memory>
#include <vector>

namespace ui {

class DrawingContext;
class GestureRecognizer;
class LayoutConstraint;
class LayoutDimension;

enum class ContentMode {
    scaleToFill,
    scaleAspectFit,
    scaleAspectFill,
    redraw,
    center,
    top,
    bottom,
    left,
    right,
    topLeft,
    topRight,
    bottomLeft,
    bottomRight,
};

class View : public Responder, public LayerDelegate {
public:
    explicit View(const gfx::Rect& frame = {});
    ~View() override;
    [[nodiscard]] static std::shared_ptr<View> make(const gfx::Rect& frame = {}) {
        return std::make_shared<View>(frame);
    }

    static const ClassInfo& staticClassInfo();
    const ClassInfo& classInfo() const override { return staticClassInfo(); }
    static const EnumNames<ContentMode>& contentModeNames();

    const std::shared_ptr<Layer>& layer() const { return layer_; }

    // Geometry.
    virtual gfx::Rect frame() const;
    virtual void setFrame(const gfx::Rect& frame);
    gfx::Rect bounds() const { return layer_->bounds(); }
    virtual void setBounds(const gfx::Rect& bounds);
    gfx::Point center() const { return layer_->position(); }
    void setCenter(gfx::Point center);
    gfx::AffineTransform transform() const { return layer_->transform(); }
    void setTransform(const gfx::AffineTransform& transform);

    // Appearance.
    double alpha() const { return layer_->opacity(); }
    void setAlpha(double alpha);
    bool isHidden() const { return layer_->isHidden(); }
    void setHidden(bool hidden);
    [[nodiscard]] std::optional<gfx::Color> backgroundColor() const { return layer_->backgroundColor(); }
    virtual void setBackgroundColor(std::optional<gfx::Color> color);
    bool clipsToBounds() const { return layer_->masksToBounds(); }
    void setClipsToBounds(bool clips) { layer_->setMasksToBounds(clips); }
    ContentMode contentMode() const { return contentMode_; }
    virtual void setContentMode(ContentMode mode);
    // The tint of template images and controls: this view's own, else its superview's, else blue.
    gfx::Color tintColor() const;
    void setTintColor(std::optional<gfx::Color> color);
    virtual void tintColorDidChange() {}

    // Interaction.
    bool isUserInteractionEnabled() const { return userInteractionEnabled_; }
    void setUserInteractionEnabled(bool enabled) { userInteractionEnabled_ = enabled; }
    int tag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }
    // What assistive technology reads out, and what tests find the view by.
    const std::optional<std::string>& accessibilityLabel() const { return accessibilityLabel_; }
    void setAccessibilityLabel(std::optional<std::string> label) { accessibilityLabel_ = std::move(label); }

    // Gesture recognizers see the touches that start on this view or its subviews before the view
    // does (the window delivers them, see GestureRecognizer). The view owns them.
    const std::vector<std::shared_ptr<GestureRecognizer>>& gestureRecognizers() const { return gestureRecognizers_; }
    void addGestureRecognizer(std::shared_ptr<GestureRecognizer> recognizer);
    void removeGestureRecognizer(const GestureRecognizer* recognizer);

    // The hierarchy.
    std::shared_ptr<View> superview() const {
        return superview_ ? std::static_pointer_cast<View>(superview_->weak_from_this().lock()) : nullptr;
    }
    const std::vector<std::shared_ptr<View>>& subviews() const { return subviews_; }
    void addSubview(std::shared_ptr<View> view);
    void insertSubview(std::shared_ptr<View> view, size_t index);
    void insertSubviewBelow(std::shared_ptr<View> view, const View* sibling);
    void insertSubviewAbove(std::shared_ptr<View> view, const View* sibling);
    void removeFromSuperview();
    void bringSubviewToFront(const View* view);
    void sendSubviewToBack(const View* view);
    bool isDescendant(const View& ancestor) const;
    // This view or the first descendant (depth first) with the tag.
    std::shared_ptr<View> viewWithTag(int tag);
    // The root of the hierarchy (the window when the view is on screen); the view itself at the top.
    std::shared_ptr<View> rootView();
    // The hooks of the hierarchy. willMoveToSuperview(new or null) and didMoveToSuperview() fire
    // on a view only when its superview changes, once each: added, moved from one view to
    // another (after the old superview's willRemoveSubview()), or removed. didAddSubview() fires on the superview after
    // a view is added to it and willRemoveSubview() before one leaves it. A view that changes
    // places among its siblings (insertSubview... of a view already there, bringSubviewToFront,
    // sendSubviewToBack) stays where it is in the hierarchy: no hook fires.
    virtual void willMoveToSuperview(View*) {}
    virtual void didMoveToSuperview() {}
    virtual void didAddSubview(View&) {}
    virtual void willRemoveSubview(View&) {}

    // Layout.
    void setNeedsLayout() { layer_->setNeedsLayout(); }
    bool needsLayout() const { return layer_->needsLayout(); }
    void layoutIfNeeded() { layer_->layoutIfNeeded(); }
    virtual void layoutSubviews() {}
    // Told before (false) and after (true) each layoutSubviews(): how the controller that owns
    // the view hears of its layout passes.
    void setLayoutObserver(std::function<void(bool didLayout)> observer) { layoutObserver_ = std::move(observer); }
    // The size the view would like inside `size`; its current size unless a class knows better.
    virtual gfx::Size sizeThatFits(gfx::Size size) const;
    void sizeToFit();
    // The natural size of the content; -1 for a dimension without one.
    virtual gfx::Size intrinsicContentSize() const { return {-1, -1}; }

    // Constraints that place this view (its size, or its edges against its superview or siblings).
    LayoutDimension widthAnchor();
    LayoutDimension heightAnchor();
    const std::vector<std::shared_ptr<LayoutConstraint>>& constraints() const { return constraints_; }
    void addConstraint(const std::shared_ptr<LayoutConstraint>& constraint);
    void removeConstraint(const LayoutConstraint* constraint);

    // Drawing.
    void setNeedsDisplay() { layer_->setNeedsDisplay(); }
    // Records the view's content in its bounds' coordinates; `rect` is the area to draw.
    virtual void draw(DrawingContext& context, const gfx::Rect& rect);

    // Coordinates: from this view's space to another view's (or the root's), and back.
    gfx::Point convert(gfx::Point point, const View* to) const;
    gfx::Point convertFrom(gfx::Point point, const View* from) const;
    gfx::Rect convert(const gfx::Rect& rect, const View* to) const;
    gfx::Rect convertFrom(const gfx::Rect& rect, const View* from) const;

    // Hit testing: the deepest visible, interactive descendant (or this view) that contains the
    // point (in this view's coordinates). Views that are hidden, nearly transparent (alpha below
    // 0.01), not interactive, or animating without allowing interaction are skipped with their
    // subviews; later subviews are tested first.
    virtual std::shared_ptr<View> hitTest(gfx::Point point, const Event* event = nullptr);
    virtual bool pointInside(gfx::Point point, const Event* event = nullptr) const;

    // Responders: a view passes unhandled touches to its owner (a controller) or its superview.
    std::shared_ptr<Responder> nextResponder() const override;
    void setOwner(std::weak_ptr<Responder> owner) { owner_ = std::move(owner); }

    // Animation (see ViewAnimation).
    static void animate(double duration, double delay, unsigned options, const std::function<void()>& animations,
                        std::function<void(bool finished)> completion = {}) {
        ViewAnimation::animate(duration, delay, options, animations, std::move(completion));
    }
    static void animate(double duration, const std::function<void()>& animations,
                        std::function<void(bool finished)> completion = {}) {
        ViewAnimation::animate(duration, 0, 0, animations, std::move(completion));
    }
    static void performWithoutAnimation(const std::function<void()>& changes) {
        ViewAnimation::performWithoutAnimation(changes);
    }

    // LayerDelegate.
    void layoutSublayers(Layer& layer) override;
    bool drawLayer(Layer& layer, DrawingContext& context) override;

protected:
    // For subclasses that draw with a layer of another class.
    View(const gfx::Rect& frame, std::shared_ptr<Layer> layer);
    // Animates a layer property when inside an animation block (before the model changes).
    void willChange(const std::string& keyPath, const Value& to);

private:
    friend class LayoutConstraint;
    // Gives this view the frame its active constraints ask for (see LayoutConstraint); whether
    // the frame changed.
    bool applyConstraints();
    void insertSubviewBeside(std::shared_ptr<View> view, const View* sibling, size_t offset);
    [[nodiscard]] std::optional<size_t> indexOfSubview(const View* view) const;
    void moveSubview(std::shared_ptr<View> view, size_t index);
    void detachSubview(View& view);
    void placeSublayer(size_t index);

    std::shared_ptr<Layer> layer_;
    // The superview owns this view and clears the link when it goes, so a plain pointer is a weak
    // link that also works while the superview is still being constructed.
    View* superview_ = nullptr;
    std::vector<std::shared_ptr<View>> subviews_;
    std::vector<std::shared_ptr<LayoutConstraint>> constraints_;
    std::weak_ptr<Responder> owner_;
    ContentMode contentMode_ = ContentMode::scaleToFill;
    std::optional<gfx::Color> tintColor_;
    bool userInteractionEnabled_ = true;
    int tag_ = 0;
    std::optional<std::string> accessibilityLabel_;
    std::vector<std::shared_ptr<GestureRecognizer>> gestureRecognizers_;
    std::function<void(bool)> layoutObserver_;
};

} // namespace ui
