/*
 * Holds the text, selection and undo history behind a text entry and turns keys into edits on
 * them. Incoming text passes through cleaned, so text_ is valid UTF-8 as long as the selection
 * sits on character boundaries. An edit first checks that there is something to do, then calls
 * remember, then replaceSelection; that order lets undo find the state from before the edit.
 * perform maps a key command onto these edits, onto caret moves or onto the general pasteboard.
 */
#include "platform/ui/text/TextEditing.h"

#include "platform/graphics/TextPositions.h"
#include "platform/ui/text/Pasteboard.h"

#include <algorithm>

namespace ui {

namespace {

// An entry holds a full copy of the text, so the limit bounds memory; the 101st edit drops the
// oldest entry.
constexpr size_t historyLimit = 100;

// The length of the UTF-8 sequence starting at TEXT[I], or 0 when it is not a valid one.
size_t sequenceLength(const std::string& text, size_t i) {
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    // The lead byte's high bits give the length: 0xC3 starts with 110, so 2. A continuation byte
    // such as 0x82 matches no pattern and gives 0.
    size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
    if (length == 0 || i + length > text.size())
        return 0;
    for (size_t k = 1; k < length; ++k)
        if ((byte(i + k) & 0xC0) != 0x80)
            return 0;
    // Overlong forms, surrogates and values past U+10FFFF are not characters.
    if ((length == 2 && lead < 0xC2) || (length == 3 && lead == 0xE0 && byte(i + 1) < 0xA0)
        || (length == 3 && lead == 0xED && byte(i + 1) >= 0xA0) || (length == 4 && lead == 0xF0 && byte(i + 1) < 0x90)
        || (length == 4 && (lead > 0xF4 || (lead == 0xF4 && byte(i + 1) >= 0x90))))
        return 0;
    return length;
}

} // namespace

// A bad byte becomes one replacement character and the scan resumes at the next byte. A sequence
// cut short to E2 82 gives two: three bytes do not fit, and 82 cannot lead.
std::string TextEditing::cleaned(const std::string& text) const {
    std::string result;
    result.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        size_t length = sequenceLength(text, i);
        if (length == 0) {
            result += "\xEF\xBF\xBD"; // the replacement character
            ++i;
            continue;
        }
        const char c = text[i];
        if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            ++i; // a Windows line break counts once
            continue;
        }
        if (c == '\n' || c == '\r')
            result += multiline_ ? '\n' : ' ';
        else if (length == 1 && static_cast<unsigned char>(c) < 0x20 && c != '\t')
            ; // other control characters are not text
        else
            result.append(text, i, length);
        i += length;
    }
    return result;
}

void TextEditing::setText(const std::string& text) {
    text_ = cleaned(text);
    selection_ = {text_.size(), text_.size()};
    history_.clear();
}

// Clamps to the text's length only. Offsets must already lie on character boundaries, since
// nothing here moves one out of the middle of a sequence.
void TextEditing::setSelection(size_t anchor, size_t caret) {
    selection_ = {std::min(anchor, text_.size()), std::min(caret, text_.size())};
}

std::string TextEditing::selectedText() const {
    return text_.substr(selection_.start(), selection_.end() - selection_.start());
}

void TextEditing::remember() {
    history_.push_back({text_, selection_});
    if (history_.size() > historyLimit)
        history_.erase(history_.begin());
}

// The caret ends after the new text. With "abcd", anchor 3 and caret 1, putting in "XY" gives
// "aXYd" and a caret at 3.
void TextEditing::replaceSelection(const std::string& with) {
    const size_t start = selection_.start();
    text_.replace(start, selection_.end() - start, with);
    selection_ = {start + with.size(), start + with.size()};
}

// The test follows the cleaning, so typing only dropped control characters is no edit, while empty
// text over a selection deletes it.
bool TextEditing::insert(const std::string& typed) {
    const std::string text = cleaned(typed);
    if (text.empty() && selection_.isEmpty())
        return false;
    remember();
    replaceSelection(text);
    return true;
}

bool TextEditing::deleteBackward() {
    if (selection_.isEmpty() && selection_.caret == 0)
        return false;
    // Remembered before the anchor moves, so undo brings back the bare caret, not the
    // one-character selection made for deleting.
    remember();
    if (selection_.isEmpty())
        selection_.anchor = gfx::previousCharacter(text_, selection_.caret);
    replaceSelection({});
    return true;
}

bool TextEditing::deleteForward() {
    if (selection_.isEmpty() && selection_.caret >= text_.size())
        return false;
    remember();
    if (selection_.isEmpty())
        selection_.anchor = gfx::nextCharacter(text_, selection_.caret);
    replaceSelection({});
    return true;
}

bool TextEditing::undo() {
    if (history_.empty())
        return false;
    // The text is moved out of the entry, so the entry can be popped only after both parts are
    // taken.
    text_ = std::move(history_.back().text);
    selection_ = history_.back().selection;
    history_.pop_back();
    return true;
}

void TextEditing::moveCaret(size_t to, bool extend) {
    selection_.caret = std::min(to, text_.size());
    if (!extend)
        selection_.anchor = selection_.caret;
}

bool TextEditing::perform(const KeyCommand& command, const Lines& lines, bool& changed) {
    using Key = KeyCommand::Key;
    changed = false;
    const size_t caret = selection_.caret;
    // Without Shift, left and right first collapse a selection to its side.
    const bool collapse = !command.shift && !selection_.isEmpty();
    switch (command.key) {
    case Key::left:
        moveCaret(collapse ? selection_.start() : gfx::previousCharacter(text_, caret), command.shift);
        return true;
    case Key::right:
        moveCaret(collapse ? selection_.end() : gfx::nextCharacter(text_, caret), command.shift);
        return true;
    case Key::up:
    case Key::down:
        if (!multiline_)
            return false;
        moveCaret(lines.vertical ? lines.vertical(caret, command.key == Key::up ? -1 : 1) : caret, command.shift);
        return true;
    // A single line never asks the callbacks, so its view may pass empty ones.
    case Key::home: moveCaret(multiline_ && lines.start ? lines.start(caret) : 0, command.shift); return true;
    case Key::end: moveCaret(multiline_ && lines.end ? lines.end(caret) : text_.size(), command.shift); return true;
    case Key::deleteForward: changed = deleteForward(); return true;
    case Key::enter:
        if (!multiline_)
            return false;
        changed = insert("\n");
        return true;
    case Key::selectAll: selectAll(); return true;
    case Key::copy:
        if (!selection_.isEmpty())
            Pasteboard::general().setString(selectedText());
        return true;
    case Key::cut:
        if (!selection_.isEmpty()) {
            Pasteboard::general().setString(selectedText());
            remember();
            replaceSelection({});
            changed = true;
        }
        return true;
    case Key::paste:
        if (auto pasted = Pasteboard::general().string())
            changed = insert(*pasted);
        return true;
    case Key::undo: changed = undo(); return true;
    case Key::tab:
    case Key::escape: return false;
    }
    return false;
}

} // namespace ui
