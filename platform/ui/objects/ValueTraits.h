#pragma once
// Conversions between Value and the C++ types of properties, used when a property is set or read
// by name. A setter accepts the forms a declarative file writes: a number for a flag, a text for
// a number, a hex text ("3aabd2") or a colour name for a colour. Enumerations convert through the
// name table their class registers (see ClassInfo).
#include "platform/ui/objects/Value.h"

#include <charconv>
#include <type_traits>

namespace ui {

[[nodiscard]] std::optional<gfx::Color> colorNamed(std::string_view name);
[[nodiscard]] std::optional<double> numberFromText(std::string_view text);

template <class T, class = void>
struct ValueTraits;

template <>
struct ValueTraits<bool> {
    [[nodiscard]] static std::optional<bool> from(const Value& v) {
        if (auto b = std::get_if<bool>(&v))
            return *b;
        if (auto d = std::get_if<double>(&v))
            return *d != 0;
        if (auto s = std::get_if<std::string>(&v)) {
            if (*s == "true" || *s == "YES" || *s == "yes" || *s == "1")
                return true;
            if (*s == "false" || *s == "NO" || *s == "no" || *s == "0")
                return false;
        }
        return std::nullopt;
    }
    static Value to(bool b) { return b; }
};

template <class T>
struct ValueTraits<T, std::enable_if_t<std::is_arithmetic_v<T> && !std::is_same_v<T, bool>>> {
    [[nodiscard]] static std::optional<T> from(const Value& v) {
        if (auto d = std::get_if<double>(&v))
            return static_cast<T>(*d);
        if (auto b = std::get_if<bool>(&v))
            return static_cast<T>(*b ? 1 : 0);
        if (auto s = std::get_if<std::string>(&v))
            if (auto d = numberFromText(*s))
                return static_cast<T>(*d);
        return std::nullopt;
    }
    static Value to(T x) { return static_cast<double>(x); }
};

template <>
struct ValueTraits<gfx::Color> {
    [[nodiscard]] static std::optional<gfx::Color> from(const Value& v) {
        if (auto c = std::get_if<gfx::Color>(&v))
            return *c;
        if (auto s = std::get_if<std::string>(&v)) {
            if (auto named = colorNamed(*s))
                return named;
            return gfx::Color::fromHex(*s);
        }
        return std::nullopt;
    }
    static Value to(const gfx::Color& c) { return c; }
};

// Types that a Value holds as they are.
template <class T>
struct ValueTraits<
    T,
    std::enable_if_t<
        std::is_same_v<
            T,
            std::
                string> || std::is_same_v<T, gfx::Point> || std::is_same_v<T, gfx::Size> || std::is_same_v<T, gfx::Rect> || std::is_same_v<T, gfx::AffineTransform> || std::is_same_v<T, gfx::Font> || std::is_same_v<T, std::shared_ptr<Image>>>> {
    [[nodiscard]] static std::optional<T> from(const Value& v) {
        if (auto x = std::get_if<T>(&v))
            return *x;
        if constexpr (std::is_same_v<T, std::shared_ptr<Image>>)
            if (isNil(v))
                return T{};
        return std::nullopt;
    }
    static Value to(const T& x) { return x; }
};

// Objects of any class (views, layers, controllers...): nil or an object of that class.
template <class T>
struct ValueTraits<std::shared_ptr<T>, std::enable_if_t<std::is_base_of_v<Object, T>>> {
    [[nodiscard]] static std::optional<std::shared_ptr<T>> from(const Value& v) {
        if (isNil(v))
            return std::shared_ptr<T>{};
        if (auto o = std::get_if<std::shared_ptr<Object>>(&v))
            if (auto cast = std::dynamic_pointer_cast<T>(*o); cast || !*o)
                return cast;
        return std::nullopt;
    }
    static Value to(const std::shared_ptr<T>& x) { return std::static_pointer_cast<Object>(x); }
};

// An optional property: nil clears it.
template <class T>
struct ValueTraits<std::optional<T>> {
    [[nodiscard]] static std::optional<std::optional<T>> from(const Value& v) {
        if (isNil(v))
            return std::optional<T>{};
        if (auto x = ValueTraits<T>::from(v))
            return std::optional<T>{*x};
        return std::nullopt;
    }
    static Value to(const std::optional<T>& x) { return x ? ValueTraits<T>::to(*x) : Value{}; }
};

} // namespace ui
