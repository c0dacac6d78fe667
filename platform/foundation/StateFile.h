#pragma once
// A small JSON state file that a component keeps across runs, under the application's folder in
// the XDG data home (consent answer, tracking answer, photo access, collection switches, review
// requests). It is shared the way the user defaults are:
//
// - read() gives the file's object, or an empty one when there is no file yet; update() reads,
//   changes and replaces it atomically under the lock beside the file, so two copies of the
//   program lose none of each other's changes. A file that is a link stays one: it is read and
//   written through. Temporary files a killed writer left beside it are removed.
// - Each member is read on its own: a value that cannot be read (a number beyond a double's
//   range, a list nested too deeply) is left out, one console line a run names its key, and the
//   keys beside it are kept. The next update moves the file as it was aside to NAME.corrupt before
//   it writes the new one without that key, so the value is kept for a person to look at.
// - A file that is no JSON object is moved aside to NAME.corrupt (one console line names both
//   paths), and the component starts from its first-run state; the damaged file is kept for a
//   person to look at.
// - A file that merely cannot be read (no permission, too large, not a regular file) is left as
//   it is and never replaced: reading it gives an empty object, and one console line per run
//   says so; an update then fails.
// - An update that fails keeps the old file and prints one console line. Nothing throws.
#include "platform/foundation/Json.h"

#include <filesystem>
#include <functional>
#include <string>

namespace foundation {

class StateFile {
public:
    // The file NAME in the application's data folder, looked up afresh (the environment may
    // point the data home elsewhere between runs, as tests do).
    explicit StateFile(std::string name) : name_(std::move(name)) {}

    std::filesystem::path path() const;
    Json::Object read() const;
    // Replaces the contents with what CHANGE makes of the contents read under the lock. False,
    // with one console line, when the file could not be read or written: it is unchanged then.
    [[nodiscard]] bool update(const std::function<void(Json::Object&)>& change) const;
    // Sets the members of CONTENTS, keeping the others the file holds (another version's).
    [[nodiscard]] bool write(const Json::Object& contents) const;
    // Removes the file, as on a new installation; through a link, the file it points to (the link
    // stays, and the next write goes through it again). False, with one console line, when it
    // could not be removed.
    [[nodiscard]] bool remove() const;

private:
    std::string name_;
};

} // namespace foundation
