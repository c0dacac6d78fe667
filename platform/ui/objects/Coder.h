#pragma once
// What a scene file says about one object, for the object's decoding initialiser. The platform's
// order is: the file's properties are decoded inside the decoding initialiser, and the class's
// own set-up runs after them. Here the decoding initialiser is two steps, because an object can
// only refer to itself once it is owned: a constructor taking a Coder sets the fields to their
// defaults (and runs no set-up), then Object::initWithCoder() runs on the owned object. Its base
// version decodes the properties; a class with a set-up of its own overrides it:
//
//     RoundLabel::RoundLabel(const ui::Coder&) {}                 // defaults only
//     void RoundLabel::initWithCoder(const ui::Coder& coder) {
//         Label::initWithCoder(coder);                            // the file's properties
//         setupRoundLabel();                                      // then the class's own set-up
//     }
//
// ClassRegistry makes objects this way. Decoding happens once; a second call does nothing.
#include <functional>

namespace ui {

class Object;

class Coder {
public:
    using Decode = std::function<void(Object&)>;

    // A coder without properties (an object made by name alone).
    Coder() = default;
    explicit Coder(Decode decode) : decode_(std::move(decode)) {}

    // Sets the file's properties on the object, in file order; only the first call does.
    void decode(Object& object) const {
        if (decoded_)
            return;
        decoded_ = true;
        if (decode_)
            decode_(object);
    }

private:
    Decode decode_;
    mutable bool decoded_ = false;
};

} // namespace ui
