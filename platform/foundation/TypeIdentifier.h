#pragma once
// Uniform type identifiers: the kind of a file, named by a reverse-DNS identifier
// ("public.jpeg", "com.apple.quicktime-movie") and placed in a conformance tree ("public.jpeg"
// conforms to "public.image", which conforms to "public.data" and "public.content"). Our own
// table covers the common photo, video and audio formats and a few documents; an extension it
// does not know has no type.
#include <optional>
#include <string>
#include <string_view>

namespace foundation {

class TypeIdentifier {
public:
    explicit TypeIdentifier(std::string identifier) : identifier_(std::move(identifier)) {}

    // The preferred type for a file-name extension (without the dot, any letter case).
    [[nodiscard]] static std::optional<TypeIdentifier> preferredForFilenameExtension(std::string_view extension);

    static TypeIdentifier image() { return TypeIdentifier("public.image"); }
    static TypeIdentifier movie() { return TypeIdentifier("public.movie"); }
    static TypeIdentifier audio() { return TypeIdentifier("public.audio"); }

    const std::string& identifier() const { return identifier_; }
    // True when this type is OTHER or descends from it in the conformance tree.
    bool conformsTo(const TypeIdentifier& other) const;
    // The usual extension of this type ("jpeg" for public.jpeg), or nothing.
    [[nodiscard]] std::optional<std::string> preferredFilenameExtension() const;

    friend bool operator==(const TypeIdentifier&, const TypeIdentifier&) = default;

private:
    std::string identifier_;
};

} // namespace foundation
