#pragma once
// An error of the photo library, with a description a person can read ("The photo could not be
// saved in /home/me/Pictures/Velmira: No space left on device").
#include <string>
#include <system_error>

namespace photos {

struct LibraryError {
    enum class Code {
        accessDenied,     // the folder cannot be written
        outOfSpace,       // the disk is full
        writeFailed,      // any other failure while writing
        invalidResource,  // an image without pixels, a movie file that cannot be read
        notInTransaction, // a change request made outside a change block
        unreadable,       // a photo that cannot be read or decoded
        noRepresentation, // an item asked for a kind of content it does not have
    };
    Code code;
    std::string description;
    // The operating system's error behind it, when there was one.
    std::error_code cause;

    const std::string& localizedDescription() const { return description; }
};

} // namespace photos
