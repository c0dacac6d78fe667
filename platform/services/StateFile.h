#pragma once
// A small JSON state file that a service keeps across runs, under the application's folder in
// the XDG data home (consent answer, tracking answer, collection switches, review requests).
//
// read() gives the file's object, or an empty one when there is no file yet. A file that cannot
// be read or is not a JSON object is moved aside to NAME.corrupt (one console line names both
// paths), so the service starts from its first-run state and the damaged file is kept for a
// person to look at. write() replaces the file atomically; a failure keeps the old file and
// prints one console line. Neither throws.
#include "platform/foundation/Json.h"

#include <filesystem>
#include <string>

namespace services {

class StateFile {
public:
    // The file NAME in the application's data folder, looked up afresh (the environment may
    // point the data home elsewhere between runs, as tests do).
    explicit StateFile(std::string name) : name_(std::move(name)) {}

    std::filesystem::path path() const;
    foundation::Json::Object read() const;
    bool write(const foundation::Json::Object& contents) const;

private:
    std::string name_;
};

} // namespace services
