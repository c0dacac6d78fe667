// Text entry: typing, the editing keys with and without Shift, the pasteboard, undo, line moves
// in a text view, and text that cannot be held as it is (invalid UTF-8, line breaks in a field).
#include "platform/ui/text/Pasteboard.h"
#include "platform/ui/text/TextField.h"
#include "platform/ui/text/TextView.h"

#include <gtest/gtest.h>

using namespace ui;
using Key = KeyCommand::Key;

namespace {

// Exercises the TextEditing model first on its own, then through TextView and TextField, which add
// line moves, focus and control events. The model holds the text, a selection of anchor and caret,
// and the undo history. Its positions are UTF-8 byte offsets, yet moves and deletions step over
// whole characters. The constructor flag decides whether line breaks are kept (true) or flattened
// to spaces (false).
TEST(TextEditing, KeysMoveSelectAndEditByCharacterIncludingMultiByteOnes) {
    struct Step {
        std::vector<KeyCommand> keys;
        std::string typed;
        std::string text;
        size_t anchor, caret;
    };
    TextEditing editing(false);
    editing.setText("写真abc"); // two 3-byte characters, then three 1-byte ones
    // Each row starts from the state the row before left, so order matters. Two Shift+Right steps
    // go from 3 over a three-byte character to 6, then over "a" to 7; typing "X" replaces bytes 3
    // to 7 and leaves the caret at 4.
    const Step steps[] = {
        {{{Key::home}}, "", "写真abc", 0, 0},
        {{{Key::right}}, "", "写真abc", 3, 3},
        {{{Key::right, true}, {Key::right, true}}, "", "写真abc", 3, 7},
        {{}, "X", "写Xbc", 4, 4},
        {{{Key::left}, {Key::deleteForward}}, "", "写bc", 3, 3},
        {{{Key::undo}}, "", "写Xbc", 3, 3},
        {{{Key::end}, {Key::left, true}, {Key::left, true}}, "", "写Xbc", 6, 4},
        {{{Key::left}}, "", "写Xbc", 4, 4}, // left collapses a selection to its start
        {{{Key::selectAll}}, "", "写Xbc", 0, 6},
    };
    for (const auto& step : steps) {
        for (const auto& key : step.keys) {
            bool changed = false;
            EXPECT_TRUE(editing.perform(key, {}, changed));
        }
        if (!step.typed.empty())
            editing.insert(step.typed);
        EXPECT_EQ(editing.text(), step.text);
        EXPECT_EQ(editing.selection().anchor, step.anchor);
        EXPECT_EQ(editing.selection().caret, step.caret);
    }
}

TEST(TextEditing, CutCopyAndPasteGoThroughTheGeneralPasteboardAndAFieldKeepsOneLine) {
    TextEditing field(false);
    field.setText("one two");
    field.setSelection(0, 3);
    bool changed = false;
    field.perform({Key::cut}, {}, changed);
    EXPECT_TRUE(changed);
    EXPECT_EQ(Pasteboard::general().string(), "one");
    EXPECT_EQ(field.text(), " two");
    // The pair \r\n counts as one break, so the field gets "a b c" with single spaces, put in
    // front of the remaining " two".
    Pasteboard::general().setString("a\r\nb\nc");
    field.perform({Key::paste}, {}, changed);
    EXPECT_EQ(field.text(), "a b c two");
    EXPECT_FALSE(field.perform({Key::enter}, {}, changed)) << "Enter is not an edit in a field";

    TextEditing view(true);
    // The bytes ff, c0 and 80 each become their own replacement character, and the control byte 01
    // is dropped.
    view.insert("x\xff\xc0\x80y\x01");
    EXPECT_EQ(view.text(), "x\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBDy") << "invalid bytes become replacement characters";
    view.setText("");
    view.perform({Key::paste}, {}, changed);
    // The pasteboard still holds the original breaks, because the field flattened only its own
    // copy. The view keeps them, with \r\n turned into \n.
    EXPECT_EQ(view.text(), "a\nb\nc");
    EXPECT_TRUE(view.deleteBackward());
    EXPECT_TRUE(view.undo());
    EXPECT_TRUE(view.undo());
    EXPECT_EQ(view.text(), "");
    // The two undos took back the deletion and the paste. Nothing is left, although an insert came
    // before setText, so setText does not leave older steps to undo.
    EXPECT_FALSE(view.undo());
}

TEST(TextEditing, ATextViewMovesByLineAndAFieldTellsItsTargets) {
    auto view = TextView::make({0, 0, 300, 200});
    // The lines start at offsets 0, 9 and 16. They share their first letters, so a horizontal
    // position falls on the same column in each, even in a proportional font: down from 3 gives 9
    // + 3 = 12.
    view->setText("abcd one\nabcdef\nabcdefgh xyz");
    view->setSelection(3, 3);
    view->becomeFirstResponder();
    const std::pair<KeyCommand, std::pair<size_t, size_t>> moves[] = {
        {{Key::down}, {12, 12}},       // the same place one line down
        {{Key::end}, {15, 15}},        // the end of "abcdef"
        {{Key::down}, {22, 22}},       // below it, after "abcdef" of the last line
        {{Key::home, true}, {22, 16}}, // Shift extends to the line's start
        {{Key::up}, {9, 9}},           // up from the caret
    };
    for (const auto& [key, selection] : moves) {
        view->performKeyCommand(key);
        EXPECT_EQ(view->selection().anchor, selection.first);
        EXPECT_EQ(view->selection().caret, selection.second);
    }
    view->performKeyCommand({Key::enter});
    EXPECT_EQ(view->text(), "abcd one\n\nabcdef\nabcdefgh xyz");
    view->resignFirstResponder();

    auto field = TextField::make({0, 0, 200, 40});
    std::vector<unsigned> events;
    for (unsigned event : {editingDidBegin, editingChanged, editingDidEnd, editingDidEndOnExit})
        field->addAction([&events, event](Control&) { events.push_back(event); }, event);
    field->becomeFirstResponder();
    field->insertText("hi");
    field->deleteBackward();
    // Enter sends editingDidEndOnExit first and then gives up focus, which sends editingDidEnd.
    // The order of the expected events depends on this.
    field->performKeyCommand({Key::enter});
    EXPECT_EQ(field->text(), "h");
    EXPECT_FALSE(field->isFirstResponder());
    EXPECT_EQ(events, (std::vector<unsigned>{editingDidBegin, editingChanged, editingChanged, editingDidEndOnExit,
                                             editingDidEnd}));
    field->setEnabled(false);
    EXPECT_FALSE(field->becomeFirstResponder());
}

} // namespace
