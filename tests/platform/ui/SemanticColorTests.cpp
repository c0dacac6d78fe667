// The semantic colours follow the device's appearance, also when a scene file names them, so
// text in the label colour stays readable on the system background in light and dark alike.
#include "platform/foundation/DeviceProfile.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/objects/ValueTraits.h"

#include "support/ScopedAppearance.h"

#include <gtest/gtest.h>

namespace {

class SemanticColorTest : public ::testing::Test, protected testsupport::ScopedAppearance {};

// Relative luminance, enough to tell light from dark.
double brightness(const gfx::Color& c) { return 0.2126 * c.r + 0.7152 * c.g + 0.0722 * c.b; }

TEST_F(SemanticColorTest, LabelsStayReadableInBothAppearances) {
    for (auto appearance : {foundation::Appearance::light, foundation::Appearance::dark}) {
        appear(appearance);
        const bool dark = appearance == foundation::Appearance::dark;
        const double background = brightness(gfx::Color::systemBackground());
        for (const gfx::Color& text : {gfx::Color::label(), gfx::Color::secondaryLabel()})
            EXPECT_GT(std::abs(brightness(text) - background), 0.5) << (dark ? "dark" : "light");
        EXPECT_EQ(dark, background < 0.5);
        EXPECT_EQ(ui::colorNamed("label"), gfx::Color::label()) << "scene files resolve when they are read";
        EXPECT_EQ(ui::colorNamed("systemBackground"), gfx::Color::systemBackground());
        EXPECT_EQ(ui::Label().textColor(), gfx::Color::label());
    }
}

} // namespace
