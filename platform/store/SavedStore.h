#pragma once

#include <functional>
#include <initializer_list>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace apex {

class StoreError : public std::runtime_error {
    using runtime_error::runtime_error;
};

// Saved settings and progress: integers and texts by key, in one SQLite file.
// Reads come from memory; every Set is written through to disk before it returns.
// Not thread-safe: use one store from one thread.
class SavedStore {
  public:
    // $XDG_DATA_HOME/apexride/store.db, else $HOME/.local/share/apexride/store.db
    static std::string DefaultPath();

    // Opens or creates (creating parent folders). Throws StoreError naming the path when the
    // file is damaged, not SQLite, or someone else's SQLite database; such a file is left as is.
    explicit SavedStore(std::string path);
    ~SavedStore();
    SavedStore(const SavedStore&) = delete;
    SavedStore& operator=(const SavedStore&) = delete;

    bool HasKey(std::string_view key) const;
    int GetInt(std::string_view key) const;             // 0 when missing (or stored as text)
    std::string GetString(std::string_view key) const;  // "" when missing (or stored as integer)
    void SetInt(std::string_view key, int value);       // replaces whatever is under key
    void SetString(std::string_view key, std::string_view value);

    // One write of several that belong together.
    struct Change {
        Change(std::string_view key, int value) : key(key), value(static_cast<long long>(value)) {}
        Change(std::string_view key, std::string_view value)
            : key(key), value(std::string(value)) {}
        std::string_view key;
        std::variant<long long, std::string> value;
    };
    // Writes that belong together (a prize's XP and credits, a purchase's lock key and the
    // balance after it): all in one commit, so a crash or a refusing disk leaves all of them
    // or none on disk. False (and a line to the error sink) when the disk refused.
    bool SetTogether(std::initializer_list<Change> changes);

    struct Entry {
        std::string key;
        std::variant<long long, std::string> value;
    };
    std::vector<Entry> All() const;  // sorted by key
    const std::string& Path() const;

    // Rows kept beside the keys, in tables of their own (a leaderboard, unlocked achievements):
    // each row a name, a value and when it was added. A table's name is a plain word of
    // lowercase letters and '_'; anything else is refused (false / no rows).
    struct Record {
        std::string name;
        long long value = 0;
        std::string at;  // UTC, "YYYY-MM-DDTHH:MM:SSZ"
    };
    // Adds a row, durable when it returns; with `once`, only if the table has none of that
    // name yet. False (and a line to the error sink) when the disk refuses.
    bool AddRecord(std::string_view table, std::string_view name, long long value,
                   bool once = false);
    // In the order added, or by value, smallest first; at most `limit` (all when negative).
    std::vector<Record> Records(std::string_view table, int limit = -1, bool byValue = false) const;

    // Where write failures are reported (the app routes this to its log). Default: stderr.
    // An empty function restores the default, so failures never go unreported.
    void SetErrorSink(std::function<void(const std::string&)> sink);

  private:
    using Value = std::variant<long long, std::string>;

    void Open();
    void Close() noexcept;
    void Write(std::string_view key, const Value& value);
    void Remember(std::string_view key, const Value& value);
    // One row into the table, inside whatever transaction is open; "" or SQLite's message.
    std::string Put(std::string_view key, const Value& value);

    std::string path_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* put_ = nullptr;
    std::map<std::string, Value, std::less<>> values_;
    std::function<void(const std::string&)> sink_;
};

}  // namespace apex
