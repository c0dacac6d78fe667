#include "platform/foundation/UserDefaults.h"

#include "platform/foundation/Console.h"
#include "platform/foundation/FileLock.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/UserDirectories.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>

namespace fs = std::filesystem;

namespace foundation {

namespace {

using Entry = UserDefaults::Entry;

// No settings file is anywhere near this; a larger one is not read (and not replaced).
constexpr std::uint64_t maxFileSize = 16 << 20;

// A number spelled by the whole of TEXT.
std::optional<Number> numberFromText(const std::string& text) {
    std::int64_t integer = 0;
    const char* end = text.data() + text.size();
    if (auto result = std::from_chars(text.data(), end, integer); result.ec == std::errc() && result.ptr == end)
        return Number(integer);
    double floating = 0;
    if (auto result = std::from_chars(text.data(), end, floating); result.ec == std::errc() && result.ptr == end)
        return Number(floating);
    return std::nullopt;
}

std::optional<Number> numberFromValue(const Entry& value) {
    if (auto b = std::get_if<bool>(&value))
        return Number(*b ? 1 : 0);
    if (auto i = std::get_if<std::int64_t>(&value))
        return Number(*i);
    if (auto d = std::get_if<double>(&value))
        return Number(*d);
    if (auto s = std::get_if<std::string>(&value))
        return numberFromText(*s);
    return std::nullopt;
}

// Whether TEXT is a JSON number: -?(0|[1-9][0-9]*)(.[0-9]+)?([eE][+-]?[0-9]+)?
bool isNumber(std::string_view text) {
    size_t at = 0;
    auto digits = [&] {
        const size_t from = at;
        while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])))
            ++at;
        return at - from;
    };
    if (at < text.size() && text[at] == '-')
        ++at;
    const size_t first = at;
    const size_t whole = digits();
    if (whole == 0 || (whole > 1 && text[first] == '0'))
        return false;
    if (at < text.size() && text[at] == '.' && (++at, digits() == 0))
        return false;
    if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
        ++at;
        if (at < text.size() && (text[at] == '+' || text[at] == '-'))
            ++at;
        if (digits() == 0)
            return false;
    }
    return at == text.size();
}

// One member's value (TEXT is never empty): ours when it is a Boolean, number or string; a
// number beyond a double's range is infinite, and "NaN" (which JSON cannot spell) is not a
// number; anything else that is a JSON value, or a list or object at least, is kept as it
// stands. Nothing when the text is no JSON value at all.
std::optional<Entry> entryOf(std::string_view text) {
    if (text == "NaN")
        return Entry(std::numeric_limits<double>::quiet_NaN());
    if (auto value = Json::parse(text)) {
        if (auto b = value->boolValue())
            return Entry(*b);
        if (auto i = value->integerValue())
            return Entry(*i);
        if (auto d = value->doubleValue())
            return Entry(*d);
        if (auto s = value->stringValue())
            return Entry(*s);
        return Entry(UserDefaults::Unknown{std::string(text)});
    }
    // What the parser refuses only for its size: a number beyond a double's range (one too
    // small for a double is read as 0 by the parser already).
    if (isNumber(text))
        return Entry(text[0] == '-' ? -HUGE_VAL : HUGE_VAL);
    // A list or object with something inside we cannot parse still ends where its brackets
    // say: it is kept as it stands, as any other value we do not use.
    if (text.front() == '{' || text.front() == '[')
        return Entry(UserDefaults::Unknown{std::string(text)});
    return std::nullopt;
}

// The members of the object that is the whole of TEXT, each value read on its own, so that one
// value we cannot use costs only its key. Nothing, with the reason, when TEXT is no such object.
std::optional<std::map<std::string, Entry>> membersOf(std::string_view text, std::string& problem) {
    auto texts = Json::memberTexts(text, &problem);
    if (!texts)
        return std::nullopt;
    std::map<std::string, Entry> members;
    for (const auto& [key, valueText] : *texts) {
        auto entry = entryOf(valueText);
        if (!entry) {
            if (!Json::parse(text, &problem) && problem.empty())
                problem = "not an object";
            return std::nullopt;
        }
        members.insert_or_assign(key, std::move(*entry));
    }
    return members;
}

// The file's text: one member per line, keys sorted, as the JSON writer sets an object out.
// Infinities are written as numbers too large for a double, which read back as infinite.
std::string textOf(const std::map<std::string, Entry>& members) {
    if (members.empty())
        return "{}\n";
    std::string text = "{";
    for (const auto& [key, entry] : members) {
        text += text.size() > 1 ? ",\n  " : "\n  ";
        text += Json(key).serialized() + ": ";
        if (auto unknown = std::get_if<UserDefaults::Unknown>(&entry)) {
            text += unknown->json;
        } else if (auto d = std::get_if<double>(&entry); d && !std::isfinite(*d)) {
            text += std::isnan(*d) ? "NaN" : *d > 0 ? "1e999" : "-1e999";
        } else {
            std::visit(
                [&](const auto& v) {
                    if constexpr (!std::is_same_v<std::decay_t<decltype(v)>, UserDefaults::Unknown>)
                        text += Json(v).serialized(true);
                },
                entry);
        }
    }
    return text + "\n}\n";
}

// What reading the file found.
struct Reading {
    enum class State { missing, read, corrupt, unreadable } state = State::missing;
    std::map<std::string, Entry> members;
    std::string problem;
};

Reading read(const fs::path& file) {
    Reading reading;
    std::error_code error;
    auto text = FileManager::defaultManager().contentsOfRegularFile(file, maxFileSize, &error);
    if (!text) {
        if (error == std::errc::no_such_file_or_directory) {
            reading.state = Reading::State::missing;
        } else {
            reading.state = Reading::State::unreadable;
            reading.problem = error.message();
        }
        return reading;
    }
    if (auto members = membersOf(*text, reading.problem)) {
        reading.state = Reading::State::read;
        reading.members = std::move(*members);
    } else {
        reading.state = Reading::State::corrupt;
    }
    return reading;
}

} // namespace

UserDefaults& UserDefaults::standard() {
    static UserDefaults* defaults = new UserDefaults(standardFilePath()); // lives for the whole run
    return *defaults;
}

void UserDefaults::reloadStandard() {
    UserDefaults& defaults = standard();
    std::string problem;
    {
        std::lock_guard lock(defaults.mutex_);
        defaults.file_ = standardFilePath();
        defaults.values_.clear();
        defaults.changes_.clear();
        problem = defaults.load();
    }
    if (!problem.empty())
        Console::print(problem);
}

fs::path UserDefaults::standardFilePath() { return UserDirectories::applicationConfigDirectory() / "defaults.json"; }

UserDefaults::UserDefaults(fs::path file) : file_(std::move(file)) {
    // Printed outside the lock, as every console line here: the console has a lock of its own.
    if (std::string problem = load(); !problem.empty())
        Console::print(problem);
}

std::string UserDefaults::load() {
    const fs::path target = linkTarget(file_);
    std::error_code error;
    if (!fs::is_directory(target.parent_path(), error))
        return {};
    FileLock lock(target);
    if (lock.held())
        removeStaleTemporaryFiles(target);
    Reading reading = read(target);
    switch (reading.state) {
    case Reading::State::missing: return {};
    case Reading::State::read: values_ = std::move(reading.members); return {};
    case Reading::State::unreadable:
        return "UserDefaults: could not read " + file_.string() + " (" + reading.problem
             + "); it is left as it is, and this run's settings are kept in memory only";
    case Reading::State::corrupt: {
        auto aside = foundation::FileManager::defaultManager().moveAside(target);
        return "UserDefaults: could not read " + file_.string() + " (" + reading.problem + "); starting empty"
             + (aside ? ", the file was moved to " + aside->string() : ", the file could not be moved aside");
    }
    }
    return {};
}

std::string UserDefaults::save(const Step* step) {
    // STEP's next value, taken among this instance's changes; applied once, to the values of the
    // file as it is now, or to the run's values when the file cannot be used.
    auto takeStep = [&](std::map<std::string, Entry>& values) {
        if (!step)
            return;
        auto found = values.find(step->key);
        auto next = step->next(found == values.end() ? nullptr : &found->second);
        if (!next)
            return;
        values.insert_or_assign(step->key, *next);
        values_.insert_or_assign(step->key, *next);
        changes_.insert_or_assign(step->key, std::move(*next));
    };
    const fs::path target = linkTarget(file_);
    std::error_code error;
    fs::create_directories(target.parent_path(), error);
    FileLock lock(target);
    if (!lock.held()) {
        takeStep(values_);
        return "UserDefaults: could not save " + file_.string() + " (" + (error ? error.message() : lock.problem())
             + ")";
    }
    // What another instance wrote since, with this instance's changes on top.
    Reading reading = read(target);
    std::string moved;
    if (reading.state == Reading::State::unreadable) {
        takeStep(values_);
        return "UserDefaults: could not save " + file_.string() + " (it cannot be read: " + reading.problem
             + "); the value is kept for this run";
    }
    if (reading.state == Reading::State::corrupt) {
        auto aside = foundation::FileManager::defaultManager().moveAside(target);
        if (!aside) {
            takeStep(values_);
            return "UserDefaults: could not save " + file_.string() + " (" + reading.problem
                 + ", and the file could not be moved aside)";
        }
        moved = "UserDefaults: " + file_.string() + " could not be read (" + reading.problem + "); it was moved to "
              + aside->string();
    }
    std::map<std::string, Entry> merged = std::move(reading.members);
    for (const auto& [key, entry] : changes_) {
        if (entry)
            merged.insert_or_assign(key, *entry);
        else
            merged.erase(key);
    }
    takeStep(merged);
    if (!changes_.empty() && !FileManager::defaultManager().writeAtomically(target, textOf(merged), &error))
        return "UserDefaults: could not save " + file_.string() + " (" + error.message() + ")";
    changes_.clear();
    values_ = std::move(merged);
    return moved;
}

const Entry* UserDefaults::find(const std::string& key) const {
    auto found = values_.find(key);
    if (found == values_.end() || std::holds_alternative<Unknown>(found->second))
        return nullptr;
    return &found->second;
}

void UserDefaults::change(const std::string& key, std::optional<Entry> entry) {
    std::string problem;
    {
        std::lock_guard lock(mutex_);
        auto found = values_.find(key);
        if (entry ? found != values_.end() && found->second == *entry : found == values_.end())
            return; // unchanged: nothing to write
        if (entry)
            values_.insert_or_assign(key, *entry);
        else
            values_.erase(found);
        changes_.insert_or_assign(key, std::move(entry));
        problem = save();
    }
    if (!problem.empty())
        Console::print(problem);
}

bool UserDefaults::boolForKey(const std::string& key) const {
    std::lock_guard lock(mutex_);
    const Entry* value = find(key);
    if (!value)
        return false;
    if (auto s = std::get_if<std::string>(value)) {
        if (*s == "true" || *s == "YES" || *s == "yes" || *s == "TRUE")
            return true;
    }
    auto number = numberFromValue(*value);
    return number && number->boolValue();
}

std::int64_t UserDefaults::integerForKey(const std::string& key) const {
    std::lock_guard lock(mutex_);
    const Entry* value = find(key);
    auto number = value ? numberFromValue(*value) : std::nullopt;
    return number ? number->integerValue() : 0;
}

double UserDefaults::doubleForKey(const std::string& key) const {
    std::lock_guard lock(mutex_);
    const Entry* value = find(key);
    auto number = value ? numberFromValue(*value) : std::nullopt;
    return number ? number->doubleValue() : 0.0;
}

std::optional<std::string> UserDefaults::stringForKey(const std::string& key) const {
    std::lock_guard lock(mutex_);
    const Entry* value = find(key);
    if (!value)
        return std::nullopt;
    if (auto s = std::get_if<std::string>(value))
        return *s;
    return numberFromValue(*value)->stringValue();
}

std::optional<Number> UserDefaults::numberForKey(const std::string& key) const {
    std::lock_guard lock(mutex_);
    const Entry* value = find(key);
    if (!value || std::holds_alternative<std::string>(*value))
        return std::nullopt;
    return numberFromValue(*value);
}

bool UserDefaults::contains(const std::string& key) const {
    std::lock_guard lock(mutex_);
    return values_.count(key) != 0;
}

void UserDefaults::setBool(const std::string& key, bool value) { change(key, Entry(value)); }
void UserDefaults::setInteger(const std::string& key, std::int64_t value) { change(key, Entry(value)); }
void UserDefaults::setDouble(const std::string& key, double value) { change(key, Entry(value)); }
void UserDefaults::setString(const std::string& key, std::string value) { change(key, Entry(std::move(value))); }

void UserDefaults::setNumber(const std::string& key, const Number& value) {
    if (value.isInteger())
        change(key, Entry(value.integerValue()));
    else
        change(key, Entry(value.doubleValue()));
}

void UserDefaults::removeObject(const std::string& key) { change(key, std::nullopt); }

std::int64_t UserDefaults::updateInteger(const std::string& key,
                                         const std::function<std::int64_t(std::int64_t)>& change) {
    std::int64_t before = 0;
    const Step step{key, [&](const Entry* now) -> std::optional<Entry> {
                        auto number = now ? numberFromValue(*now) : std::nullopt;
                        before = number ? number->integerValue() : 0;
                        const std::int64_t after = change(before);
                        return after == before ? std::nullopt : std::optional<Entry>(after);
                    }};
    std::string problem;
    {
        std::lock_guard lock(mutex_);
        problem = save(&step);
    }
    if (!problem.empty())
        Console::print(problem);
    return before;
}

} // namespace foundation
