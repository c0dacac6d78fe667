#pragma once
// A layer: a rectangle in its superlayer with a background, a border, rounded (optionally only
// some) corners, an opacity, a transform, optional content (a bitmap or a recorded drawing), an
// optional mask, and sublayers drawn above it in order. Layers are what the renderer draws; views
// own one each and keep it in step with themselves.
//
// Geometry follows the platform: `bounds` is the layer's own coordinate space, `position` is
// where its `anchorPoint` (a fraction of the bounds, the centre by default) sits in the
// superlayer, and `transform` turns the layer about that point. `frame` is derived from them.
//
// Model and presentation: setters change the model at once (there are no implicit animations).
// Animations added under a key (a second animation under the same key replaces the first) change
// what is shown without touching the model: presentation(time) computes the shown values at a
// moment of the media clock. Animations that are removed on completion leave when their time
// ends (the AnimationScheduler removes them and reports their end on the main run loop).
#include "platform/graphics/Bitmap.h"
#include "platform/ui/layers/Animation.h"
#include "platform/ui/layers/Drawing.h"
#include "platform/ui/layers/LayerState.h"
#include "platform/ui/objects/Object.h"

#include <memory>
#include <string>
#include <vector>

namespace ui {

class DrawingContext;
class Layer;

// The layer's owner (its view): lays out its sublayers and draws its content when asked.
class LayerDelegate {
public:
    virtual ~LayerDelegate() = default;
    virtual void layoutSublayers(Layer&) {}
    // Returns false when the delegate does not draw, so the layer keeps its content.
    virtual bool drawLayer(Layer&, DrawingContext&) { return false; }
};

enum class ContentsGravity { resize, resizeAspect, resizeAspectFill, center };

// Corner bits of maskedCorners.
enum CornerMask : unsigned {
    minXMinYCorner = 1,
    maxXMinYCorner = 2,
    minXMaxYCorner = 4,
    maxXMaxYCorner = 8,
    allCornersMask = 15,
};

class Layer : public Object {
public:
    Layer() = default;
    ~Layer() override;
    [[nodiscard]] static std::shared_ptr<Layer> make() { return std::make_shared<Layer>(); }

    static const ClassInfo& staticClassInfo();
    const ClassInfo& classInfo() const override { return staticClassInfo(); }

    // Geometry.
    gfx::Rect bounds() const { return state_.bounds; }
    void setBounds(const gfx::Rect& bounds);
    gfx::Point position() const { return state_.position; }
    void setPosition(gfx::Point position);
    gfx::Point anchorPoint() const { return state_.anchorPoint; }
    void setAnchorPoint(gfx::Point anchorPoint);
    gfx::Rect frame() const { return state_.frame(); }
    // Sets position and bounds size so that the untransformed layer covers the rectangle.
    void setFrame(const gfx::Rect& frame);
    gfx::AffineTransform transform() const { return state_.transform; }
    void setTransform(const gfx::AffineTransform& transform);
    gfx::AffineTransform sublayerTransform() const { return state_.sublayerTransform; }
    void setSublayerTransform(const gfx::AffineTransform& transform);

    // Appearance.
    double opacity() const { return state_.opacity; }
    void setOpacity(double opacity);
    bool isHidden() const { return hidden_; }
    void setHidden(bool hidden);
    [[nodiscard]] std::optional<gfx::Color> backgroundColor() const { return state_.backgroundColor; }
    void setBackgroundColor(std::optional<gfx::Color> color);
    double cornerRadius() const { return state_.cornerRadius; }
    void setCornerRadius(double radius);
    unsigned maskedCorners() const { return maskedCorners_; }
    void setMaskedCorners(unsigned corners);
    double borderWidth() const { return state_.borderWidth; }
    void setBorderWidth(double width);
    [[nodiscard]] std::optional<gfx::Color> borderColor() const { return state_.borderColor; }
    void setBorderColor(std::optional<gfx::Color> color);
    bool masksToBounds() const { return masksToBounds_; }
    void setMasksToBounds(bool masks);
    // A layer whose alpha cuts this one (in this layer's coordinates); it is not a sublayer.
    const std::shared_ptr<Layer>& mask() const { return mask_; }
    void setMask(std::shared_ptr<Layer> mask);
    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }

    // Content: a bitmap placed by the gravity (contentsScale pixels per point), and the recording
    // of the last drawing pass, drawn above the bitmap.
    const std::shared_ptr<const gfx::Bitmap>& contents() const { return contents_; }
    void setContents(std::shared_ptr<const gfx::Bitmap> contents);
    ContentsGravity contentsGravity() const { return contentsGravity_; }
    void setContentsGravity(ContentsGravity gravity);
    double contentsScale() const { return contentsScale_; }
    void setContentsScale(double scale);
    // Painted through the bitmap's alpha instead of its colours (template images).
    [[nodiscard]] std::optional<gfx::Color> contentsTint() const { return contentsTint_; }
    void setContentsTint(std::optional<gfx::Color> tint);
    const std::shared_ptr<const Drawing>& drawing() const { return drawing_; }

    // The layer tree.
    std::shared_ptr<Layer> superlayer() const { return superlayer_.lock(); }
    const std::vector<std::shared_ptr<Layer>>& sublayers() const { return sublayers_; }
    void addSublayer(std::shared_ptr<Layer> layer);
    // Inserts at an index of the sublayers (clamped to their count).
    void insertSublayer(std::shared_ptr<Layer> layer, size_t index);
    void insertSublayerBelow(std::shared_ptr<Layer> layer, const Layer* sibling);
    void insertSublayerAbove(std::shared_ptr<Layer> layer, const Layer* sibling);
    void removeFromSuperlayer();
    void removeAllSublayers();
    bool isDescendant(const Layer& ancestor) const;

    // The owner that lays out and draws this layer; a plain pointer that the owner clears when
    // it goes away (the owner holds the layer, never the other way round).
    LayerDelegate* delegate() const { return delegate_; }
    void setDelegate(LayerDelegate* delegate) { delegate_ = delegate; }

    // Layout and drawing passes.
    void setNeedsLayout() { needsLayout_ = true; }
    bool needsLayout() const { return needsLayout_; }
    // Lays out this layer and then every sublayer that needs it.
    void layoutIfNeeded();
    virtual void layoutSublayers();
    void setNeedsDisplay() { needsDisplay_ = true; }
    bool needsDisplay() const { return needsDisplay_; }
    void displayIfNeeded();
    // Records new content: the delegate's drawing, or drawInContext() without a delegate.
    virtual void display();
    virtual void drawInContext(DrawingContext&) {}
    // Lays out and draws every layer of the tree that needs it: the pass before rendering.
    static void prepareTree(Layer& root);

    // Animations.
    void addAnimation(const std::shared_ptr<Animation>& animation, const std::string& key = {});
    std::shared_ptr<const Animation> animation(const std::string& key) const;
    std::vector<std::string> animationKeys() const;
    void removeAnimation(const std::string& key);
    void removeAllAnimations();
    // Whether an animation made without allowing user interaction is running at the time.
    bool blocksUserInteraction(double time) const;
    // Whether an animation of this layer has not ended by the time: one still to begin has not,
    // one that repeats for ever never does.
    bool hasRunningAnimation(double time) const;
    // Whether a shown layer of the tree (neither hidden nor inside a hidden one; masks count)
    // has a running animation at the time: what is on screen still moves.
    static bool treeHasRunningAnimation(const Layer& root, double time);

    // The model values, and the values shown at a moment of the media clock.
    const LayerState& model() const { return state_; }
    LayerState presentation(double time) const;
    LayerState presentation() const;

    // Coordinates (model values): between this layer and another of the same tree.
    gfx::Point convertPoint(gfx::Point point, const Layer* to) const;
    gfx::Rect convertRect(const gfx::Rect& rect, const Layer* to) const;
    // Maps this layer's coordinates into those of the tree's root layer.
    gfx::AffineTransform transformToRoot() const;

protected:
    LayerState state_;

private:
    friend class AnimationScheduler;
    struct AnimationEntry {
        std::string key;
        std::shared_ptr<Animation> animation;
    };
    // Takes an animation out without reporting (the scheduler reports it has finished).
    void dropFinishedAnimation(const Animation* animation);
    void stopped(const std::shared_ptr<Animation>& animation, bool finished);

    bool hidden_ = false;
    unsigned maskedCorners_ = allCornersMask;
    bool masksToBounds_ = false;
    std::shared_ptr<Layer> mask_;
    std::string name_;
    std::shared_ptr<const gfx::Bitmap> contents_;
    ContentsGravity contentsGravity_ = ContentsGravity::resize;
    double contentsScale_ = 1;
    std::optional<gfx::Color> contentsTint_;
    std::shared_ptr<const Drawing> drawing_;
    std::weak_ptr<Layer> superlayer_;
    std::vector<std::shared_ptr<Layer>> sublayers_;
    LayerDelegate* delegate_ = nullptr;
    bool needsLayout_ = false;
    bool needsDisplay_ = true;
    std::vector<AnimationEntry> animations_;
    unsigned nextAnonymousKey_ = 0;
};

} // namespace ui
