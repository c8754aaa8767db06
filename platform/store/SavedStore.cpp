#include "platform/store/SavedStore.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <sstream>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace apex {
namespace {

namespace fs = std::filesystem;

// "APEX" in the header's application_id field: how we tell our files from other SQLite files
// without asking SQLite to touch them.
constexpr unsigned kApplicationId = 0x41504558;
// Bumped when the table layout changes; a newer file is refused rather than misread.
constexpr int kFormatVersion = 1;

std::string CreateSchemaSql() {
    return "BEGIN IMMEDIATE;"
           "PRAGMA application_id = " +
           std::to_string(kApplicationId) +
           ";"
           "PRAGMA user_version = " +
           std::to_string(kFormatVersion) +
           ";"
           "CREATE TABLE IF NOT EXISTS kv ("
           "  key TEXT PRIMARY KEY NOT NULL,"
           // No declared type: any affinity would turn the text "007" into the integer 7.
           "  value NOT NULL CHECK (typeof(value) IN ('integer', 'text'))"
           ") WITHOUT ROWID;"
           "COMMIT;";
}

constexpr char kLeftAlone[] = "; the file is left as it is";

std::string Quoted(const std::string& path) {
    return "'" + path + "'";
}

[[noreturn]] void Refuse(const std::string& path, const std::string& why) {
    throw StoreError("saved store " + Quoted(path) + ": " + why);
}

enum class Header { kOurs, kNotSqlite, kCutShort, kForeign, kUnreadable };

// Reads the first 100 bytes ourselves so foreign or garbage files never reach SQLite, which
// could otherwise roll back their journals or leave WAL side files next to them.
Header ReadHeader(const std::string& path, unsigned* appId, std::string* detail) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        *detail = std::strerror(errno);
        return Header::kUnreadable;
    }
    unsigned char h[100] = {};
    size_t n = std::fread(h, 1, sizeof h, f);
    bool failed = std::ferror(f);
    std::fclose(f);
    if (failed) {
        *detail = "read error";
        return Header::kUnreadable;
    }
    static const char kMagic[] = "SQLite format 3";  // including its terminating zero
    size_t magicLen = std::min(n, sizeof kMagic);
    if (std::memcmp(h, kMagic, magicLen) != 0) return Header::kNotSqlite;
    if (n < sizeof h) return Header::kCutShort;
    *appId = (unsigned{h[68]} << 24) | (unsigned{h[69]} << 16) | (unsigned{h[70]} << 8) | h[71];
    return *appId == kApplicationId ? Header::kOurs : Header::kForeign;
}

// quick_check reports over several lines, starting with a "*** in database main ***" banner.
std::string OneLine(const std::string& report) {
    std::string line, joined;
    std::istringstream in(report);
    while (std::getline(in, line)) {
        if (line.empty() || line.starts_with("***")) continue;
        if (!joined.empty()) joined += "; ";
        joined += line;
    }
    return joined.empty() ? "failed its integrity check" : joined;
}

bool IsDamage(int rc) {
    int primary = rc & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

// A prepared statement that finalizes itself.
class Statement {
  public:
    Statement(sqlite3* db, const char* sql) : db_(db) {
        rc_ = sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr);
    }
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // True while there is a row; check Failed() after the loop.
    bool Step() {
        if (rc_ != SQLITE_OK && rc_ != SQLITE_ROW) return false;
        rc_ = sqlite3_step(stmt_);
        return rc_ == SQLITE_ROW;
    }
    bool Failed() const { return rc_ != SQLITE_OK && rc_ != SQLITE_ROW && rc_ != SQLITE_DONE; }
    int Code() const { return rc_; }
    std::string Error() const { return sqlite3_errmsg(db_); }

    sqlite3_stmt* get() const { return stmt_; }
    long long Int(int col) const { return sqlite3_column_int64(stmt_, col); }
    std::string Text(int col) const {
        auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, col));
        return p ? std::string(p, sqlite3_column_bytes(stmt_, col)) : std::string();
    }

  private:
    sqlite3* db_;
    sqlite3_stmt* stmt_ = nullptr;
    int rc_;
};

[[noreturn]] void Fail(const std::string& path, int rc, const std::string& message) {
    if (IsDamage(rc)) Refuse(path, "damaged (" + message + ")" + kLeftAlone);
    // Even reading a WAL-mode file needs its -shm beside it writable.
    if ((rc & 0xff) == SQLITE_READONLY) {
        Refuse(path, "no write access to it or to its folder (" + message + ")");
    }
    Refuse(path, message);
}

[[noreturn]] void Fail(const std::string& path, const Statement& s) {
    Fail(path, s.Code(), s.Error());
}

void Exec(sqlite3* db, const std::string& path, const std::string& sql) {
    char* msg = nullptr;
    int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &msg);
    std::string text = msg ? msg : sqlite3_errstr(rc);
    sqlite3_free(msg);
    if (rc != SQLITE_OK) Fail(path, rc, text);
}

// Flushes a file or folder to the disk; false when it cannot be opened or synced.
bool SyncPath(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

// A new store is made whole under a name of its own beside `path` (no journal, no syncs: the
// file is nobody's yet), synced once, and put in place by a rename: a crash leaves no store or
// the whole one. SQLite itself needs eight syncs for the schema and the switch to WAL.
void MakeFresh(const std::string& path) {
    const std::string made = path + ".new-" + std::to_string(::getpid());
    std::error_code ec;
    fs::remove(made, ec);
    auto fail = [&](const std::string& why) {
        fs::remove(made, ec);
        fs::remove(made + "-wal", ec);
        fs::remove(made + "-shm", ec);
        Refuse(path, why);
    };
    sqlite3* db = nullptr;
    const std::string absolute = fs::absolute(made, ec).string();
    if (int rc = sqlite3_open_v2(ec ? made.c_str() : absolute.c_str(), &db,
                                 SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        rc != SQLITE_OK) {
        const std::string why = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
        sqlite3_close(db);
        fail(why);
    }
    try {
        Exec(db, path, "PRAGMA synchronous = OFF");
        Exec(db, path, "PRAGMA journal_mode = OFF");
        Exec(db, path, CreateSchemaSql());
        Exec(db, path, "PRAGMA journal_mode = WAL");
    } catch (const StoreError& e) {
        sqlite3_close(db);
        fail(e.what());
    }
    // Closing the last connection folds the WAL into the file and removes it.
    if (sqlite3_close(db) != SQLITE_OK) fail("cannot finish the new file");
    if (!SyncPath(made)) fail(std::string("cannot sync the new file: ") + std::strerror(errno));
    fs::rename(made, path, ec);
    if (ec) fail("cannot put the new file in place: " + ec.message());
    // The rename is on the disk once its folder is (where a folder cannot be opened, as in a
    // browser's file system, there is nothing more to do).
    const fs::path folder = fs::absolute(path, ec).parent_path();
    if (!ec) SyncPath(folder.string());
}

// Checks a file that carries our mark and loads it. False when it holds no pages at all.
bool LoadExisting(
    sqlite3* db, const std::string& path,
    std::map<std::string, std::variant<long long, std::string>, std::less<>>& values) {
    Statement pages(db, "PRAGMA page_count");
    if (!pages.Step()) Fail(path, pages);
    if (pages.Int(0) == 0) {
        // Emptied by rolling back a first start that was killed midway: start over. A file
        // that merely stops after its header is damage, not a new store.
        std::error_code ec;
        if (fs::file_size(path, ec) == 0) return false;
        Refuse(path, std::string("damaged (cut short)") + kLeftAlone);
    }

    // One problem is enough to refuse, and keeps the message short.
    Statement check(db, "PRAGMA quick_check(1)");
    if (!check.Step()) Fail(path, check);
    if (std::string verdict = check.Text(0); verdict != "ok") {
        Refuse(path, "damaged (" + OneLine(verdict) + ")" + kLeftAlone);
    }

    Statement version(db, "PRAGMA user_version");
    if (!version.Step()) Fail(path, version);
    if (long long v = version.Int(0); v > kFormatVersion) {
        Refuse(path, "written by a newer version of the game (format " + std::to_string(v) + ")" +
                         kLeftAlone);
    }

    Statement columns(db, "SELECT name FROM pragma_table_info('kv') ORDER BY cid");
    std::vector<std::string> names;
    while (columns.Step()) names.push_back(columns.Text(0));
    if (columns.Failed()) Fail(path, columns);
    if (names != std::vector<std::string>{"key", "value"}) {
        Refuse(path, std::string("damaged (the table of saved values is missing)") + kLeftAlone);
    }

    Statement rows(db, "SELECT key, value FROM kv");
    while (rows.Step()) {
        std::variant<long long, std::string> v;
        if (sqlite3_column_type(rows.get(), 1) == SQLITE_INTEGER) {
            v = rows.Int(1);
        } else {
            v = rows.Text(1);
        }
        values.emplace(rows.Text(0), std::move(v));
    }
    if (rows.Failed()) Fail(path, rows);
    return true;
}

// In a browser the file lives in memory: the page copies it to lasting storage (IndexedDB)
// after every commit, so nothing acknowledged is lost on a reload.
void Committed() {
#ifdef __EMSCRIPTEN__
    EM_ASM({
        if (Module.apexStoreCommitted) Module.apexStoreCommitted();
    });
#endif
}

void DefaultSink(const std::string& message) {
    std::cerr << "apexride: " << message << '\n';
}

}  // namespace

std::string SavedStore::DefaultPath() {
    // XDG says to ignore an empty or relative XDG_DATA_HOME.
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && xdg[0] == '/') return (fs::path(xdg) / "apexride" / "store.db").string();
    const char* home = std::getenv("HOME");
    if (home && home[0] != '\0') {
        return (fs::path(home) / ".local" / "share" / "apexride" / "store.db").string();
    }
    throw StoreError("no place for the saved store: neither XDG_DATA_HOME nor HOME is set");
}

SavedStore::SavedStore(std::string path) : path_(std::move(path)), sink_(DefaultSink) {
    try {
        Open();
    } catch (...) {
        Close();
        throw;
    }
}

SavedStore::~SavedStore() {
    Close();
}

void SavedStore::Close() noexcept {
    sqlite3_finalize(put_);
    put_ = nullptr;
    sqlite3_close(db_);
    db_ = nullptr;
}

void SavedStore::Open() {
    if (path_.empty()) throw StoreError("saved store: the path is empty");

    std::error_code ec;
    fs::file_status status = fs::status(path_, ec);
    bool exists = fs::exists(status);
    if (exists && !fs::is_regular_file(status)) Refuse(path_, "not a regular file");
    if (!exists) {
        fs::path parent = fs::path(path_).parent_path();
        if (!parent.empty() && !fs::is_directory(parent)) {
            fs::create_directories(parent, ec);
            if (ec) Refuse(path_, "cannot create folder " + Quoted(parent) + ": " + ec.message());
        }
    }
    // A missing or empty file is made whole first, so what is opened below always exists.
    if (!exists || fs::file_size(path_, ec) == 0) MakeFresh(path_);

    unsigned appId = 0;
    std::string detail;
    switch (ReadHeader(path_, &appId, &detail)) {
        case Header::kOurs:
            break;
        case Header::kUnreadable:
            Refuse(path_, "cannot read it: " + detail);
        case Header::kNotSqlite:
            Refuse(path_,
                   std::string("not a SQLite database (damaged or some other file)") + kLeftAlone);
        case Header::kCutShort:
            Refuse(path_, std::string("damaged (cut short)") + kLeftAlone);
        case Header::kForeign: {
            char id[16];
            std::snprintf(id, sizeof id, "0x%08x", appId);
            Refuse(path_, std::string("a SQLite database of another program (application id ") +
                              id + ")" + kLeftAlone);
        }
    }

    // Absolute, so a name starting with "file:" is never taken for a URI.
    std::string absolute = fs::absolute(path_, ec).string();
    if (ec) absolute = path_;
    int rc = sqlite3_open_v2(absolute.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr);
    if (rc != SQLITE_OK) {
        Refuse(path_, db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc));
    }
    sqlite3_extended_result_codes(db_, 1);
    // Another process (the store command during a session) may hold the write lock briefly.
    sqlite3_busy_timeout(db_, 2000);

    // A file with our mark but no pages yet gets its tables.
    bool fresh = false;
    const std::string wal = path_ + "-wal", shm = path_ + "-shm";
    bool hadWal = fs::exists(wal, ec), hadShm = fs::exists(shm, ec);
    try {
        // Until the file has passed every check, neither our statements nor a checkpoint
        // on close may write to it.
        sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        Exec(db_, path_, "PRAGMA query_only = 1");
        fresh = !LoadExisting(db_, path_, values_);
        Exec(db_, path_, "PRAGMA query_only = 0");
        sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    } catch (...) {
        // Reading a WAL-mode file makes SQLite add these beside it; a refused file keeps
        // exactly what it had.
        Close();
        if (!hadWal && fs::file_size(wal, ec) == 0) fs::remove(wal, ec);
        if (!hadShm) fs::remove(shm, ec);
        throw;
    }

    // FULL: a commit is on the disk, not just in the page cache, before Set returns.
    Exec(db_, path_, "PRAGMA synchronous = FULL");
    if (fresh) Exec(db_, path_, CreateSchemaSql());
    // WAL keeps a Set to one appended frame and one fsync. Where WAL cannot be had (say, a
    // read-only file) SQLite keeps its rollback journal, just as durable, only slower; writes
    // that then fail go to the sink like any other.
    sqlite3_exec(db_, "PRAGMA journal_mode = WAL", nullptr, nullptr, nullptr);

    rc = sqlite3_prepare_v2(db_, "INSERT OR REPLACE INTO kv (key, value) VALUES (?1, ?2)", -1,
                            &put_, nullptr);
    if (rc != SQLITE_OK) Refuse(path_, sqlite3_errmsg(db_));
}

bool SavedStore::HasKey(std::string_view key) const {
    return values_.find(key) != values_.end();
}

int SavedStore::GetInt(std::string_view key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return 0;
    const long long* v = std::get_if<long long>(&it->second);
    if (!v) return 0;
    // Only someone editing the file by hand can put a wider integer there.
    return static_cast<int>(std::clamp<long long>(*v, INT_MIN, INT_MAX));
}

std::string SavedStore::GetString(std::string_view key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return {};
    const std::string* v = std::get_if<std::string>(&it->second);
    return v ? *v : std::string();
}

void SavedStore::SetInt(std::string_view key, int value) {
    Write(key, Value(value));
}

void SavedStore::SetString(std::string_view key, std::string_view value) {
    Write(key, Value(std::string(value)));
}

void SavedStore::Remember(std::string_view key, const Value& value) {
    // Memory first: even if the disk refuses, the rest of this run sees the new value.
    auto it = values_.find(key);
    if (it != values_.end()) {
        it->second = value;
    } else {
        values_.emplace(std::string(key), value);
    }
}

std::string SavedStore::Put(std::string_view key, const Value& value) {
    // A null pointer would bind NULL, not the empty key.
    const char* k = key.empty() ? "" : key.data();
    int rc = sqlite3_bind_text(put_, 1, k, static_cast<int>(key.size()), SQLITE_STATIC);
    if (rc == SQLITE_OK) {
        if (const long long* n = std::get_if<long long>(&value)) {
            rc = sqlite3_bind_int64(put_, 2, *n);
        } else {
            const std::string& s = std::get<std::string>(value);
            rc = sqlite3_bind_text(put_, 2, s.data(), static_cast<int>(s.size()), SQLITE_STATIC);
        }
    }
    if (rc == SQLITE_OK) rc = sqlite3_step(put_);
    std::string error = rc == SQLITE_DONE ? std::string() : sqlite3_errmsg(db_);
    if (rc != SQLITE_DONE && error.empty()) error = sqlite3_errstr(rc);
    sqlite3_reset(put_);
    sqlite3_clear_bindings(put_);
    return error;
}

void SavedStore::Write(std::string_view key, const Value& value) {
    Remember(key, value);
    if (std::string error = Put(key, value); !error.empty())
        sink_("could not save '" + std::string(key) + "' to " + Quoted(path_) + ": " + error);
    else
        Committed();
}

bool SavedStore::SetTogether(std::initializer_list<Change> changes) {
    for (const Change& c : changes) Remember(c.key, c.value);
    std::string keys;
    for (const Change& c : changes) keys += (keys.empty() ? "'" : ", '") + std::string(c.key) + "'";
    std::string error;
    char* msg = nullptr;
    if (sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, &msg) != SQLITE_OK) {
        error = msg ? msg : sqlite3_errmsg(db_);
        sqlite3_free(msg);
    } else {
        for (const Change& c : changes)
            if (error = Put(c.key, c.value); !error.empty()) break;
        // COMMIT is where the one fsync happens.
        if (error.empty() && sqlite3_exec(db_, "COMMIT", nullptr, nullptr, &msg) != SQLITE_OK) {
            error = msg ? msg : sqlite3_errmsg(db_);
            sqlite3_free(msg);
        }
        if (!error.empty()) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    if (error.empty()) {
        Committed();
        return true;
    }
    sink_("could not save " + keys + " to " + Quoted(path_) + ": " + error +
          "; none of them saved");
    return false;
}

namespace {
// Table names go into SQL text (they cannot be bound), so only plain words are taken.
bool PlainTableName(std::string_view t) {
    if (t.empty() || t.size() > 40) return false;
    for (char c : t)
        if (!(c >= 'a' && c <= 'z') && c != '_') return false;
    return true;
}
std::string RecordTable(std::string_view t) {
    return "records_" + std::string(t);
}
}  // namespace

bool SavedStore::AddRecord(std::string_view table, std::string_view name, long long value,
                           bool once) {
    if (!PlainTableName(table)) {
        sink_("refused a record table named '" + std::string(table) + "'");
        return false;
    }
    const std::string t = RecordTable(table);
    const std::string create = "CREATE TABLE IF NOT EXISTS " + t +
                               " (seq INTEGER PRIMARY KEY, name TEXT NOT NULL, value INTEGER NOT "
                               "NULL, at TEXT NOT NULL DEFAULT (strftime('%Y-%m-%dT%H:%M:%SZ', "
                               "'now')))";
    const std::string insert =
        "INSERT INTO " + t + " (name, value) SELECT ?1, ?2" +
        (once ? " WHERE NOT EXISTS (SELECT 1 FROM " + t + " WHERE name = ?1)" : std::string());
    char* err = nullptr;
    if (sqlite3_exec(db_, create.c_str(), nullptr, nullptr, &err) != SQLITE_OK) {
        sink_("could not keep a record in " + Quoted(path_) + ": " + (err ? err : "?"));
        sqlite3_free(err);
        return false;
    }
    Statement put(db_, insert.c_str());
    const char* n = name.empty() ? "" : name.data();
    if (!put.Failed()) {
        sqlite3_bind_text(put.get(), 1, n, int(name.size()), SQLITE_STATIC);
        sqlite3_bind_int64(put.get(), 2, value);
        put.Step();
    }
    if (put.Failed()) {
        sink_("could not keep a record in " + Quoted(path_) + ": " + put.Error());
        return false;
    }
    Committed();
    return true;
}

std::vector<SavedStore::Record> SavedStore::Records(std::string_view table, int limit,
                                                    bool byValue) const {
    std::vector<Record> out;
    if (!PlainTableName(table)) return out;
    const std::string sql = "SELECT name, value, at FROM " + RecordTable(table) + " ORDER BY " +
                            (byValue ? "value, seq" : "seq") + " LIMIT ?1";
    Statement rows(db_, sql.c_str());
    if (rows.Failed()) return out;  // no such table yet: nothing kept
    sqlite3_bind_int(rows.get(), 1, limit);
    while (rows.Step()) out.push_back({rows.Text(0), rows.Int(1), rows.Text(2)});
    return out;
}

std::vector<SavedStore::Entry> SavedStore::All() const {
    std::vector<Entry> all;
    all.reserve(values_.size());
    for (const auto& [key, value] : values_) all.push_back({key, value});
    return all;
}

const std::string& SavedStore::Path() const {
    return path_;
}

void SavedStore::SetErrorSink(std::function<void(const std::string&)> sink) {
    sink_ = sink ? std::move(sink) : DefaultSink;
}

}  // namespace apex
