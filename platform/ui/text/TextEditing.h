#pragma once
// The editing state shared by the text field and the text view: the text, the selection (an
// anchor and a caret, byte offsets at character boundaries; equal when nothing is selected) and
// the undo history, with the edits a person makes. Moves that depend on where lines fall (up,
// down, line start and end) ask the view through a Lines callback. Views call these from their
// responder entry points and redraw when an edit reports a change.
#include "platform/ui/gestures/Responder.h"

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace ui {

class TextEditing {
public:
    struct Selection {
        size_t anchor = 0;
        size_t caret = 0;
        size_t start() const { return anchor < caret ? anchor : caret; }
        size_t end() const { return anchor < caret ? caret : anchor; }
        bool isEmpty() const { return anchor == caret; }
        friend bool operator==(const Selection&, const Selection&) = default;
    };
    // Where the line moves land for a caret: the offset one line up or down (the same offset at
    // the first or last line), and the start and end of its line.
    struct Lines {
        std::function<size_t(size_t caret, int direction)> vertical;
        std::function<size_t(size_t caret)> start;
        std::function<size_t(size_t caret)> end;
    };

    explicit TextEditing(bool multiline) : multiline_(multiline) {}

    const std::string& text() const { return text_; }
    // Replaces the text (as code does, not an edit): the caret goes to the end, the history is
    // cleared. Invalid UTF-8 is replaced, and a single-line text gets spaces for its line breaks.
    void setText(const std::string& text);
    const Selection& selection() const { return selection_; }
    void setSelection(size_t anchor, size_t caret);
    void selectAll() { setSelection(0, text_.size()); }
    std::string selectedText() const;

    // Edits; each returns whether the text changed.
    bool insert(const std::string& typed);
    bool deleteBackward();
    bool deleteForward();
    bool undo();
    // Keys and shortcuts: true when the key was an editing key for this kind of text (the view
    // redraws); `changed` tells whether the text changed.
    bool perform(const KeyCommand& command, const Lines& lines, bool& changed);

    // The text made fit to hold: valid UTF-8, and for a single line, no line breaks.
    std::string cleaned(const std::string& text) const;

private:
    void remember();
    void replaceSelection(const std::string& with);
    void moveCaret(size_t to, bool extend);

    bool multiline_;
    std::string text_;
    Selection selection_;
    struct Snapshot {
        std::string text;
        Selection selection;
    };
    std::vector<Snapshot> history_;
};

} // namespace ui
