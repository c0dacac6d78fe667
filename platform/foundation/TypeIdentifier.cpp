/*
 * Answers questions about file types from one built-in table of identifiers, parents and
 * extensions. Looking up an extension scans the rows for it; conformance starts at an identifier
 * and climbs through the parents by name, row after row, until it meets the wanted ancestor or
 * runs out. The table is built once and only read afterwards, so the lookups share no changing
 * state.
 */
#include "platform/foundation/TypeIdentifier.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <vector>

namespace foundation {

namespace {

// One row of the table. Parents are names rather than pointers, so rows may stand in any order; a
// parent without a row of its own can still be matched by name, but the climb ends there. The
// views need text that outlives the table, as string literals do.
struct TypeEntry {
    std::string_view identifier;
    std::vector<std::string_view> parents;
    std::vector<std::string_view> extensions; // the first one is the preferred extension
};

// Built on the first call, which the language makes thread-safe for a static local. Each extension
// belongs in one row only: the lookup takes the first row that lists it, so a second one would
// never be found.
const std::vector<TypeEntry>& table() {
    static const std::vector<TypeEntry> entries = {
        // The tree's upper levels.
        {"public.item", {}, {}},
        {"public.content", {}, {}},
        {"public.data", {"public.item"}, {}},
        {"public.image", {"public.data", "public.content"}, {}},
        {"public.audiovisual-content", {"public.data", "public.content"}, {}},
        {"public.movie", {"public.audiovisual-content"}, {}},
        {"public.video", {"public.movie"}, {}},
        {"public.audio", {"public.audiovisual-content"}, {}},
        {"public.camera-raw-image", {"public.image"}, {"raw"}},
        {"public.text", {"public.data", "public.content"}, {}},
        {"public.composite-content", {"public.content"}, {}},
        // Photos and pictures.
        {"public.jpeg", {"public.image"}, {"jpeg", "jpg", "jpe", "jfif"}},
        {"public.png", {"public.image"}, {"png"}},
        {"public.heic", {"public.heif-standard"}, {"heic"}},
        {"public.heif", {"public.heif-standard"}, {"heif"}},
        {"public.heif-standard", {"public.image"}, {}},
        {"public.avif", {"public.image"}, {"avif"}},
        {"public.tiff", {"public.image"}, {"tiff", "tif"}},
        {"com.compuserve.gif", {"public.image"}, {"gif"}},
        {"com.microsoft.bmp", {"public.image"}, {"bmp", "dib"}},
        {"com.microsoft.ico", {"public.image"}, {"ico"}},
        {"org.webmproject.webp", {"public.image"}, {"webp"}},
        {"public.svg-image", {"public.image"}, {"svg"}},
        {"com.adobe.photoshop-image", {"public.image"}, {"psd"}},
        {"com.adobe.raw-image", {"public.camera-raw-image"}, {"dng"}},
        {"com.canon.cr2-raw-image", {"public.camera-raw-image"}, {"cr2"}},
        {"com.canon.cr3-raw-image", {"public.camera-raw-image"}, {"cr3"}},
        {"com.nikon.raw-image", {"public.camera-raw-image"}, {"nef"}},
        {"com.sony.arw-raw-image", {"public.camera-raw-image"}, {"arw"}},
        {"com.fuji.raw-image", {"public.camera-raw-image"}, {"raf"}},
        {"com.olympus.raw-image", {"public.camera-raw-image"}, {"orf"}},
        {"com.panasonic.rw2-raw-image", {"public.camera-raw-image"}, {"rw2"}},
        // Video.
        {"com.apple.quicktime-movie", {"public.movie"}, {"mov", "qt"}},
        {"public.mpeg-4", {"public.movie"}, {"mp4", "mpg4"}},
        {"com.apple.m4v-video", {"public.movie"}, {"m4v"}},
        {"public.mpeg", {"public.movie"}, {"mpeg", "mpg", "m1v", "m2v"}},
        {"public.mpeg-2-transport-stream", {"public.movie"}, {"ts"}},
        {"public.avchd-mpeg-2-transport-stream", {"public.movie"}, {"mts", "m2ts"}},
        {"public.3gpp", {"public.movie"}, {"3gp", "3gpp"}},
        {"public.3gpp2", {"public.movie"}, {"3g2", "3gp2"}},
        {"public.avi", {"public.movie"}, {"avi"}},
        {"org.matroska.mkv", {"public.movie"}, {"mkv"}},
        {"org.webmproject.webm", {"public.movie"}, {"webm"}},
        {"com.microsoft.windows-media-wmv", {"public.movie"}, {"wmv"}},
        {"com.adobe.flash.video", {"public.movie"}, {"flv"}},
        {"org.xiph.ogv", {"public.movie"}, {"ogv"}},
        // Audio.
        {"com.apple.m4a-audio", {"public.mpeg-4-audio"}, {"m4a"}},
        {"public.mpeg-4-audio", {"public.audio"}, {}},
        {"public.mp3", {"public.audio"}, {"mp3"}},
        {"public.aac-audio", {"public.audio"}, {"aac"}},
        {"com.microsoft.waveform-audio", {"public.audio"}, {"wav", "wave"}},
        {"public.aiff-audio", {"public.audio"}, {"aiff", "aif"}},
        {"public.aifc-audio", {"public.audio"}, {"aifc"}},
        {"com.apple.coreaudio-format", {"public.audio"}, {"caf"}},
        {"org.xiph.flac", {"public.audio"}, {"flac"}},
        {"org.xiph.ogg-audio", {"public.audio"}, {"ogg", "oga"}},
        {"org.xiph.opus", {"public.audio"}, {"opus"}},
        {"com.microsoft.windows-media-wma", {"public.audio"}, {"wma"}},
        {"org.3gpp.adaptive-multi-rate-audio", {"public.audio"}, {"amr"}},
        {"public.midi-audio", {"public.audio"}, {"mid", "midi"}},
        // A few documents, so that a known type that is no medium has a name.
        {"public.plain-text", {"public.text"}, {"txt", "text"}},
        {"public.json", {"public.text"}, {"json"}},
        {"com.adobe.pdf", {"public.data", "public.composite-content"}, {"pdf"}},
        {"public.zip-archive", {"public.data"}, {"zip"}},
    };
    return entries;
}

// Compares exactly, letter case included, and gives null for an unknown identifier. The pointer
// leads into the static table, so callers may keep it after the call.
const TypeEntry* entryFor(std::string_view identifier) {
    for (const auto& entry : table())
        if (entry.identifier == identifier)
            return &entry;
    return nullptr;
}

// Climbs depth first through every parent. For public.jpeg and public.content it goes to
// public.image, then public.data and public.item, where that branch ends, and then finds
// public.content as the second parent of public.image. The names are compared before the row is
// looked up, so an identifier the table does not know still conforms to itself.
bool descends(std::string_view identifier, std::string_view ancestor, int depth) {
    if (identifier == ancestor)
        return true;
    const TypeEntry* entry = entryFor(identifier);
    // The depth limit ends the climb even if rows were to name each other as parents in a circle.
    // Real chains are far shorter: com.apple.m4a-audio reaches public.item in five steps.
    if (!entry || depth > 16)
        return false;
    return std::any_of(entry->parents.begin(), entry->parents.end(),
                       [&](std::string_view parent) { return descends(parent, ancestor, depth + 1); });
}

} // namespace

// Lowercases the extension and returns the first row that lists it: "JPG" becomes "jpg" and gives
// public.jpeg. The table's extensions must therefore be written in lower case. A leading dot is
// not removed, so ".jpg" finds nothing.
std::optional<TypeIdentifier> TypeIdentifier::preferredForFilenameExtension(std::string_view extension) {
    std::string lower(extension);
    // The cast to unsigned char is needed because tolower() is undefined for negative values,
    // which bytes beyond ASCII have where char is signed.
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (lower.empty())
        return std::nullopt;
    for (const auto& entry : table())
        if (std::find(entry.extensions.begin(), entry.extensions.end(), lower) != entry.extensions.end())
            return TypeIdentifier(std::string(entry.identifier));
    return std::nullopt;
}

bool TypeIdentifier::conformsTo(const TypeIdentifier& other) const {
    return descends(identifier_, other.identifier_, 0);
}

// Gives the row's first extension, so a file found through "jpg" gets "jpeg" back. Unknown
// identifiers and rows without extensions, such as public.image, give nothing.
std::optional<std::string> TypeIdentifier::preferredFilenameExtension() const {
    const TypeEntry* entry = entryFor(identifier_);
    if (!entry || entry->extensions.empty())
        return std::nullopt;
    return std::string(entry->extensions.front());
}

} // namespace foundation
