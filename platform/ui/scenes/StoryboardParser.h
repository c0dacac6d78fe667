#pragma once
// Reads the text of a storyboard file into a StoryboardDocument. The format (docs/architecture.md
// has the whole of it):
//
//     // Comments run to the end of the line.
//     initial: splash
//
//     scene menu: MenuViewController {
//         title: "Menu"
//         segue "ShowProcessView": show process
//         segue "PresentTipsView": present tips pageSheet
//         @View {
//             backgroundColor: "1c1c1e"
//             @Button #process {
//                 outlet: processButton
//                 frame: rect(20, 700, 350, 56)
//                 action touchUpInside: "processImage:"
//             }
//         }
//     }
//
// A statement ends at the end of its line, at ';' or before '}'. Values: "text", numbers, true,
// false, nil, bare names (enumeration values, colour names), rect(x, y, w, h), point(x, y),
// size(w, h), rgb(r, g, b) or rgb(r, g, b, alpha) with 0-255 components, font(system, 13),
// font(system, 13, bold), font("Family-Style", 13) and image("name") (a bundle image).
//
// Errors are StoryboardErrors that start with "FILE:LINE:COLUMN: ". A file larger than
// maxFileSize or with views nested deeper than maxNestingDepth is refused: no screen needs
// either, and a hostile file would otherwise exhaust memory or the stack.
#include "platform/ui/scenes/StoryboardDocument.h"
#include "platform/ui/scenes/StoryboardError.h"

#include <string>
#include <string_view>

namespace ui {

class StoryboardParser {
public:
    static constexpr size_t maxFileSize = 8 << 20;
    static constexpr int maxNestingDepth = 100;

    static StoryboardDocument parse(std::string_view text, const std::string& fileName);

private:
    struct Token {
        enum class Kind { name, string, number, symbol, newline, end } kind = Kind::end;
        std::string text;
        double number = 0;
        StoryboardLocation at;
    };

    StoryboardParser(std::string_view text, std::string fileName) : text_(text), fileName_(std::move(fileName)) {}

    void tokenize();
    [[noreturn]] void fail(StoryboardLocation at, const std::string& message) const;
    const Token& peek() const { return tokens_[position_]; }
    Token next() { return tokens_[position_ < tokens_.size() - 1 ? position_++ : position_]; }
    bool isSymbol(std::string_view symbol) const;
    Token expect(Token::Kind kind, const char* what);
    void expectSymbol(std::string_view symbol);
    void skipNewlines();
    void endStatement();

    StoryboardDocument document();
    StoryboardScene scene();
    StoryboardObject object(int depth);
    StoryboardSegueDeclaration segue(StoryboardLocation at);
    Value value();
    Value call(const Token& name);
    // The values written as calls; each fails with the file and line on arguments it cannot take.
    std::vector<double> numbers(const Token& name, const std::vector<Token>& args, size_t count,
                                size_t optional = 0) const;
    Value rectValue(const Token& name, const std::vector<Token>& args) const;
    Value pointValue(const Token& name, const std::vector<Token>& args) const;
    Value sizeValue(const Token& name, const std::vector<Token>& args) const;
    Value rgbValue(const Token& name, const std::vector<Token>& args) const;
    Value fontValue(const Token& name, const std::vector<Token>& args) const;
    Value imageValue(const Token& name, const std::vector<Token>& args) const;

    std::string_view text_;
    std::string fileName_;
    std::vector<Token> tokens_;
    size_t position_ = 0;
};

} // namespace ui
