/*
 * Carries out the requests gathered in a change block, writing one new file per resource. A Scope
 * marks the transaction as the current one for its thread, which is how the request factories find
 * it. commit() picks the format, hands the bytes or the source path to NewFileWriter and remembers
 * each path written; the first failure removes those files again and becomes the returned error,
 * while an empty result means that no resource failed.
 */
#include "platform/photos/ChangeTransaction.h"

#include "platform/filters/Context.h"
#include "platform/foundation/Localization.h"
#include "platform/photos/NewFileWriter.h"

#include <algorithm>
#include <cctype>
#include <ctime>

namespace photos {

namespace {

// Kept per thread, so a change block finds only a transaction opened on the thread it runs on.
thread_local ChangeTransaction* currentTransaction = nullptr;

constexpr double jpegQuality = 0.92;

// An image without a bitmap is first rendered from its filter image over the full extent. If there
// is still no bitmap, or it has no alpha channel, the image counts as opaque and goes to JPEG,
// which cannot hold alpha.
bool hasTransparency(const ui::Image& image) {
    auto bitmap = image.bitmap();
    if (!bitmap && image.filterImage())
        bitmap = filters::Context().createBitmap(*image.filterImage(), image.filterImage()->extent());
    if (!bitmap || !bitmap->layout().hasAlpha())
        return false;
    const int alpha = bitmap->layout().alphaIndex();
    for (int y = 0; y < bitmap->height(); ++y) {
        // Pixels are taken as four bytes wide, and one alpha below 255 settles the answer: with
        // alpha index 3, pixel 2 is tested at byte 11.
        const uint8_t* row = bitmap->row(y);
        for (int x = 0; x < bitmap->width(); ++x)
            if (row[4 * x + alpha] != 255)
                return true;
    }
    return false;
}

// "2026-12-17 04.31.07": the local time of the save, sortable, and valid in any file system.
std::string timeStem() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H.%M.%S", &local);
    return text;
}

// Whether STEM has the shape timeStem() gives, "DDDD-DD-DD DD.DD.DD": a temporary file of ours.
bool isTimeStem(std::string_view stem) {
    // A 0 in the shape accepts any digit and other characters must match exactly, so "2026-99-99
    // 00.00.00" passes although it is no date.
    constexpr std::string_view shape = "0000-00-00 00.00.00";
    if (stem.size() != shape.size())
        return false;
    for (size_t i = 0; i < shape.size(); ++i)
        if (shape[i] == '0' ? !std::isdigit(static_cast<unsigned char>(stem[i])) : stem[i] != shape[i])
            return false;
    return true;
}

// A file without an extension is saved as "mov"; others keep theirs in lower case, so "CLIP.MP4"
// gives "mp4".
std::string lowercaseExtension(const foundation::URL& url) {
    std::string extension = url.pathExtension();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension.empty() ? "mov" : extension;
}

std::string fillIn(std::string text, const std::string& first, const std::string& second) {
    if (auto at = text.find("%1"); at != std::string::npos)
        text.replace(at, 2, first);
    if (auto at = text.find("%2"); at != std::string::npos)
        text.replace(at, 2, second);
    return text;
}

// CAUSE chooses the code: a read-only file system gives accessDenied, a full disk outOfSpace, and
// a cause not listed here stays writeFailed.
LibraryError writeError(std::error_code cause, const std::filesystem::path& folder, bool movie) {
    using Code = LibraryError::Code;
    Code code = Code::writeFailed;
    if (cause == std::errc::permission_denied || cause == std::errc::operation_not_permitted
        || cause == std::errc::read_only_file_system)
        code = Code::accessDenied;
    else if (cause == std::errc::no_space_on_device || cause == std::errc::file_too_large)
        code = Code::outOfSpace;
    std::string text = movie ? foundation::localized("The video could not be saved in %1: %2")
                             : foundation::localized("The photo could not be saved in %1: %2");
    return {code, fillIn(text, folder.string(), cause.message()), cause};
}

} // namespace

ChangeTransaction* ChangeTransaction::current() { return currentTransaction; }

ChangeTransaction::Scope::Scope(ChangeTransaction& transaction) { currentTransaction = &transaction; }
ChangeTransaction::Scope::~Scope() { currentTransaction = nullptr; }

std::optional<LibraryError> ChangeTransaction::commit(const std::filesystem::path& folder) const {
    std::vector<std::filesystem::path> written;
    // Errors while removing are dropped, so the caller gets the failure that stopped the commit.
    auto undo = [&] {
        std::error_code ignored;
        for (auto& path : written)
            std::filesystem::remove(path, ignored);
    };
    // Taken once, so all files of one commit share a stem even if the second turns over during the
    // writing.
    const std::string stem = timeStem();
    NewFileWriter::removeStaleTemporaryFiles(folder, isTimeStem);
    for (auto& request : requests_) {
        for (auto& resource : request->resources()) {
            std::error_code cause;
            std::optional<std::filesystem::path> path;
            if (resource.image) {
                bool png = hasTransparency(*resource.image);
                auto bytes = png ? resource.image->pngData() : resource.image->jpegData(jpegQuality);
                if (!bytes) {
                    undo();
                    return LibraryError{LibraryError::Code::invalidResource,
                                        foundation::localized("The photo has no pixels to save."),
                                        {}};
                }
                std::string_view view(reinterpret_cast<const char*>(bytes->data()), bytes->size());
                path = NewFileWriter::write(folder, stem, png ? "png" : "jpg", view, cause);
            } else if (resource.file && resource.file->isFileURL()) {
                path = NewFileWriter::copy(folder, stem, lowercaseExtension(*resource.file), resource.file->filePath(),
                                           cause);
                // These two causes are put down to the source file, so the error names its path;
                // other causes go on to the write error below, which names the folder.
                if (!path && (cause == std::errc::no_such_file_or_directory || cause == std::errc::invalid_argument)) {
                    undo();
                    return LibraryError{LibraryError::Code::invalidResource,
                                        fillIn(foundation::localized("The file %1 cannot be read."),
                                               resource.file->filePath().string(), ""),
                                        cause};
                }
            } else {
                undo();
                return LibraryError{LibraryError::Code::invalidResource,
                                    foundation::localized("The resource is not a file on this computer."),
                                    {}};
            }
            if (!path) {
                undo();
                return writeError(cause, folder, resource.type == AssetResourceType::video);
            }
            // Recorded only after a successful write, so undo() removes just the files this commit
            // made.
            written.push_back(*path);
        }
    }
    return std::nullopt;
}

} // namespace photos
