/*
 * Reads and writes layer values by key path, and works out where a layer lands in its superlayer.
 * One table, built on first use, maps each supported path to a getter and a setter; value,
 * setValue and keyPaths go through it. Small factories make the accessors for whole fields,
 * colours, numbers and parts of a transform. A write whose value does not convert leaves the state
 * as it was and returns false.
 */
#include "platform/ui/layers/LayerState.h"

#include "platform/ui/objects/ValueTraits.h"

#include <deque>
#include <functional>
#include <map>

namespace ui {

namespace {

struct Accessor {
    std::function<Value(const LayerState&)> get;
    std::function<bool(LayerState&, const Value&)> set;
};

// The member pointer is captured by value, so the accessor works on whichever state it is later
// given.
template <class T>
Accessor field(T LayerState::*member) {
    return {[member](const LayerState& s) { return ValueTraits<T>::to(s.*member); },
            [member](LayerState& s, const Value& v) {
                auto x = ValueTraits<T>::from(v);
                if (x)
                    s.*member = *x;
                return x.has_value();
            }};
}

// An optional colour reads as clear when absent, so that animations can start from it.
Accessor colorField(std::optional<gfx::Color> LayerState::*member) {
    return {[member](const LayerState& s) { return Value((s.*member).value_or(gfx::Color::clear())); },
            [member](LayerState& s, const Value& v) {
                // Nil is tested before the conversion, so it removes the colour and counts as a
                // success rather than a failed conversion.
                if (isNil(v)) {
                    s.*member = std::nullopt;
                    return true;
                }
                auto c = ValueTraits<gfx::Color>::from(v);
                if (c)
                    s.*member = *c;
                return c.has_value();
            }};
}

Accessor number(std::function<double(const LayerState&)> get, std::function<void(LayerState&, double)> set) {
    return {[get](const LayerState& s) { return Value(get(s)); },
            [set](LayerState& s, const Value& v) {
                auto x = ValueTraits<double>::from(v);
                if (x)
                    set(s, *x);
                return x.has_value();
            }};
}

// A part of the transform: the other parts keep their values.
Accessor transformPart(gfx::AffineTransform LayerState::*member, std::function<double(const TransformParts&)> get,
                       std::function<void(TransformParts&, double)> set) {
    return number([member, get](const LayerState& s) { return get(TransformParts::of(s.*member)); },
                  [member, set](LayerState& s, double x) {
                      // The transform is split, changed in one part and rebuilt on each write, so
                      // there is no separate copy of the parts to keep in step.
                      TransformParts parts = TransformParts::of(s.*member);
                      set(parts, x);
                      s.*member = parts.transform();
                  });
}

const std::map<std::string_view, Accessor, std::less<>>& accessors() {
    using S = LayerState;
    using P = TransformParts;
    static const std::map<std::string_view, Accessor, std::less<>> table = [] {
        std::map<std::string_view, Accessor, std::less<>> t;
        t["bounds"] = field(&S::bounds);
        t["bounds.origin"] = {[](const S& s) { return Value(s.bounds.origin); },
                              [](S& s, const Value& v) {
                                  auto p = ValueTraits<gfx::Point>::from(v);
                                  if (p)
                                      s.bounds.origin = *p;
                                  return p.has_value();
                              }};
        t["bounds.size"] = {[](const S& s) { return Value(s.bounds.size); },
                            [](S& s, const Value& v) {
                                auto z = ValueTraits<gfx::Size>::from(v);
                                if (z)
                                    s.bounds.size = *z;
                                return z.has_value();
                            }};
        // Paths overlap: writing bounds.size.width also changes what bounds and bounds.size read
        // next.
        t["bounds.size.width"] = number([](const S& s) { return s.bounds.size.width; },
                                        [](S& s, double x) { s.bounds.size.width = x; });
        t["bounds.size.height"] = number([](const S& s) { return s.bounds.size.height; },
                                         [](S& s, double x) { s.bounds.size.height = x; });
        t["position"] = field(&S::position);
        t["position.x"] = number([](const S& s) { return s.position.x; }, [](S& s, double x) { s.position.x = x; });
        t["position.y"] = number([](const S& s) { return s.position.y; }, [](S& s, double y) { s.position.y = y; });
        t["anchorPoint"] = field(&S::anchorPoint);
        // Both transforms get the same set of part paths, such as transform.scale and
        // sublayerTransform.scale.
        for (auto [prefix, member] :
             {std::pair{"transform", &S::transform}, {"sublayerTransform", &S::sublayerTransform}}) {
            std::string_view base = prefix;
            t[base] = field(member);
            auto key = [&](const char* suffix) {
                // The map holds views, not strings. A deque leaves its elements in place on
                // push_back; a vector would move them as it grows, and views into short strings
                // could dangle. The deque is constructed before the table is finished, so it is
                // destroyed after it.
                static std::deque<std::string> names; // stable storage for the table's keys
                names.push_back(std::string(base) + suffix);
                return std::string_view(names.back());
            };
            // Reads the x scale alone but writes both: with scales 2 and 3 it reads 2, and writing
            // 4 makes both 4.
            t[key(".scale")] = transformPart(
                member, [](const P& p) { return p.scaleX; }, [](P& p, double x) { p.scaleX = p.scaleY = x; });
            t[key(".scale.x")] = transformPart(
                member, [](const P& p) { return p.scaleX; }, [](P& p, double x) { p.scaleX = x; });
            t[key(".scale.y")] = transformPart(
                member, [](const P& p) { return p.scaleY; }, [](P& p, double y) { p.scaleY = y; });
            t[key(".rotation")] = transformPart(
                member, [](const P& p) { return p.rotation; }, [](P& p, double r) { p.rotation = r; });
            // An alias. The second key call makes a new string with equal text; the map compares
            // text, so it finds the accessor stored above.
            t[key(".rotation.z")] = t[key(".rotation")];
            t[key(".translation.x")] = transformPart(
                member, [](const P& p) { return p.translationX; }, [](P& p, double x) { p.translationX = x; });
            t[key(".translation.y")] = transformPart(
                member, [](const P& p) { return p.translationY; }, [](P& p, double y) { p.translationY = y; });
        }
        t["opacity"] = field(&S::opacity);
        t["backgroundColor"] = colorField(&S::backgroundColor);
        t["cornerRadius"] = field(&S::cornerRadius);
        t["borderWidth"] = field(&S::borderWidth);
        t["borderColor"] = colorField(&S::borderColor);
        t["fillColor"] = colorField(&S::fillColor);
        t["strokeColor"] = colorField(&S::strokeColor);
        t["lineWidth"] = field(&S::lineWidth);
        t["strokeStart"] = field(&S::strokeStart);
        t["strokeEnd"] = field(&S::strokeEnd);
        return t;
    }();
    return table;
}

} // namespace

// Nullopt means an unknown path; an absent colour comes back as clear instead.
std::optional<Value> LayerState::value(std::string_view keyPath) const {
    auto found = accessors().find(keyPath);
    if (found == accessors().end())
        return std::nullopt;
    return found->second.get(*this);
}

// False covers both an unknown path and a value that does not convert. The end test must come
// first, as it guards the dereference.
bool LayerState::setValue(std::string_view keyPath, const Value& value) {
    auto found = accessors().find(keyPath);
    return found != accessors().end() && found->second.set(*this, value);
}

// Names come out in the map's sorted order, anchorPoint first. The views stay valid because they
// point at literals or at the table's static strings.
const std::vector<std::string_view>& LayerState::keyPaths() {
    static const std::vector<std::string_view> names = [] {
        std::vector<std::string_view> list;
        for (auto& [name, accessor] : accessors())
            list.push_back(name);
        return list;
    }();
    return names;
}

// With bounds (0, 0, 100, 50), anchor (0.5, 0.5), position (200, 100) and a scale of 2, the corner
// (0, 0) goes to (-50, -25), then (-100, -50), then (100, 50).
gfx::AffineTransform LayerState::transformToSuperlayer() const {
    // Own coordinates -> relative to the anchor point -> transformed -> placed at the position.
    double ax = bounds.origin.x + anchorPoint.x * bounds.size.width;
    double ay = bounds.origin.y + anchorPoint.y * bounds.size.height;
    return gfx::AffineTransform::translation(-ax, -ay).concatenating(transform).concatenating(
        gfx::AffineTransform::translation(position.x, position.y));
}

// In the example above the far corner (100, 50) lands on (300, 150), so the frame is (100, 50,
// 200, 100).
gfx::Rect LayerState::frame() const { return transformToSuperlayer().apply(bounds); }

} // namespace ui
