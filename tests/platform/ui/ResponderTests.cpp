// Keyboard focus: only a responder that can take it becomes the first responder, the focus moves
// only when the holder lets it go, and typing that a responder does not handle goes up the chain.
#include "platform/ui/text/Pasteboard.h"
#include "platform/ui/views/View.h"

#include <gtest/gtest.h>

using namespace ui;

namespace {

// Drives the focus calls and the responder chain with a view whose answers the test can switch.
// The first test passes focus between two such fields and reads the shared
// Responder::firstResponder() after the moves. The second sends typing to a plain child view and
// looks for it in the parent field's records. The pasteboard check stands apart from both.
class Field : public View {
public:
    bool takesFocus = true, letsGo = true;
    std::string typed;
    std::vector<KeyCommand::Key> commands;
    bool canBecomeFirstResponder() const override { return takesFocus; }
    bool canResignFirstResponder() const override { return letsGo; }
    void insertText(const std::string& text) override { typed += text; }
    void deleteBackward() override {
        // Calling pop_back on an empty string is undefined, so the guard is needed. It removes one
        // byte, not one character.
        if (!typed.empty())
            typed.pop_back();
    }
    bool performKeyCommand(const KeyCommand& command) override {
        commands.push_back(command.key);
        return true;
    }
};

TEST(Responder, FocusMovesOnlyWhenTakenAndLetGo) {
    auto first = std::make_shared<Field>(), second = std::make_shared<Field>();
    auto plain = View::make();
    EXPECT_FALSE(plain->becomeFirstResponder());
    EXPECT_TRUE(first->becomeFirstResponder());
    EXPECT_EQ(Responder::firstResponder(), first);

    // The refusal now comes from the holder: second would accept, but first will not resign and so
    // stays first responder.
    first->letsGo = false;
    EXPECT_FALSE(second->becomeFirstResponder());
    EXPECT_TRUE(first->isFirstResponder());
    first->letsGo = true;
    EXPECT_TRUE(second->becomeFirstResponder());
    EXPECT_FALSE(first->isFirstResponder());
    EXPECT_TRUE(second->resignFirstResponder());
    EXPECT_EQ(Responder::firstResponder(), nullptr);
}

TEST(Responder, TypingGoesUpTheChainToWhoHandlesIt) {
    auto field = std::make_shared<Field>();
    auto inner = View::make();
    field->addSubview(inner);
    inner->insertText("日本");
    inner->insertText("x");
    // This takes back the one-byte "x". A three-byte character here would be left broken by the
    // field's bytewise deletion.
    inner->deleteBackward();
    // The true is the field's own return value, passed back through inner.
    EXPECT_TRUE(inner->performKeyCommand({KeyCommand::Key::paste, false}));
    EXPECT_EQ(field->typed, "日本");
    EXPECT_EQ(field->commands, (std::vector<KeyCommand::Key>{KeyCommand::Key::paste}));
    EXPECT_FALSE(View::make()->performKeyCommand({KeyCommand::Key::copy, false})) << "nobody handles it";
}

TEST(Responder, PasteboardKeepsTextWithoutADesktop) {
    Pasteboard::general().setString("copied");
    EXPECT_EQ(Pasteboard::general().string(), "copied");
}

} // namespace
