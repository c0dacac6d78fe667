// Layout constraints that place views against their superview and their siblings, as scene files
// use them: edges with insets, centre lines, fixed and relative sizes, a collapsing bar, and a
// window that changes size.
#include "UiTest.h"

#include "platform/ui/views/LayoutConstraint.h"
#include "platform/ui/scenes/Storyboard.h"
#include "platform/ui/controllers/ViewController.h"

using namespace ui;

namespace {

class LayoutConstraintTest : public UiTest {};

// Without a secondItem a constraint refers to the superview, and without a secondAttribute an edge
// or centre line is matched with the same one there. A height with only a constant is a fixed
// size. Trailing and bottom insets are negative because the constant is added to the other edge.
constexpr const char* scene = R"(
initial: page
scene page: ViewController {
    @View {
        frame: rect(0, 0, 320, 480)
        @View #header {
            tag: 1
            @LayoutConstraint { firstAttribute: top; constant: 20 }
            @LayoutConstraint { firstAttribute: leading; constant: 16 }
            @LayoutConstraint { firstAttribute: trailing; constant: -16 }
            @LayoutConstraint { firstAttribute: height; constant: 44 }
        }
        @View #content {
            tag: 2
            @LayoutConstraint { firstAttribute: top; secondItem: header; secondAttribute: bottom; constant: 8 }
            @LayoutConstraint { firstAttribute: bottom; secondItem: bar; secondAttribute: top; constant: -8 }
            @LayoutConstraint { firstAttribute: left; secondItem: superview }
            @LayoutConstraint { firstAttribute: width; secondAttribute: width; multiplier: 0.5; constant: 10 }
        }
        @View #bar {
            tag: 3
            @LayoutConstraint { firstAttribute: bottom }
            @LayoutConstraint { firstAttribute: leading }
            @LayoutConstraint { firstAttribute: trailing }
            @LayoutConstraint { firstAttribute: height; constant: 60; identifier: "barHeight" }
        }
        @View #badge {
            tag: 4
            frame: rect(0, 0, 40, 30)
            @LayoutConstraint { firstAttribute: centerX }
            @LayoutConstraint { firstAttribute: centerY; secondItem: content }
        }
    }
}
)";

// Searches only the constraints held by this view, not those of its subviews, and returns the
// first match or null. The caller below dereferences the result, so the identifier has to stay in
// the bar's own block of the scene.
std::shared_ptr<LayoutConstraint> constraintNamed(View& view, const std::string& identifier) {
    for (auto& c : view.constraints())
        if (c->identifier() == identifier)
            return c;
    return nullptr;
}

} // namespace

TEST_F(LayoutConstraintTest, ScenesFollowTheirViewsSizeAndCollapsingABarMovesWhatHangsOnIt) {
    auto controller = Storyboard::parse(scene, "Layout.storyboard")->instantiateInitialViewController();
    auto root = controller->view();
    // Frames are read only after a layout pass, here and after each change below.
    root->layoutIfNeeded();
    auto header = root->viewWithTag(1), content = root->viewWithTag(2), bar = root->viewWithTag(3),
         badge = root->viewWithTag(4);
    // The width is what the two insets leave: 320 - 16 - 16 = 288.
    EXPECT_EQ(header->frame(), (gfx::Rect{16, 20, 288, 44}));
    EXPECT_EQ(bar->frame(), (gfx::Rect{0, 420, 320, 60}));
    // Placed against a later sibling: between the header and the bar.
    EXPECT_EQ(content->frame(), (gfx::Rect{0, 72, 170, 340}));
    // The size it had in the file, centred on the view and on the content's middle.
    EXPECT_EQ(badge->frame(), (gfx::Rect{140, 227, 40, 30}));

    root->setFrame({0, 0, 1024, 768});
    root->layoutIfNeeded();
    EXPECT_EQ(header->frame(), (gfx::Rect{16, 20, 992, 44}));
    // The bar's top is now 768 - 60 = 708, so the content ends at 700 and is 628 high; its width
    // is 512 + 10.
    EXPECT_EQ(content->frame(), (gfx::Rect{0, 72, 522, 628}));
    EXPECT_EQ(bar->frame(), (gfx::Rect{0, 708, 1024, 60}));

    // Only the constant changes. The bar's bottom stays pinned at 768, so its top drops there and
    // the content's bottom follows, 8 points above.
    constraintNamed(*bar, "barHeight")->setConstant(0);
    root->layoutIfNeeded();
    EXPECT_EQ(bar->frame(), (gfx::Rect{0, 768, 1024, 0}));
    EXPECT_EQ(content->frame().maxY(), 760);
}

TEST_F(LayoutConstraintTest, ASecondItemThatTheSceneDoesNotNameIsAnErrorAtLoad) {
    constexpr const char* broken = R"(
scene page: ViewController {
    @View {
        @View { @LayoutConstraint { firstAttribute: top; secondItem: header } }
    }
}
)";
    // A try block instead of EXPECT_THROW, so that the message can be compared as well as the
    // type.
    try {
        (void)Storyboard::parse(broken, "Broken.storyboard"); // must throw
        ADD_FAILURE() << "no error";
    } catch (const StoryboardError& e) {
        // The position is that of the word secondItem. The raw string opens with a line break,
        // which makes the constraint's line the fourth, so changing the indentation or the lines
        // of the scene text changes these numbers.
        EXPECT_STREQ(
            e.what(),
            "Broken.storyboard:4:58: scene \"page\", LayoutConstraint: no view named \"header\" in this scene");
    }
}
