// Views: hit testing, coordinates, layout passes and size constraints, setting properties by name,
// label measuring and button touch tracking.
#include "UiTest.h"

#include "platform/ui/views/Button.h"
#include "platform/ui/objects/ClassRegistry.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/LayoutConstraint.h"
#include "platform/ui/views/LayoutDimension.h"

#include <numbers>

using namespace ui;

namespace {

// Tests views without a window: small hierarchies are built by hand, changed, and then asked for
// hits, converted points, frames or recorded calls. Probe counts layout passes and keeps action
// senders, and HookProbe logs hierarchy hooks, so the tests can see calls that leave no other
// trace. Time moves only through the fixture's advance(), which the animation test uses to get
// past an animation's end. Layout is likewise run by explicit layoutIfNeeded() calls.
class ViewTest : public UiTest {};

// Records what the passes and actions did.
class Probe : public View {
public:
    using View::View;
    static const ClassInfo& staticClassInfo() {
        static const ClassInfo info = [] {
            ClassInfo c("Probe", &View::staticClassInfo());
            // The sender is stored as a shared pointer, so a probe keeps the controls that
            // triggered it alive.
            c.action<Probe>("tapped:",
                            [](Probe& p, const std::shared_ptr<Object>& sender) { p.senders.push_back(sender); });
            return c;
        }();
        return info;
    }
    const ClassInfo& classInfo() const override { return staticClassInfo(); }
    void layoutSubviews() override { ++layouts; }
    int layouts = 0;
    std::vector<std::shared_ptr<Object>> senders;
};

// Writes down each hierarchy hook as "name:view" in one shared journal.
class HookProbe : public View {
public:
    // The journal is held by reference and must outlive the probe. In the initialiser list the
    // names in parentheses are the parameters, not the members.
    HookProbe(std::string name, std::vector<std::string>& journal)
        : View(gfx::Rect{}), name(std::move(name)), journal(journal) {}
    void willMoveToSuperview(View* superview) override {
        // A null superview means the view is being removed, and "(nil)" sets that apart from a
        // move to another parent.
        journal.push_back("willMove:" + name + (superview ? "" : "(nil)"));
    }
    void didMoveToSuperview() override { journal.push_back("didMove:" + name); }
    void didAddSubview(View& view) override { journal.push_back("didAdd:" + name + "<" + probeName(view)); }
    void willRemoveSubview(View& view) override { journal.push_back("willRemove:" + name + "<" + probeName(view)); }
    // The cast is unchecked, so parents and children in a HookProbe hierarchy must all be
    // HookProbes.
    static std::string probeName(View& view) { return static_cast<HookProbe&>(view).name; }
    std::string name;
    std::vector<std::string>& journal;
};

} // namespace

TEST_F(ViewTest, HitTestingSkipsHiddenDisabledAndTransparentViewsAndFollowsTransforms) {
    auto root = View::make({0, 0, 200, 200});
    auto below = View::make({0, 0, 100, 100});
    auto above = View::make({50, 50, 100, 100});
    root->addSubview(below);
    root->addSubview(above);

    // The point (75, 75) lies in both subviews, below covering 0..100 and above covering 50..150,
    // so it shows which of them wins.
    EXPECT_EQ(root->hitTest({75, 75}), above) << "later subviews lie on top";
    EXPECT_EQ(root->hitTest({25, 25}), below);
    EXPECT_EQ(root->hitTest({190, 190}), root);
    EXPECT_EQ(root->hitTest({250, 10}), nullptr) << "outside the root";

    above->setHidden(true);
    EXPECT_EQ(root->hitTest({75, 75}), below);
    above->setHidden(false);
    above->setUserInteractionEnabled(false);
    EXPECT_EQ(root->hitTest({75, 75}), below);
    above->setUserInteractionEnabled(true);
    // The alpha need not be exactly zero: 0.005 already counts as transparent for touches.
    above->setAlpha(0.005);
    EXPECT_EQ(root->hitTest({75, 75}), below);
    above->setAlpha(1);

    // A disabled superview takes its subviews out with it.
    auto child = View::make({0, 0, 10, 10});
    above->addSubview(child);
    // The child's 0..10 is 50..60 in the root, so (55, 55) reaches it through above.
    EXPECT_EQ(root->hitTest({55, 55}), child);
    above->setUserInteractionEnabled(false);
    EXPECT_EQ(root->hitTest({55, 55}), below);
    above->setUserInteractionEnabled(true);

    // Scaled to half about its centre (100, 100): it now covers 75..125.
    above->setTransform(gfx::AffineTransform::scale(0.5, 0.5));
    // At (70, 70) the shrunken view is no longer hit, though its untransformed frame would still
    // contain the point.
    EXPECT_EQ(root->hitTest({70, 70}), below);
    EXPECT_EQ(root->hitTest({77, 77}), child) << "the child's 10 points are 5 on screen, from 75";
    EXPECT_EQ(root->hitTest({81, 81}), above);
    EXPECT_EQ(root->hitTest({120, 120}), above);

    // A quarter turn maps the child's corner to the other side.
    above->setTransform(gfx::AffineTransform::rotation(std::numbers::pi / 2));
    // The rotation replaces the scale, so the view is full size again. Seen from the centre (100,
    // 100), the child's middle at (-45, -45) turns to (45, -45), which is (145, 55) in the root.
    EXPECT_EQ(root->hitTest({145, 55}), child);
    EXPECT_EQ(root->hitTest({55, 55}), above);
}

TEST_F(ViewTest, ViewsAnimatingWithoutInteractionTakeNoTouches) {
    auto root = View::make({0, 0, 100, 100});
    auto box = View::make({0, 0, 50, 50});
    root->addSubview(box);
    View::animate(1.0, [&] { box->setAlpha(0.5); });
    EXPECT_EQ(root->hitTest({10, 10}), root);
    // The first animation is still running, as the clock has not moved. The newer one on the same
    // property decides, and its option lets touches through.
    View::animate(1.0, 0, animationAllowUserInteraction, [&] { box->setAlpha(0.8); });
    EXPECT_EQ(root->hitTest({10, 10}), box);
    advance(1.1);
    // The option does not carry over to this animation, so the hit below succeeds only because the
    // clock passes its one second.
    View::animate(1.0, [&] { box->setAlpha(0.5); });
    advance(1.1);
    EXPECT_EQ(root->hitTest({10, 10}), box) << "after the end";
}

TEST_F(ViewTest, ConvertsPointsAndRectsThroughFramesBoundsAndTransforms) {
    auto root = View::make({0, 0, 300, 300});
    auto a = View::make({10, 20, 100, 100});
    auto b = View::make({5, 5, 40, 40});
    root->addSubview(a);
    a->addSubview(b);
    // Each step adds the frame's origin: (1, 2) + (5, 5) + (10, 20) = (16, 27). With nullptr the
    // conversion goes to the top of the hierarchy, which is root here.
    EXPECT_EQ(b->convert(gfx::Point{1, 2}, root.get()), (gfx::Point{16, 27}));
    EXPECT_EQ(b->convert(gfx::Point{1, 2}, nullptr), (gfx::Point{16, 27}));
    EXPECT_EQ(root->convert(gfx::Point{16, 27}, b.get()), (gfx::Point{1, 2}));
    EXPECT_EQ(b->convertFrom(gfx::Point{16, 27}, nullptr), (gfx::Point{1, 2}));
    a->setBounds({-10, 0, 100, 100}); // scrolled content
    // The bounds origin is subtracted on the way out: (5, 5) - (-10, 0) = (15, 5), and adding the
    // frame's (10, 20) gives (25, 25).
    EXPECT_EQ(b->convert(gfx::Point{0, 0}, root.get()), (gfx::Point{25, 25}));
    a->setTransform(gfx::AffineTransform::scale(2, 2));
    gfx::Rect r = b->convert(gfx::Rect{0, 0, 10, 10}, root.get());
    // Only a is scaled, but a rectangle of its subview doubles too, from 10 to 20. The comparison
    // allows for rounding in the matrix arithmetic.
    EXPECT_NEAR(r.width(), 20, 1e-9);
    EXPECT_EQ(a->center(), (gfx::Point{60, 70})) << "the centre stays under a transform";
}

TEST_F(ViewTest, LayoutRunsOnceWhenAskedAndHonoursSizeConstraints) {
    auto root = std::make_shared<Probe>(gfx::Rect{0, 0, 300, 300});
    auto box = std::make_shared<Probe>(gfx::Rect{10, 10, 50, 20});
    root->addSubview(box);
    root->layoutIfNeeded();
    // The count is taken after a first pass, so the test does not depend on how many layouts that
    // pass needed.
    int before = root->layouts;
    root->layoutIfNeeded();
    EXPECT_EQ(root->layouts, before) << "nothing pending";
    // Two requests before a pass merge into one, so the count rises by one and not two.
    root->setNeedsLayout();
    root->setNeedsLayout();
    root->layoutIfNeeded();
    EXPECT_EQ(root->layouts, before + 1);

    auto width = box->widthAnchor().constraint(120);
    width->setActive(true);
    EXPECT_EQ(box->constraints().size(), 1u);
    root->layoutIfNeeded();
    EXPECT_EQ(box->frame(), (gfx::Rect{10, 10, 120, 20})) << "the origin stays, the width follows";
    EXPECT_GE(box->layouts, 1) << "the resized view lays itself out";
    // No setNeedsLayout() follows: changing an active constraint's constant must request the
    // layout itself, or the width would stay 120.
    width->setConstant(80);
    root->layoutIfNeeded();
    EXPECT_EQ(box->frame().width(), 80);
    width->setActive(false);
    EXPECT_TRUE(box->constraints().empty());
    // While the constraint was active, a pass set the width to its constant. Now the 30 written
    // here has to survive the pass.
    box->setFrame({10, 10, 30, 20});
    root->layoutIfNeeded();
    EXPECT_EQ(box->frame().width(), 30) << "an inactive constraint does nothing";
}

TEST_F(ViewTest, PropertiesAreSetByNameWithEnumNamesAndKeyPaths) {
    // The registry returns a general object, so the cast relies on "Label" being registered for
    // Label. A null result stays null through the cast and stops at the assertion.
    auto label = std::static_pointer_cast<Label>(ClassRegistry::shared().create("Label"));
    ASSERT_TRUE(label);
    label->setValue("text", std::string("Hello"));
    label->setValue("textAlignment", std::string("center"));
    label->setValue("textColor", std::string("3aabd2"));
    // Numbers arrive as doubles even for an integer property, and are converted when set.
    label->setValue("numberOfLines", 0.0);
    label->setValue("frame", gfx::Rect{0, 0, 80, 20});
    label->setValue("layer.cornerRadius", 4.0);
    // An empty Value is accepted for a colour property and must not throw.
    label->setValue("backgroundColor", Value{});
    EXPECT_EQ(label->text(), "Hello");
    EXPECT_EQ(label->textAlignment(), gfx::TextAlignment::center);
    EXPECT_EQ(label->textColor(), *gfx::Color::fromHex("3aabd2"));
    EXPECT_EQ(label->numberOfLines(), 0);
    EXPECT_EQ(label->layer()->cornerRadius(), 4.0);
    // Reading an enum property gives back its name, not its number, so a value read this way can
    // be set again.
    EXPECT_EQ(std::get<std::string>(label->value("textAlignment")), "center");
    EXPECT_EQ(std::get<double>(label->value("layer.cornerRadius")), 4.0);

    // Three different failures raise the same error: an unknown property, an unknown enum name and
    // a value of the wrong type. An unknown class, in contrast, gives a null object.
    EXPECT_THROW(label->setValue("colour", 1.0), KeyValueError);
    EXPECT_THROW(label->setValue("textAlignment", std::string("middle")), KeyValueError);
    EXPECT_THROW(label->setValue("numberOfLines", gfx::Point{}), KeyValueError);
    EXPECT_FALSE(ClassRegistry::shared().create("NoSuchView"));
    EXPECT_TRUE(label->isKindOf("View"));
}

TEST_F(ViewTest, LabelsMeasureOneLineUnlimitedAndSeveralLinesInsideTheirLimit) {
    auto label = Label::make({0, 0, 100, 20});
    label->setFont(gfx::Font::systemFont(10));
    label->setText("Short");
    // A zero limit means no limit here, not a label with no room.
    gfx::Size one = label->sizeThatFits({0, 0});
    EXPECT_GT(one.width, 10);
    EXPECT_EQ(one.width, std::ceil(one.width)) << "rounded up to whole points";
    EXPECT_EQ(one.height, std::ceil(gfx::Font::systemFont(10).lineHeight()));

    std::string longText = "a rather long text that needs several lines to be shown in full";
    // The final 0 sets no maximum number of lines, so only the size passed to measure() restricts
    // the wrapping.
    gfx::TextLayout layout{longText, gfx::Font::boldSystemFont(24), gfx::TextAlignment::center, 0};
    gfx::Size wrapped = layout.measure({250, 250});
    EXPECT_LE(wrapped.width, 250);
    EXPECT_GT(wrapped.height, 2 * gfx::Font::boldSystemFont(24).lineHeight());
    EXPECT_LE(wrapped.height, 250);
    // The height limit drops the lines that do not fit. The result is the exact line height,
    // whereas the label above rounds its height up to whole points.
    EXPECT_EQ(layout.measure({250, 30}).height, gfx::Font::boldSystemFont(24).lineHeight()) << "one line fits in 30";
    EXPECT_EQ(gfx::TextLayout{}.measure(), (gfx::Size{0, 0}));
}

TEST_F(ViewTest, ButtonsTrackTouchesAndSendActionsToTargets) {
    auto root = View::make({0, 0, 400, 400});
    auto button = Button::make({100, 100, 80, 40});
    root->addSubview(button);
    button->setTitle("Go");
    button->setTitleColor(gfx::Color::red(), highlighted);
    auto target = std::make_shared<Probe>();
    button->addTarget(target, "tapped:", touchUpInside);
    std::vector<unsigned> seen;
    // The second event in the mask must stay silent, because the touch ends inside. The single
    // recorded state is already highlighted, so the button updates its state before it sends
    // touchDown.
    button->addAction([&](Control& c) { seen.push_back(c.state()); }, touchDown | touchUpOutside);

    Event event;
    auto touch = std::make_shared<Touch>(gfx::Point{120, 110}, button, 0);
    button->touchesBegan({touch}, event);
    EXPECT_TRUE(button->isHighlighted());
    EXPECT_EQ(button->titleLabel()->textColor(), gfx::Color::red());
    // The button spans 100..180 across, so x = 400 is 220 points past its edge. Returning to 150
    // highlights it again, since tracking goes on while the finger is away.
    touch->update(Touch::Phase::moved, {400, 110}, 0.1); // more than 70 points away
    button->touchesMoved({touch}, event);
    EXPECT_FALSE(button->isHighlighted());
    touch->update(Touch::Phase::moved, {150, 110}, 0.2);
    button->touchesMoved({touch}, event);
    EXPECT_TRUE(button->isHighlighted());
    touch->update(Touch::Phase::ended, {150, 110}, 0.3);
    button->touchesEnded({touch}, event);
    EXPECT_FALSE(button->isHighlighted());
    ASSERT_EQ(target->senders.size(), 1u);
    EXPECT_EQ(target->senders[0], button);
    EXPECT_EQ(seen, std::vector<unsigned>{highlighted});

    // A disabled button does nothing with touches; a dead target is skipped.
    button->setEnabled(false);
    button->touchesBegan({touch}, event);
    EXPECT_FALSE(button->isHighlighted());
    button->setEnabled(true);
    // The button does not keep its target alive, so this destroys the probe while its registration
    // remains. The touch that follows must get through without calling it.
    target.reset();
    button->touchesBegan({touch}, event);
    button->touchesEnded({touch}, event);
}

// Sibling order and layer order agree after every kind of reordering, and the move hooks fire
// only when a view's superview changes.
TEST_F(ViewTest, ReorderingAmongSiblingsKeepsLayersInStepAndFiresNoMoveHooks) {
    // Declared before the probes, which refer to it, so it is destroyed after them.
    std::vector<std::string> journal;
    auto parent = std::make_shared<HookProbe>("p", journal), other = std::make_shared<HookProbe>("o", journal);
    auto a = std::make_shared<HookProbe>("a", journal), b = std::make_shared<HookProbe>("b", journal),
         c = std::make_shared<HookProbe>("c", journal);
    for (auto& v : {a, b, c})
        parent->addSubview(v);
    // The setup's own hooks are discarded, so that anything found later comes from the reordering.
    journal.clear();
    auto order = [&] {
        std::string names, layers;
        for (auto& v : parent->subviews())
            names += HookProbe::probeName(*v);
        // Layers carry no names, so each is matched to the view that owns it. Comparing the two
        // strings catches a reordering that moved the view but not its layer.
        for (auto& l : parent->layer()->sublayers())
            for (auto& v : {a, b, c})
                if (v->layer() == l)
                    layers += v->name;
        EXPECT_EQ(layers, names) << "layers follow the subviews";
        return names;
    };

    // The steps build on each other, starting from "abc": moving a to the front gives "bca", then
    // c to the back gives "cba". Placing b above itself must change nothing, and adding c again
    // moves it to the top.
    struct Step {
        const char* name;
        std::function<void()> run;
        std::string order;
    } steps[] = {
        {"to front", [&] { parent->bringSubviewToFront(a.get()); }, "bca"},
        {"to back", [&] { parent->sendSubviewToBack(c.get()); }, "cba"},
        {"below a sibling", [&] { parent->insertSubviewBelow(a, b.get()); }, "cab"},
        {"above a sibling", [&] { parent->insertSubviewAbove(c, b.get()); }, "abc"},
        {"above itself", [&] { parent->insertSubviewAbove(b, b.get()); }, "abc"},
        {"at an index", [&] { parent->insertSubview(c, 0); }, "cab"},
        {"added again", [&] { parent->addSubview(c); }, "abc"},
    };
    for (auto& step : steps) {
        SCOPED_TRACE(step.name);
        step.run();
        EXPECT_EQ(order(), step.order);
        EXPECT_EQ(b->superview(), parent);
    }
    // The message is evaluated only when the check fails, so front() is not called on an empty
    // journal.
    EXPECT_TRUE(journal.empty()) << journal.front();

    other->insertSubviewBelow(b, nullptr); // to another superview: without the sibling, on top
    EXPECT_EQ(order(), "ac");
    // The old parent is told first and the new one last. A direct move calls willMove once, with
    // the new superview, and does not pass through a null one.
    EXPECT_EQ(journal, (std::vector<std::string>{"willRemove:p<b", "willMove:b", "didMove:b", "didAdd:o<b"}));
    journal.clear();
    b->removeFromSuperview();
    EXPECT_EQ(journal, (std::vector<std::string>{"willRemove:o<b", "willMove:b(nil)", "didMove:b"}));
}
