#include "platform/foundation/UserDefaults.h"

#include "platform/foundation/Console.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/UserDirectories.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace foundation {

namespace {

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

std::optional<Number> numberFromValue(const UserDefaults::Value& value) {
    if (auto b = std::get_if<bool>(&value))
        return Number(*b ? 1 : 0);
    if (auto i = std::get_if<std::int64_t>(&value))
        return Number(*i);
    if (auto d = std::get_if<double>(&value))
        return Number(*d);
    return numberFromText(std::get<std::string>(value));
}

// Moves a file that could not be read out of the way, to the first free NAME.corrupt[-N].
std::optional<fs::path> moveAside(const fs::path& file) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        fs::path aside = file;
        aside += attempt == 0 ? ".corrupt" : ".corrupt-" + std::to_string(attempt);
        std::error_code error;
        if (fs::exists(fs::symlink_status(aside, error)))
            continue;
        fs::rename(file, aside, error);
        if (error)
            return std::nullopt;
        return aside;
    }
    return std::nullopt;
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
    std::error_code error;
    const auto status = fs::status(file_, error);
    if (status.type() == fs::file_type::not_found)
        return {};
    std::string problem;
    std::optional<Json> document;
    if (!fs::is_regular_file(status)) {
        problem = error ? error.message() : "not a regular file";
    } else {
        std::ifstream in(file_, std::ios::binary);
        std::ostringstream text;
        if (in)
            text << in.rdbuf();
        if (!in || in.bad()) {
            problem = std::strerror(errno);
        } else {
            document = Json::parse(text.str(), &problem);
            if (document && !document->isObject()) {
                problem = "the top level is not an object";
                document.reset();
            }
        }
    }
    if (!document) {
        auto aside = moveAside(file_);
        return "UserDefaults: could not read " + file_.string() + " (" + problem + "); starting empty" +
               (aside ? ", the file was moved to " + aside->string() : ", the file could not be moved aside");
    }
    // Values of other kinds (null, arrays, objects) are not ours: they are left out.
    for (const auto& [key, value] : *document->objectValue()) {
        if (auto b = value.boolValue())
            values_[key] = *b;
        else if (auto i = value.integerValue())
            values_[key] = *i;
        else if (auto d = value.doubleValue())
            values_[key] = *d;
        else if (auto s = value.stringValue())
            values_[key] = *s;
    }
    return {};
}

std::string UserDefaults::save() const {
    Json::Object object;
    for (const auto& [key, value] : values_)
        std::visit([&, &key = key](const auto& v) { object.emplace(key, Json(v)); }, value);
    std::error_code error;
    fs::create_directories(file_.parent_path(), error);
    if (!FileManager::defaultManager().writeAtomically(file_, Json(std::move(object)).serialized(true) + "\n", &error))
        return "UserDefaults: could not save " + file_.string() + " (" + error.message() + ")";
    return {};
}

const UserDefaults::Value* UserDefaults::find(const std::string& key) const {
    auto found = values_.find(key);
    return found == values_.end() ? nullptr : &found->second;
}

void UserDefaults::set(const std::string& key, Value value) {
    std::string problem;
    {
        std::lock_guard lock(mutex_);
        auto found = values_.find(key);
        if (found != values_.end() && found->second == value)
            return; // unchanged: nothing to write
        values_[key] = std::move(value);
        problem = save();
    }
    if (!problem.empty())
        Console::print(problem);
}

bool UserDefaults::boolForKey(const std::string& key) const {
    std::lock_guard lock(mutex_);
    const Value* value = find(key);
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
    const Value* value = find(key);
    auto number = value ? numberFromValue(*value) : std::nullopt;
    return number ? number->integerValue() : 0;
}

double UserDefaults::doubleForKey(const std::string& key) const {
    std::lock_guard lock(mutex_);
    const Value* value = find(key);
    auto number = value ? numberFromValue(*value) : std::nullopt;
    return number ? number->doubleValue() : 0.0;
}

std::optional<std::string> UserDefaults::stringForKey(const std::string& key) const {
    std::lock_guard lock(mutex_);
    const Value* value = find(key);
    if (!value)
        return std::nullopt;
    if (auto s = std::get_if<std::string>(value))
        return *s;
    return numberFromValue(*value)->stringValue();
}

std::optional<Number> UserDefaults::numberForKey(const std::string& key) const {
    std::lock_guard lock(mutex_);
    const Value* value = find(key);
    if (!value || std::holds_alternative<std::string>(*value))
        return std::nullopt;
    return numberFromValue(*value);
}

bool UserDefaults::contains(const std::string& key) const {
    std::lock_guard lock(mutex_);
    return find(key) != nullptr;
}

void UserDefaults::setBool(const std::string& key, bool value) { set(key, value); }
void UserDefaults::setInteger(const std::string& key, std::int64_t value) { set(key, value); }
void UserDefaults::setDouble(const std::string& key, double value) { set(key, value); }
void UserDefaults::setString(const std::string& key, std::string value) { set(key, std::move(value)); }

void UserDefaults::setNumber(const std::string& key, const Number& value) {
    if (value.isInteger())
        set(key, value.integerValue());
    else
        set(key, value.doubleValue());
}

void UserDefaults::removeObject(const std::string& key) {
    std::string problem;
    {
        std::lock_guard lock(mutex_);
        if (values_.erase(key))
            problem = save();
    }
    if (!problem.empty())
        Console::print(problem);
}

} // namespace foundation
