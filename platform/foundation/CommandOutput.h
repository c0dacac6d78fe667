#pragma once
// Asks a desktop tool a question: runs a program directly (no shell, so nothing in the arguments
// is interpreted), with standard input and errors closed, and gives back the first line it
// prints. Used at launch for small answers such as the pictures folder or the colour scheme.
#include <optional>
#include <string>
#include <vector>

namespace foundation {

// The first line of ARGUMENTS[0]'s output (searched on PATH), without its newline; nothing when
// the program is missing, fails, prints nothing or is still running after TIMEOUTSECONDS (it is
// then ended).
[[nodiscard]] std::optional<std::string> commandOutputLine(const std::vector<std::string>& arguments,
                                                           double timeoutSeconds = 2);

} // namespace foundation
