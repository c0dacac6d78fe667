#pragma once
// An image view: shows an image (or its highlighted image while highlighted) placed in its
// bounds by its content mode: stretched (scale to fill), fitted whole with its aspect kept,
// filling with its aspect kept, or at its own size (centre and the edge modes). Template images
// are painted in their own tint, else in the view's tint colour.
#include "platform/ui/views/Image.h"
#include "platform/ui/views/View.h"

namespace ui {

class ImageView : public View {
public:
    explicit ImageView(const gfx::Rect& frame = {});
    explicit ImageView(std::shared_ptr<Image> image, std::shared_ptr<Image> highlightedImage = nullptr);
    [[nodiscard]] static std::shared_ptr<ImageView> make(const gfx::Rect& frame = {}) {
        return std::make_shared<ImageView>(frame);
    }

    static const ClassInfo& staticClassInfo();
    const ClassInfo& classInfo() const override { return staticClassInfo(); }

    const std::shared_ptr<Image>& image() const { return image_; }
    void setImage(std::shared_ptr<Image> image);
    const std::shared_ptr<Image>& highlightedImage() const { return highlightedImage_; }
    void setHighlightedImage(std::shared_ptr<Image> image);
    bool isHighlighted() const { return highlighted_; }
    void setHighlighted(bool highlighted);

    // Where content of a size lands in a rectangle under a content mode.
    static gfx::Rect placement(ContentMode mode, gfx::Size content, const gfx::Rect& bounds);

    gfx::Size sizeThatFits(gfx::Size size) const override;
    gfx::Size intrinsicContentSize() const override;
    void draw(DrawingContext& context, const gfx::Rect& rect) override;
    void tintColorDidChange() override { setNeedsDisplay(); }

    // Records an image, orientation applied, stretched into a rectangle; templates in `tint`.
    static void drawImage(DrawingContext& context, const Image& image, const gfx::Rect& rect, const gfx::Color& tint);

private:
    std::shared_ptr<Image> image_;
    std::shared_ptr<Image> highlightedImage_;
    bool highlighted_ = false;
};

} // namespace ui
