/*
 * Splits the whole text into tokens in one pass, then reads those tokens by recursive descent,
 * roughly one method per construct of the format. The reading methods share tokens_ and position_,
 * so tokenize() has to finish before document() starts. Choices are made by peeking at the current
 * token. Errors go through fail(), which throws, so a half-read document is never returned. Class
 * names, property keys, selectors and references to scenes are stored as text without being looked
 * up here, while values written as calls become rectangles, colours, fonts or images at once.
 */
#include "platform/ui/scenes/StoryboardParser.h"

#include "platform/foundation/Console.h"
#include "platform/foundation/EnumNames.h"
#include "platform/ui/views/Image.h"

#include <cctype>
#include <charconv>

namespace ui {

namespace {

// The casts matter because the <cctype> functions have undefined behaviour for a negative char,
// which a non-ASCII byte can be.
bool isNameStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool isNamePart(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.'; }

std::string describe(const std::string& text, bool isEnd) { return isEnd ? "the end of the file" : "\"" + text + "\""; }

} // namespace

// The parser only views the text, but its tokens and the document hold copies, so the caller may
// drop the text afterwards.
StoryboardDocument StoryboardParser::parse(std::string_view text, const std::string& fileName) {
    StoryboardParser parser(text, fileName);
    // Checked before tokenizing, since the token list can take far more memory than the text it
    // came from.
    if (text.size() > maxFileSize)
        parser.fail({1, 1}, "the file is larger than " + std::to_string(maxFileSize >> 20) + " MB");
    parser.tokenize();
    return parser.document();
}

void StoryboardParser::fail(StoryboardLocation at, const std::string& message) const {
    throw StoryboardError(fileName_ + ":" + std::to_string(at.line) + ":" + std::to_string(at.column) + ": " + message);
}

// Besides cutting tokens, this decides where statements can end, by emitting a newline token only
// outside parentheses. Columns count bytes from lineStart and begin at 1.
void StoryboardParser::tokenize() {
    int line = 1;
    size_t lineStart = 0;
    int depth = 0; // newlines inside parentheses do not end statements
    size_t i = 0;
    while (i < text_.size()) {
        char c = text_[i];
        StoryboardLocation at{line, int(i - lineStart) + 1};
        if (c == '\n') {
            // One token for a run of empty lines: they mean no more than one.
            if (depth == 0 && (tokens_.empty() || tokens_.back().kind != Token::Kind::newline))
                tokens_.push_back({Token::Kind::newline, "\n", 0, at});
            // A comment stops in front of its newline, so the newline still arrives here and ends
            // the statement the comment follows.
            ++line, ++i, lineStart = i;
        } else if (std::isspace(static_cast<unsigned char>(c))) {
            // A carriage return counts as a space, so files with CRLF line ends read the same.
            ++i;
        } else if (c == '/' && i + 1 < text_.size() && text_[i + 1] == '/') {
            while (i < text_.size() && text_[i] != '\n')
                ++i;
        } else if (c == '"') {
            std::string value;
            ++i;
            while (true) {
                // The error points at the opening quote, not at the place where the text ran out.
                if (i >= text_.size() || text_[i] == '\n')
                    fail(at, "a text is not closed with '\"'");
                char d = text_[i++];
                if (d == '"')
                    break;
                if (d == '\\' && i < text_.size()) {
                    char e = text_[i++];
                    // \n and \t become a newline and a tab. Any other escaped character stands for
                    // itself, which is how a text can contain a quote or a backslash.
                    value += e == 'n' ? '\n' : e == 't' ? '\t' : e;
                } else {
                    value += d;
                }
            }
            tokens_.push_back({Token::Kind::string, value, 0, at});
        } else if (std::isdigit(static_cast<unsigned char>(c))
                   || ((c == '-' || c == '.') && i + 1 < text_.size()
                       && std::isdigit(static_cast<unsigned char>(text_[i + 1])))) {
            // A sign or a leading dot counts only with a digit right behind it, so -5 and .5 are
            // numbers. The scan takes dots freely and leaves the judgement to from_chars.
            size_t end = i + 1;
            while (end < text_.size() && (std::isdigit(static_cast<unsigned char>(text_[end])) || text_[end] == '.'))
                ++end;
            std::string word(text_.substr(i, end - i));
            double number = 0;
            auto [ptr, ec] = std::from_chars(word.data(), word.data() + word.size(), number);
            // The whole word has to be used up: for 1.2.3 from_chars stops after 1.2, so ptr falls
            // short of the end and the word is refused.
            if (ec != std::errc() || ptr != word.data() + word.size())
                fail(at, "\"" + word + "\" is not a number");
            tokens_.push_back({Token::Kind::number, word, number, at});
            i = end;
        } else if (isNameStart(c)) {
            size_t end = i + 1;
            while (end < text_.size() && isNamePart(text_[end]))
                ++end;
            tokens_.push_back({Token::Kind::name, std::string(text_.substr(i, end - i)), 0, at});
            i = end;
        } else if (std::string_view("{}:@#(),;").find(c) != std::string_view::npos) {
            depth += c == '(' ? 1 : c == ')' ? -1 : 0;
            // A stray ')' must not push the depth below 0, or the newlines after it would be
            // dropped and statements would run together. The parser still gets the token and
            // rejects it where it stands.
            depth = std::max(depth, 0);
            tokens_.push_back({Token::Kind::symbol, std::string(1, c), 0, at});
            ++i;
        } else {
            fail(at, std::string("unexpected character '") + c + "'");
        }
    }
    // The end token is what keeps peek() in range: next() returns it again and again without
    // moving past it.
    tokens_.push_back({Token::Kind::end, "", 0, {line, int(i - lineStart) + 1}});
}

bool StoryboardParser::isSymbol(std::string_view symbol) const {
    return peek().kind == Token::Kind::symbol && peek().text == symbol;
}

// Consumes the token only when its kind matches; otherwise the error names what was found and
// where.
StoryboardParser::Token StoryboardParser::expect(Token::Kind kind, const char* what) {
    if (peek().kind != kind)
        fail(peek().at,
             std::string("expected ") + what + ", found " + describe(peek().text, peek().kind == Token::Kind::end));
    return next();
}

void StoryboardParser::expectSymbol(std::string_view symbol) {
    if (!isSymbol(symbol))
        fail(peek().at,
             "expected '" + std::string(symbol) + "', found " + describe(peek().text, peek().kind == Token::Kind::end));
    next();
}

// A ';' is skipped like a newline, so empty statements are harmless.
void StoryboardParser::skipNewlines() {
    while (peek().kind == Token::Kind::newline || isSymbol(";"))
        next();
}

// A '}' is left unread, because the caller's loop needs it to see that its block is over. This
// lets a last statement share the line with its closing brace.
void StoryboardParser::endStatement() {
    if (peek().kind == Token::Kind::newline || isSymbol(";"))
        return skipNewlines();
    if (isSymbol("}") || peek().kind == Token::Kind::end)
        return;
    fail(peek().at, "expected the end of the line, found " + describe(peek().text, false));
}

StoryboardDocument StoryboardParser::document() {
    StoryboardDocument doc;
    doc.fileName = fileName_;
    skipNewlines();
    while (peek().kind != Token::Kind::end) {
        Token word = expect(Token::Kind::name, "\"scene\" or \"initial\"");
        if (word.text == "initial") {
            expectSymbol(":");
            // Keeps the place of the scene name. Whether that scene exists is not checked here, so
            // it may be declared further down.
            doc.initialAt = peek().at;
            doc.initial = expect(Token::Kind::name, "a scene name").text;
            endStatement();
        } else if (word.text == "scene") {
            // Steps back onto the word "scene", because scene() reads it itself to learn where the
            // scene starts. One step is enough, as expect() has just advanced by exactly one
            // token.
            --position_;
            StoryboardScene s = scene();
            if (doc.scene(s.name))
                fail(s.at, "a second scene named \"" + s.name + "\"");
            doc.scenes.push_back(std::move(s));
        } else {
            fail(word.at, "expected \"scene\" or \"initial\", found \"" + word.text + "\"");
        }
        skipNewlines();
    }
    return doc;
}

StoryboardScene StoryboardParser::scene() {
    StoryboardScene s;
    s.at = next().at; // "scene"
    // A scene's name may be bare or quoted; quotes admit characters that a bare name cannot hold.
    Token name = peek().kind == Token::Kind::string ? next() : expect(Token::Kind::name, "a scene name");
    s.name = name.text;
    expectSymbol(":");
    s.className = expect(Token::Kind::name, "a controller class").text;
    // Lets the opening brace stand on a line of its own.
    skipNewlines();
    expectSymbol("{");
    skipNewlines();
    while (!isSymbol("}")) {
        // Reported at the scene's start, which helps more than the end of the file. The check also
        // matters for the loop, since next() no longer advances there.
        if (peek().kind == Token::Kind::end)
            fail(s.at, "scene \"" + s.name + "\" is not closed with '}'");
        if (isSymbol("@")) {
            if (s.view)
                fail(peek().at, "scene \"" + s.name + "\" has a second view");
            // The scene's view counts as level 1. Its closing brace ends it, so no endStatement()
            // is needed and another statement may follow on the same line.
            s.view = object(1);
            skipNewlines();
            continue;
        }
        // "segue" and "root" are tested before the general case, so neither can be used as a
        // property key in a scene.
        Token key = expect(Token::Kind::name, "a property, \"segue\", \"root\" or '@'");
        if (key.text == "segue") {
            s.segues.push_back(segue(key.at));
        } else if (key.text == "root") {
            expectSymbol(":");
            s.rootAt = peek().at;
            s.root = expect(Token::Kind::name, "a scene name").text;
        } else {
            expectSymbol(":");
            s.properties.push_back({key.text, value(), key.at});
        }
        endStatement();
    }
    next(); // '}'
    return s;
}

// Reads one '@' element and calls itself for its children, which keep their file order.
StoryboardObject StoryboardParser::object(int depth) {
    StoryboardObject o;
    o.at = peek().at;
    // Tested before anything is read, so the recursion stays bounded: level 100 is accepted, level
    // 101 fails.
    if (depth > maxNestingDepth)
        fail(o.at, "views are nested more than " + std::to_string(maxNestingDepth) + " levels deep");
    expectSymbol("@");
    o.className = expect(Token::Kind::name, "a class name").text;
    if (isSymbol("#")) {
        next();
        o.id = expect(Token::Kind::name, "a name after '#'").text;
    }
    skipNewlines();
    expectSymbol("{");
    skipNewlines();
    while (!isSymbol("}")) {
        if (peek().kind == Token::Kind::end)
            fail(o.at, o.className + " is not closed with '}'");
        if (isSymbol("@")) {
            o.children.push_back(object(depth + 1));
            skipNewlines();
            continue;
        }
        Token key = expect(Token::Kind::name, "a property, \"outlet\", \"outlets\", \"action\", \"segue\" or '@'");
        if (key.text == "outlet" || key.text == "outlets") {
            expectSymbol(":");
            // Both words share one path; only "outlets" sets the collection flag.
            o.outlets.push_back({expect(Token::Kind::name, "an outlet name").text, key.text == "outlets", key.at});
        } else if (key.text == "action") {
            std::string event;
            // The event is optional: in action touchUpInside: "processImage:" it is touchUpInside,
            // and with ':' directly after "action" it stays empty.
            if (peek().kind == Token::Kind::name)
                event = next().text;
            expectSymbol(":");
            o.actions.push_back({event, expect(Token::Kind::string, "a selector in quotes").text, key.at});
        } else if (key.text == "segue") {
            o.segues.push_back(segue(key.at));
        } else {
            expectSymbol(":");
            o.properties.push_back({key.text, value(), key.at});
        }
        endStatement();
    }
    next(); // '}'
    return o;
}

// Called with the word "segue" already read; AT is its place. Ending the statement is left to the
// caller, so leftovers after an unwind selector are refused there.
StoryboardSegueDeclaration StoryboardParser::segue(StoryboardLocation at) {
    StoryboardSegueDeclaration d;
    d.at = at;
    if (peek().kind == Token::Kind::string)
        d.identifier = next().text;
    expectSymbol(":");
    Token kind = expect(Token::Kind::name, "show, present or unwind");
    if (kind.text == "unwind") {
        d.kind = StoryboardSegueDeclaration::Kind::unwind;
        d.unwindAction = expect(Token::Kind::string, "the unwind action's selector in quotes").text;
        return d;
    }
    if (kind.text != "show" && kind.text != "present")
        fail(kind.at, "\"" + kind.text + "\" is no kind of segue (show, present, unwind)");
    d.kind = kind.text == "show" ? StoryboardSegueDeclaration::Kind::show : StoryboardSegueDeclaration::Kind::present;
    d.destination = expect(Token::Kind::name, "the destination scene").text;
    // Options come in either order: "present tips pageSheet unanimated" gives the style pageSheet
    // and no animation. A second style, or a style on a show segue, is an error. The newline token
    // ends the loop. The style stays text and is not checked against known styles here.
    while (peek().kind == Token::Kind::name) {
        Token option = next();
        if (option.text == "unanimated")
            d.animated = false;
        else if (d.kind == StoryboardSegueDeclaration::Kind::present && !d.style)
            d.style = option.text;
        else
            fail(option.at, "unexpected \"" + option.text + "\" in a segue");
    }
    return d;
}

// The special words apply to bare names only, so "true" in quotes stays a text. Any other bare
// name gives the same text value as if it were quoted, unless a '(' makes it a call.
Value StoryboardParser::value() {
    Token t = next();
    switch (t.kind) {
    case Token::Kind::string: return t.text;
    case Token::Kind::number: return t.number;
    case Token::Kind::name:
        if (t.text == "true" || t.text == "false")
            return t.text == "true";
        if (t.text == "nil")
            return Value{};
        if (isSymbol("("))
            return call(t);
        return t.text;
    default: fail(t.at, "expected a value, found " + describe(t.text, t.kind == Token::Kind::end));
    }
}

// The kinds of value written as a call, name(arguments): each made by one function from the
// arguments as they were read.
Value StoryboardParser::call(const Token& name) {
    using Maker = Value (StoryboardParser::*)(const Token& name, const std::vector<Token>& args) const;
    // A new kind of value needs a row here, its maker function and a mention in the error text
    // below.
    static const std::pair<std::string_view, Maker> makers[] = {
        {"rect", &StoryboardParser::rectValue}, {"point", &StoryboardParser::pointValue},
        {"size", &StoryboardParser::sizeValue}, {"rgb", &StoryboardParser::rgbValue},
        {"font", &StoryboardParser::fontValue}, {"image", &StoryboardParser::imageValue},
    };
    expectSymbol("(");
    std::vector<Token> args;
    while (!isSymbol(")")) {
        // Commas are required between arguments, and one before ')' is refused because an argument
        // must follow. Calls cannot be nested: after a name only ',' or ')' is accepted.
        if (!args.empty())
            expectSymbol(",");
        if (peek().kind != Token::Kind::string && peek().kind != Token::Kind::number
            && peek().kind != Token::Kind::name)
            fail(peek().at, "expected an argument of " + name.text + "()");
        args.push_back(next());
    }
    next(); // ')'
    for (const auto& [kind, make] : makers)
        if (name.text == kind)
            return (this->*make)(name, args);
    fail(name.at, "\"" + name.text + "\" is no kind of value (rect, point, size, rgb, font, image)");
}

// Accepts COUNT to COUNT + OPTIONAL arguments, so the makers can index the first COUNT results
// without checking. For rgb, 3 and 1 allow three or four numbers.
std::vector<double> StoryboardParser::numbers(const Token& name, const std::vector<Token>& args, size_t count,
                                              size_t optional) const {
    if (args.size() < count || args.size() > count + optional)
        fail(name.at, name.text + "() takes " + std::to_string(count)
                          + (optional ? " or " + std::to_string(count + optional) : std::string()) + " numbers");
    std::vector<double> v;
    for (auto& a : args) {
        if (a.kind != Token::Kind::number)
            fail(a.at, name.text + "() takes numbers, not " + describe(a.text, false));
        v.push_back(a.number);
    }
    return v;
}

Value StoryboardParser::rectValue(const Token& name, const std::vector<Token>& args) const {
    auto v = numbers(name, args, 4);
    return gfx::Rect{v[0], v[1], v[2], v[3]};
}

Value StoryboardParser::pointValue(const Token& name, const std::vector<Token>& args) const {
    auto v = numbers(name, args, 2);
    return gfx::Point{v[0], v[1]};
}

Value StoryboardParser::sizeValue(const Token& name, const std::vector<Token>& args) const {
    auto v = numbers(name, args, 2);
    return gfx::Size{v[0], v[1]};
}

Value StoryboardParser::rgbValue(const Token& name, const std::vector<Token>& args) const {
    auto v = numbers(name, args, 3, 1);
    // Only the colour components are divided by 255; alpha is already on a 0 to 1 scale and
    // defaults to opaque. rgb(255, 51, 0, 0.5) gives 1, 0.2, 0 and alpha 0.5. Ranges are not
    // checked here.
    return gfx::Color{v[0] / 255, v[1] / 255, v[2] / 255, v.size() > 3 ? v[3] : 1.0};
}

Value StoryboardParser::fontValue(const Token& name, const std::vector<Token>& args) const {
    static const foundation::EnumNames<gfx::FontWeight> weights = {{gfx::FontWeight::ultraLight, "ultraLight"},
                                                                   {gfx::FontWeight::thin, "thin"},
                                                                   {gfx::FontWeight::light, "light"},
                                                                   {gfx::FontWeight::regular, "regular"},
                                                                   {gfx::FontWeight::medium, "medium"},
                                                                   {gfx::FontWeight::semibold, "semibold"},
                                                                   {gfx::FontWeight::bold, "bold"},
                                                                   {gfx::FontWeight::heavy, "heavy"},
                                                                   {gfx::FontWeight::black, "black"}};
    // Establishes that a face and a numeric size exist, which the indexing below relies on.
    if (args.size() < 2 || args.size() > 3 || args[1].kind != Token::Kind::number)
        fail(name.at, "font() takes a face, a size and maybe a weight: font(system, 13, bold)");
    double size = args[1].number;
    gfx::FontWeight weight = gfx::FontWeight::regular;
    if (args.size() == 3) {
        // The weight is validated for any face but passed on only for system; boldSystem and a
        // quoted family use just the size.
        auto named = weights.value(args[2].text);
        if (!named)
            fail(args[2].at, "\"" + args[2].text + "\" is no font weight");
        weight = *named;
    }
    if (args[0].kind == Token::Kind::name && args[0].text == "system")
        return gfx::Font::systemFont(size, weight);
    if (args[0].kind == Token::Kind::name && args[0].text == "boldSystem")
        return gfx::Font::boldSystemFont(size);
    if (args[0].kind == Token::Kind::string)
        return gfx::Font::namedOrSystem(args[0].text, size);
    fail(args[0].at, "a font face is system, boldSystem or a family name in quotes");
}

Value StoryboardParser::imageValue(const Token& name, const std::vector<Token>& args) const {
    if (args.size() != 1 || args[0].kind != Token::Kind::string)
        fail(name.at, "image() takes the name of a bundle image in quotes");
    auto image = Image::named(args[0].text);
    // A missing image is only a warning, unlike the other bad arguments here: loading goes on and
    // the empty image becomes the value.
    if (!image)
        foundation::Console::print(fileName_ + ":" + std::to_string(name.at.line) + ": warning: no image named \""
                                   + args[0].text + "\" in the bundle");
    return image;
}

} // namespace ui
