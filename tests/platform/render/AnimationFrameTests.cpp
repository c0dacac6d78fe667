// Frames of animated layers as the renderer draws them: scale about the anchor point, a bar
// turned by its container's sublayer transform, and an arc whose stroke grows and is eaten.
#include "support/PlatformTest.h"

#include "platform/render/LayerRenderer.h"
#include "platform/render/PngWriter.h"
#include "platform/ui/layers/AnimationGroup.h"
#include "platform/ui/layers/AnimationScheduler.h"
#include "platform/ui/layers/BasicAnimation.h"
#include "platform/ui/layers/ShapeLayer.h"

#include <cstdlib>
#include <numbers>

using namespace ui;

namespace {

constexpr double pi = std::numbers::pi;

int alphaAt(const gfx::Bitmap& bitmap, double x, double y, double scale) {
    return bitmap.row(int(y * scale))[4 * int(x * scale) + 3];
}

class AnimationFrameTest : public testsupport::PlatformTest {
protected:
    AnimationFrameTest() { AnimationScheduler::shared().reset(); }
    ~AnimationFrameTest() override { AnimationScheduler::shared().reset(); }
};

} // namespace

TEST_F(AnimationFrameTest, ScalesTurnsAndStrokesAsShownAtTheirTime) {
    auto host = Layer::make();
    host->setFrame({0, 0, 180, 60});

    // A circle pulsing from 0 to full size about its centre.
    auto dot = ShapeLayer::make();
    dot->setFrame({0, 0, 60, 60});
    dot->setPath(gfx::BezierPath::arc({30, 30}, 30, 0, 2 * pi, false));
    dot->setFillColor(gfx::Color::rgb(0x3a, 0xab, 0xd2));
    auto pulse = BasicAnimation::make("transform.scale");
    pulse->fromValue = 0.0, pulse->toValue = 1.0, pulse->duration = 1.0;
    pulse->repeatCount = Animation::infinity;
    dot->addAnimation(pulse, "animation");
    host->addSublayer(dot);

    // A bar lying across its container, turned upright by the container's sublayer transform.
    auto container = Layer::make();
    container->setFrame({60, 0, 60, 60});
    container->setSublayerTransform(gfx::AffineTransform::rotation(pi / 2));
    auto bar = ShapeLayer::make();
    bar->setFrame({0, 25, 60, 10});
    bar->setPath(gfx::BezierPath::roundedRect({0, 0, 60, 10}, 5));
    bar->setFillColor(gfx::Color::black());
    container->addSublayer(bar);
    host->addSublayer(container);

    // A ring drawn from the top, growing then eaten from its start.
    auto ring = ShapeLayer::make();
    ring->setFrame({120, 0, 60, 60});
    ring->setPath(gfx::BezierPath::arc({30, 30}, 25, -pi / 2, 3 * pi / 2, true));
    ring->setFillColor(std::nullopt);
    ring->setStrokeColor(gfx::Color::red());
    ring->setLineWidth(3);
    auto end = BasicAnimation::make("strokeEnd");
    end->fromValue = 0.0, end->toValue = 1.0, end->duration = 0.7;
    auto start = BasicAnimation::make("strokeStart");
    start->fromValue = 0.0, start->toValue = 1.0, start->duration = 1.2, start->beginTime = 0.5;
    auto group = AnimationGroup::make();
    group->animations = {end, start};
    group->duration = 1.7;
    group->repeatCount = Animation::infinity;
    ring->addAnimation(group, "animation");
    host->addSublayer(ring);

    auto frame = render::LayerRenderer::render(*host, 2, 0.35);
    // Half-size dot: the centre is filled, 20 points out is not.
    EXPECT_EQ(alphaAt(*frame, 30, 30, 2), 255);
    EXPECT_EQ(alphaAt(*frame, 30, 8, 2), 0);
    // The bar stands upright through the container's centre.
    EXPECT_EQ(alphaAt(*frame, 90, 5, 2), 255);
    EXPECT_EQ(alphaAt(*frame, 70, 30, 2), 0);
    // Half the ring is drawn: the right side, not the left.
    EXPECT_EQ(alphaAt(*frame, 175, 30, 2), 255);
    EXPECT_EQ(alphaAt(*frame, 125.5, 30, 2), 0);

    // A second later the dot starts a new cycle from nothing; the ring's start has moved on.
    auto later = render::LayerRenderer::render(*host, 2, 1.0);
    EXPECT_EQ(alphaAt(*later, 30, 30, 2), 0);
    EXPECT_EQ(alphaAt(*later, 90, 5, 2), 255);
    EXPECT_EQ(alphaAt(*later, 125.5, 30, 2), 255) << "the left side is drawn";
    EXPECT_EQ(alphaAt(*later, 175, 30, 2), 0) << "the right side is eaten";

    if (const char* folder = std::getenv("VELMIRA_SNAPSHOT_DIR")) {
        render::PngWriter::write(*frame, std::string(folder) + "/frame-0.35.png");
        render::PngWriter::write(*render::LayerRenderer::render(*host, 2, 1.0), std::string(folder) + "/frame-1.0.png");
    }
}
