#pragma once
// User defaults: a small persistent dictionary of settings and counters with typed access.
// Every change is written to the file at once, atomically, so a crash or a relaunch never loses
// or half-writes it. The standard defaults live in $XDG_CONFIG_HOME/velmira/defaults.json.
//
// Reading an absent key gives false, 0, 0.0 or nothing. Numbers and Booleans read as each other
// (true is 1); a string reads as a number or Boolean when it spells one ("12", "0.5", "true",
// "YES").
//
// Several instances may share the file (two copies of the program): a write takes a lock beside
// the file, reads what is there, applies only this instance's changes and writes the result
// atomically, through a link when the file is one. A counter is stepped with updateInteger(),
// which reads the value the file holds now and writes the next one under the same lock: two
// copies counting at once count twice. The file is kept key by key: values of other
// kinds (nulls, lists, objects, as another version may write them) are kept as they stand, a
// number beyond a double's range reads as infinite, and infinities and NaN survive a relaunch.
// A file that cannot be parsed is moved aside (one console line names both paths) and the
// defaults start empty. A file that merely cannot be read (no permission, too large, not a
// regular file) is left as it is: one console line says so, and the run's values stay in memory
// only. A write that fails keeps the value for the run and prints one console line. Temporary
// files that a killed writer left beside the file are removed when an instance starts.
#include "platform/foundation/Number.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <variant>

namespace foundation {

class UserDefaults {
public:
    // The standard defaults of the application, read on first use.
    static UserDefaults& standard();
    // Reads the standard defaults again from the file the environment names now, as a relaunch
    // would; references to standard() stay valid. Tests call it after changing the home.
    static void reloadStandard();
    static std::filesystem::path standardFilePath();

    explicit UserDefaults(std::filesystem::path file);
    UserDefaults(const UserDefaults&) = delete;
    UserDefaults& operator=(const UserDefaults&) = delete;

    bool boolForKey(const std::string& key) const;
    std::int64_t integerForKey(const std::string& key) const;
    double doubleForKey(const std::string& key) const;
    [[nodiscard]] std::optional<std::string> stringForKey(const std::string& key) const;
    [[nodiscard]] std::optional<Number> numberForKey(const std::string& key) const;
    bool contains(const std::string& key) const;

    void setBool(const std::string& key, bool value);
    void setInteger(const std::string& key, std::int64_t value);
    void setDouble(const std::string& key, double value);
    void setString(const std::string& key, std::string value);
    void setNumber(const std::string& key, const Number& value);
    void removeObject(const std::string& key);
    // Sets KEY to what CHANGE makes of its integer value as the file holds it now (another copy
    // of the program may have changed it since this one read it), reading and writing under the
    // file's lock. Gives the value it had (read as integerForKey() reads it). A value CHANGE
    // leaves as it was is not written. When the file cannot be used, the run's value is stepped.
    std::int64_t updateInteger(const std::string& key, const std::function<std::int64_t(std::int64_t)>& change);

    const std::filesystem::path& filePath() const { return file_; }

    using Value = std::variant<bool, std::int64_t, double, std::string>;
    // A value of a kind we do not use, kept as its JSON text.
    struct Unknown {
        std::string json;
        friend bool operator==(const Unknown&, const Unknown&) = default;
    };
    using Entry = std::variant<bool, std::int64_t, double, std::string, Unknown>;

private:
    // A change that depends on the value as the file holds it now: KEY, and its next value given
    // the present one (null when absent), or nothing to leave it as it is.
    struct Step {
        std::string key;
        std::function<std::optional<Entry>(const Entry*)> next;
    };

    // Each returns the console line to print about a problem, or nothing.
    std::string load();
    // Writes this instance's changes over what the file holds now, and STEP's, under the lock.
    std::string save(const Step* step = nullptr);
    void change(const std::string& key, std::optional<Entry> entry);
    const Entry* find(const std::string& key) const; // null when absent or of an unknown kind

    mutable std::mutex mutex_;
    std::filesystem::path file_;
    std::map<std::string, Entry> values_;
    // This instance's changes not yet in the file (nothing: removed).
    std::map<std::string, std::optional<Entry>> changes_;
};

} // namespace foundation
