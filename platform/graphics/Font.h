#pragma once
// A font: a family, a size in points and a weight. The system font is DejaVu Sans (Debian's
// fonts-dejavu-core, found through fontconfig); named fonts are looked up among the installed
// families and fall back to the system font where the caller asks for it. Text is laid out with
// TextLayout; a font itself only knows its metrics.
#include <optional>
#include <string>
#include <string_view>

namespace gfx {

enum class FontWeight { ultraLight, thin, light, regular, medium, semibold, bold, heavy, black };

class Font {
public:
    static constexpr std::string_view systemFamily = "DejaVu Sans";

    static Font systemFont(double size, FontWeight weight = FontWeight::regular);
    static Font boldSystemFont(double size) { return systemFont(size, FontWeight::bold); }
    // A font by name: a family ("DejaVu Serif") or a family with a style suffix ("DejaVuSerif-Bold",
    // "DejaVu Sans Bold Oblique"). Nothing when no installed family carries that name.
    [[nodiscard]] static std::optional<Font> named(std::string_view name, double size);
    // The named font, or the system font of the same size when it is not installed.
    static Font namedOrSystem(std::string_view name, double size);

    const std::string& family() const { return family_; }
    double pointSize() const { return size_; }
    FontWeight weight() const { return weight_; }
    bool isItalic() const { return italic_; }
    Font withSize(double size) const;

    // Metrics in points: the ascender above and the descender below the baseline (both positive),
    // and the distance from one line's baseline to the next.
    double ascender() const;
    double descender() const;
    double lineHeight() const;

    friend bool operator==(const Font&, const Font&) = default;

private:
    Font(std::string family, double size, FontWeight weight, bool italic)
        : family_(std::move(family)), size_(size), weight_(weight), italic_(italic) {}

    std::string family_;
    double size_ = 0;
    FontWeight weight_ = FontWeight::regular;
    bool italic_ = false;
};

} // namespace gfx
