// The kit's controls placed in a scene file: the file's properties are decoded first and each
// class's own set-up runs after them, as when the platform decodes an interface file.
#include "support/PlatformTest.h"

#include "kit/BorderButton.h"
#include "kit/KitClasses.h"
#include "kit/VLHighlightButton.h"
#include "kit/VLRoundImageView.h"
#include "kit/VLRoundLabel.h"
#include "kit/VLRoundUIView.h"
#include "platform/ui/scenes/Storyboard.h"
#include "platform/ui/controllers/ViewController.h"

using namespace velmira;

namespace {

class KitSceneFileTest : public testsupport::PlatformTest {
protected:
    KitSceneFileTest() { registerKitClasses(); }
};

constexpr const char* scene = R"(
initial: controls
scene controls: ViewController {
    @View {
        frame: rect(0, 0, 320, 480)
        @VLRoundLabel { tag: 1; frame: rect(10, 10, 200, 22); font: font(system, 20); textColor: "ff0000"; text: "New tool"; cornerRadius: 3 }
        @VLRoundImageView { tag: 2; frame: rect(10, 40, 60, 40); round: true }
        @VLHighlightButton { tag: 3; frame: rect(10, 90, 100, 44); cornerRadius: -1; normalBackgroundColor: "3aabd2" }
        @BorderButton { tag: 4; frame: rect(10, 140, 100, 44); cornerRadius: 8; borderWidth: 2 }
        @VLRoundUIView { tag: 5; frame: rect(10, 190, 100, 60); cornerRadius: 12; cropTopLeftCorner: false }
    }
}
)";

} // namespace

TEST_F(KitSceneFileTest, SetUpRunsAfterTheFilesPropertiesForEveryControl) {
    auto storyboard = ui::Storyboard::parse(scene, "Kit.storyboard");
    auto controller = storyboard->instantiateInitialViewController();
    auto& root = controller->view();

    // The round label's set-up replaces what the file said of font, colour and corners, keeps
    // the text, and fits its width to the text in its own font.
    auto label = std::dynamic_pointer_cast<VLRoundLabel>(root->viewWithTag(1));
    ASSERT_TRUE(label);
    EXPECT_EQ(label->text(), "New tool");
    EXPECT_EQ(label->font().pointSize(), 10);
    EXPECT_EQ(label->textColor(), gfx::Color::lightGray());
    EXPECT_EQ(label->cornerRadius(), 10);
    EXPECT_DOUBLE_EQ(label->frame().width(), label->measuredWidth("New tool"));
    EXPECT_EQ(label->frame().minX(), 10);
    int activeWidths = 0;
    for (auto& c : label->constraints())
        activeWidths += c->isActive() && c->firstAttribute() == ui::LayoutConstraint::Attribute::width;
    EXPECT_EQ(activeWidths, 1);

    // Classes without a set-up of their own keep what the file set, in file order.
    auto image = std::dynamic_pointer_cast<VLRoundImageView>(root->viewWithTag(2));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->layer()->cornerRadius(), 25);
    EXPECT_TRUE(image->clipsToBounds());
    auto highlight = std::dynamic_pointer_cast<VLHighlightButton>(root->viewWithTag(3));
    ASSERT_TRUE(highlight);
    EXPECT_EQ(highlight->layer()->cornerRadius(), 22);
    EXPECT_EQ(highlight->backgroundColor(), gfx::Color::fromHex("3aabd2"));
    auto bordered = std::dynamic_pointer_cast<BorderButton>(root->viewWithTag(4));
    ASSERT_TRUE(bordered);
    EXPECT_EQ(bordered->cornerRadius(), 8);
    EXPECT_EQ(bordered->borderWidth(), 2);
    auto tile = std::dynamic_pointer_cast<VLRoundUIView>(root->viewWithTag(5));
    ASSERT_TRUE(tile);
    EXPECT_EQ(tile->layer()->cornerRadius(), 12);
    EXPECT_EQ(tile->layer()->maskedCorners(), 14u);
}
