/*
 * Tests the saved store, which keeps whole numbers and texts under string keys in an SQLite file.
 * Most tests write through one store object, let it close, and open the same path again, so the
 * second read can come only from disk. Others kill a child process in the middle of its work, make
 * file writes fail, or hand the store files it must refuse and leave unchanged. The helpers build
 * and damage such files, partly through SQLite directly. The last test covers the choice of the
 * default path from the environment.
 */
#include "platform/store/SavedStore.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <csignal>
#include <functional>
#include <random>
#include <thread>

#include "tests/store/StoreTestSupport.h"

namespace apex {
namespace {

namespace fs = std::filesystem;
using test::ReadBytes;
using test::TempDir;
using test::WriteBytes;

using Stored = std::variant<long long, std::string>;

// Checks the value and its type together. Reading with the getter of the other type must give the
// same default as a missing key, so a stored text "42" reads as the number 0 and is never
// converted.
void ExpectHolds(const SavedStore& store, const std::string& key, const Stored& want) {
    SCOPED_TRACE("key '" + key + "'");
    EXPECT_TRUE(store.HasKey(key));
    if (const long long* n = std::get_if<long long>(&want)) {
        EXPECT_EQ(store.GetInt(key), *n);
        EXPECT_EQ(store.GetString(key), "");
    } else {
        EXPECT_EQ(store.GetInt(key), 0);
        EXPECT_EQ(store.GetString(key), std::get<std::string>(want));
    }
}

TEST(SavedStore, MissingKeysReadAsDefaults) {
    TempDir dir;
    SavedStore store(dir.File("store.db"));
    EXPECT_FALSE(store.HasKey("best_lap"));
    EXPECT_EQ(store.GetInt("best_lap"), 0);
    EXPECT_EQ(store.GetString("best_lap"), "");
    EXPECT_TRUE(store.All().empty());
}

// Each case writes a sequence of values under one key; the last one must win, keep its type,
// and read back the same at once and after the store is reopened.
TEST(SavedStore, LastWriteWinsWithItsTypeNowAndAfterReopen) {
    struct Case {
        const char* name;
        std::vector<Stored> writes;
    };
    // The casts and LL endings choose the variant's number or text side. The text with a zero byte
    // is built with its length, 5, because a plain literal would end at that byte.
    const Case cases[] = {
        {"int", {5LL}},
        {"text that looks like a number stays text", {std::string("42")}},
        {"leading zeros are kept in text", {std::string("007")}},
        {"int replaced by text", {7LL, std::string("seven")}},
        {"text replaced by int", {std::string("seven"), 7LL}},
        {"int replaced by int", {1LL, 2LL, 3LL}},
        {"zero is still a stored value", {0LL}},
        {"empty text is still a stored value", {std::string()}},
        {"smallest int", {static_cast<long long>(INT_MIN)}},
        {"largest int", {static_cast<long long>(INT_MAX)}},
        {"text with zero byte and newline", {std::string("a\0b\nc", 5)}},
        {"utf-8 text", {std::string("Gr\xc3\xbcn \xe2\x9c\x93")}},
        {"long text", {std::string(100000, 'x')}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string path = dir.File("store.db");
        {
            SavedStore store(path);
            for (const Stored& w : c.writes) {
                if (const long long* n = std::get_if<long long>(&w)) {
                    // Loses nothing, since the numbers in the table all lie between INT_MIN and
                    // INT_MAX.
                    store.SetInt("k", static_cast<int>(*n));
                } else {
                    store.SetString("k", std::get<std::string>(w));
                }
            }
            ExpectHolds(store, "k", c.writes.back());
        }
        SavedStore reopened(path);
        ExpectHolds(reopened, "k", c.writes.back());
        // One entry, however many writes there were: a new value replaces the old one even when
        // the type changes.
        ASSERT_EQ(reopened.All().size(), 1u);
        EXPECT_EQ(reopened.All()[0].value, c.writes.back());
    }
}

TEST(SavedStore, KeysAreExactAndNeverPartOfTheSql) {
    // Some keys differ only in case, a trailing space or a byte after a zero byte; others carry
    // quotes and SQL. If keys were pasted into a statement or cut at the zero byte, some would
    // fail or fall together.
    const std::vector<std::string> keys = {
        "best",
        "Best",
        "best ",
        "",
        "it's",
        "'); DROP TABLE kv; --",
        "\"kv\"",
        "%",
        std::string("a\0b", 3),
        std::string("a\0c", 3),
        "\xd0\xba\xd0\xbb\xd1\x8e\xd1\x87",
    };
    TempDir dir;
    const std::string path = dir.File("store.db");
    {
        SavedStore store(path);
        // Counts from 1, because 0 is also what a missing key reads as.
        for (size_t i = 0; i < keys.size(); ++i) store.SetInt(keys[i], static_cast<int>(i) + 1);
        for (size_t i = 0; i < keys.size(); ++i)
            ExpectHolds(store, keys[i], Stored(static_cast<long long>(i) + 1));
        EXPECT_FALSE(store.HasKey("BEST"));
        // Would be found if the two keys with a zero byte had been cut short at it.
        EXPECT_FALSE(store.HasKey("a"));
    }
    SavedStore reopened(path);
    EXPECT_EQ(reopened.All().size(), keys.size());
    for (size_t i = 0; i < keys.size(); ++i)
        ExpectHolds(reopened, keys[i], Stored(static_cast<long long>(i) + 1));
}

TEST(SavedStore, AllIsSortedByKeyBytesAndKeepsTypes) {
    TempDir dir;
    const std::string path = dir.File("store.db");
    // Listed in the order All must give. Capitals come before small letters (0x42 before 0x61),
    // "a" before the longer "ab", and the accented letter last, as its first byte, 0xc3, counts as
    // unsigned.
    const std::vector<std::pair<std::string, Stored>> want = {
        {"", 1LL},   {"B", std::string("upper")},
        {"a", 2LL},  {"ab", std::string("")},
        {"b", -3LL}, {"\xc3\xa9", std::string("after ascii")},
    };
    {
        SavedStore store(path);
        // Writes in a mixed order, "ab" first, so the order of insertion can't pass for sorting.
        for (size_t i : {3, 5, 0, 4, 1, 2}) {
            const auto& [key, value] = want[i];
            if (const long long* n = std::get_if<long long>(&value)) {
                store.SetInt(key, static_cast<int>(*n));
            } else {
                store.SetString(key, std::get<std::string>(value));
            }
        }
        store.SetInt("a", 99);  // replacing must not add a second entry
        store.SetInt("a", 2);
    }
    SavedStore store(path);
    std::vector<std::pair<std::string, Stored>> got;
    for (const auto& e : store.All()) got.emplace_back(e.key, e.value);
    EXPECT_EQ(got, want);
}

TEST(SavedStore, CreatesMissingParentFolders) {
    TempDir dir;
    const std::string path = (dir.path() / "a" / "b" / "c" / "store.db").string();
    {
        SavedStore store(path);
        EXPECT_EQ(store.Path(), path);
        store.SetInt("k", 1);
    }
    EXPECT_TRUE(fs::is_regular_file(path));
    // Opens the path anew through a temporary store, after the block above has closed the first
    // one.
    EXPECT_EQ(SavedStore(path).GetInt("k"), 1);
}

TEST(SavedStore, InitialisesAnEmptyFile) {
    TempDir dir;
    const std::string path = dir.File("store.db");
    // A file with no bytes counts as a store yet to be made. Files with foreign or broken content
    // are refused, as a later test shows.
    WriteBytes(path, "");
    {
        SavedStore store(path);
        store.SetString("k", "v");
    }
    EXPECT_EQ(SavedStore(path).GetString("k"), "v");
}

// A new store is made under a name of its own and renamed into place, so a crash never leaves
// half a store; whatever an earlier crash left under that name is not reused, and nothing but
// the store stays in the folder.
TEST(SavedStore, ANewStoreIsPutInPlaceWholeAndLeavesNothingBeside) {
    TempDir dir;
    const std::string path = dir.File("store.db");
    // Ends in this process's own id, so the leftover sits where the store of this very run would
    // build its new file.
    WriteBytes(path + ".new-" + std::to_string(::getpid()), "left by a crash");
    {
        SavedStore store(path);
        store.SetInt("k", 1);
    }
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir.path()))
        names.push_back(e.path().filename().string());
    // The exact list also rules out SQLite's -wal and -shm files, which go when the last
    // connection closes.
    EXPECT_EQ(names, std::vector<std::string>{"store.db"});
    sqlite3* db = nullptr;
    // Asks SQLite itself rather than the store. WAL mode is recorded in the database file, so a
    // separate connection sees it.
    ASSERT_EQ(sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &st, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), "wal");
    // Must come before the close, which SQLite refuses while a statement is still open.
    sqlite3_finalize(st);
    sqlite3_close(db);
    EXPECT_EQ(SavedStore(path).GetInt("k"), 1);
}

TEST(SavedStore, ValueSurvivesKillRightAfterSet) {
    TempDir dir;
    const std::string path = dir.File("store.db");
    {
        SavedStore store(path);
        store.SetInt("laps", 1);
    }
    // The store above is closed by now. An SQLite connection must not be carried across a fork, so
    // the child opens its own.
    pid_t child = ::fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        // No exception may leave the child, or it would go on running the parent's tests. The
        // _exit after it also skips destructors, so the child can't delete the folder the parent
        // still needs.
        try {
            SavedStore store(path);
            store.SetInt("laps", 3);
            store.SetString("rider", "Kai");
            // SIGKILL can't be caught, so no destructor runs and the store has no chance to finish
            // anything on close.
            std::raise(SIGKILL);
        } catch (...) {
        }
        ::_exit(3);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // An exit with code 3 means that the child failed before the kill, and the checks below would
    // then prove nothing.
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "child status " << status;
    // Left behind only because the store never closed: the values must come from it.
    ASSERT_TRUE(fs::exists(path + "-wal"));

    SavedStore store(path);
    EXPECT_EQ(store.GetInt("laps"), 3);
    EXPECT_EQ(store.GetString("rider"), "Kai");
}

// Writes that belong together, killed at random moments: what was acknowledged is there and
// no pair is ever found half written.
TEST(SavedStore, WritesSetTogetherLandWholeThroughKills) {
    TempDir dir;
    const std::string path = dir.File("store.db");
    { SavedStore store(path); }
    // The same seed gives the same delays on each run, though the point where a kill lands still
    // depends on the machine.
    std::mt19937 rng(15);
    for (int round = 0; round < 12; ++round) {
        // Carries the acknowledgements from child to parent. What has been written to the pipe
        // stays readable after the child is dead.
        int acks[2];
        ASSERT_EQ(::pipe(acks), 0);
        pid_t child = ::fork();
        ASSERT_NE(child, -1);
        if (child == 0) {
            ::close(acks[0]);
            try {
                SavedStore store(path);
                // Goes on from the number the last round left, so XP grows over all twelve rounds
                // and is never written twice.
                for (int i = store.GetInt("XP") + 1;; ++i) {
                    store.SetTogether(
                        {{"XP", i}, {"Credits", i * 2}, {"Rider", std::to_string(i)}});
                    // Comes after SetTogether has returned, so a number in the pipe stands for a
                    // finished write.
                    if (::write(acks[1], &i, sizeof i) != sizeof i) break;
                }
            } catch (...) {
            }
            ::_exit(3);
        }
        ::close(acks[1]);
        // Waits between 2000 and 21999 microseconds, so kills can fall in the opening of the store
        // as well as in the writes.
        std::this_thread::sleep_for(std::chrono::microseconds(2000 + rng() % 20000));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        // Reads up to the last acknowledgement. The loop ends because the parent closed its own
        // writing end and the child is gone; with either still open, read would wait forever.
        int acked = 0, i = 0;
        while (::read(acks[0], &i, sizeof i) == sizeof i) acked = i;
        ::close(acks[0]);

        SavedStore store(path);
        const int xp = store.GetInt("XP");
        SCOPED_TRACE(testing::Message() << "round " << round << ", acknowledged " << acked);
        // More than acknowledged is fine, less is a loss. If the child is killed after storing 57
        // but before telling so, the pipe ends at 56 and the store holds 57.
        EXPECT_GE(xp, acked);
        EXPECT_EQ(store.GetInt("Credits"), xp * 2);
        // XP is 0 when no round has stored anything yet, and then Rider must be missing too.
        EXPECT_EQ(store.GetString("Rider"), xp ? std::to_string(xp) : "");
    }
}

TEST(SavedStore, WritesSetTogetherThatTheDiskRefusesLeaveNoneOnDisk) {
    TempDir dir;
    // Without a way to make writes fail, the test would prove nothing, so it is skipped rather
    // than passed.
    if (!test::NoFileWrites::Works(dir.File("probe"))) {
        GTEST_SKIP() << "cannot make file writes fail here";
    }
    const std::string path = dir.File("store.db");
    // Declared outside the block, as the error sink writes to it for as long as the store lives.
    std::vector<std::string> reports;
    {
        SavedStore store(path);
        // Gives the disk an older pair to fall back on, so the end of the test can tell old values
        // from none.
        store.SetTogether({{"XP", 1}, {"Credits", 2}});
        store.SetErrorSink([&](const std::string& m) { reports.push_back(m); });
        {
            test::NoFileWrites full;
            // The failure comes back as false as well as through the sink; it is not thrown.
            EXPECT_FALSE(store.SetTogether({{"XP", 10}, {"Credits", 20}}));
        }
        // One report for the whole group, with its keys in the order they were given.
        ASSERT_EQ(reports.size(), 1u);
        EXPECT_NE(reports[0].find("'XP', 'Credits'"), std::string::npos) << reports[0];
        EXPECT_EQ(store.GetInt("Credits"), 20) << "this run still sees what it wrote";
    }
    SavedStore reopened(path);
    // Both old values must be back. 10 beside 2, or 1 beside 20, would mean that half of the group
    // had landed.
    EXPECT_EQ(reopened.GetInt("XP"), 1);
    EXPECT_EQ(reopened.GetInt("Credits"), 2);
}

TEST(SavedStore, TextsThatAreNotUtf8AreKeptByteForByte) {
    TempDir dir;
    const std::string path = dir.File("store.db");
    // Six bytes that can't be UTF-8: 0xff and 0xfe never occur in it, and 0xc3 at the end lacks
    // its second byte. The literal is split because A and B are hex digits and would otherwise be
    // read as part of the escape before them.
    const std::string odd = std::string(
        "\xff\xfe"
        "AB\0\xc3",
        6);
    { SavedStore(path).SetString("ProfileName", odd); }
    SavedStore store(path);
    EXPECT_EQ(store.GetString("ProfileName"), odd);
}

// Each entry holds 1000 bytes of one letter, so 20 entries need several pages while one makes a
// small file. The store closes on return, which leaves the content in the main file for the caller
// to damage.
void MakeStore(const std::string& path, int entries) {
    SavedStore store(path);
    for (int i = 0; i < entries; ++i) {
        store.SetString("entry" + std::to_string(i), std::string(1000, static_cast<char>('a' + i)));
    }
}

// Works on the file behind the store's back, and creates it if it isn't there. A failed open ends
// only this helper, not the test that called it.
void RunSql(const std::string& path, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &error), SQLITE_OK) << error;
    sqlite3_free(error);
    sqlite3_close(db);
}

// The same length and seed give the same bytes on each run, so a failure can be repeated.
std::string Garbage(size_t n, unsigned seed) {
    std::mt19937 rng(seed);
    std::string bytes(n, '\0');
    for (char& b : bytes) b = static_cast<char>(rng());
    return bytes;
}

// Each case makes a file, tries to open it twice, and then compares the file and its folder with
// what was there before.
TEST(SavedStore, RefusesFilesThatAreNotSoundStoresAndLeavesThemAlone) {
    struct Case {
        const char* name;
        std::function<void(const std::string&)> make;
        const char* says;
    };
    // The last text of a case must occur in the message, which tells the kinds of refusal apart. A
    // cut at 60 bytes falls inside SQLite's 100-byte header but leaves its opening mark, so that
    // file is damaged rather than no database. A table named kv doesn't make a store: without the
    // application id the file belongs to another program, and the id without the table counts as
    // damage.
    const Case cases[] = {
        {"random bytes", [](const std::string& p) { WriteBytes(p, Garbage(8192, 1)); },
         "not a SQLite database"},
        {"a text file", [](const std::string& p) { WriteBytes(p, "rider=Kai\nlaps=3\n"); },
         "not a SQLite database"},
        {"cut inside the header",
         [](const std::string& p) {
             MakeStore(p, 1);
             fs::resize_file(p, 60);
         },
         "damaged"},
        {"cut to half",
         [](const std::string& p) {
             MakeStore(p, 20);
             fs::resize_file(p, fs::file_size(p) / 2);
         },
         "damaged"},
        {"pages after the first overwritten",
         [](const std::string& p) {
             MakeStore(p, 20);
             std::string bytes = ReadBytes(p);
             // Leaves the first 4096 bytes, and with them the header, as they were and keeps the
             // length the same. Looking at the header alone would not find this damage.
             bytes.replace(4096, std::string::npos, Garbage(bytes.size() - 4096, 2));
             WriteBytes(p, bytes);
         },
         "damaged"},
        {"another program's database",
         [](const std::string& p) { RunSql(p, "CREATE TABLE scores (name TEXT, points INT);"); },
         "another program"},
        {"another program's database with a table like ours",
         [](const std::string& p) { RunSql(p, "CREATE TABLE kv (key TEXT PRIMARY KEY, value);"); },
         "another program"},
        {"our mark without our table",
         [](const std::string& p) {
             RunSql(p, "PRAGMA application_id = 1095779672; CREATE TABLE scores (x);");
         },
         "damaged"},
        {"written by a newer game",
         [](const std::string& p) {
             MakeStore(p, 1);
             RunSql(p, "PRAGMA user_version = 2;");
         },
         "newer"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string path = dir.File("store.db");
        c.make(path);
        const std::string before = ReadBytes(path);
        // An empty file would be set up as a new store, so a case that failed to make its content
        // must stop here.
        ASSERT_FALSE(before.empty());

        // The second try shows that the first refusal left nothing that would let the file through
        // or change the answer.
        for (int attempt = 0; attempt < 2; ++attempt) {
            try {
                SavedStore store(path);
                ADD_FAILURE() << "opened";
            } catch (const StoreError& e) {
                const std::string message = e.what();
                EXPECT_NE(message.find(path), std::string::npos) << message;
                EXPECT_NE(message.find(c.says), std::string::npos) << message;
                EXPECT_EQ(message.find('\n'), std::string::npos) << message;
            }
        }
        // Compares inside EXPECT_TRUE so that a failure doesn't print thousands of raw bytes.
        EXPECT_TRUE(ReadBytes(path) == before) << "file was changed";
        std::vector<std::string> left;
        for (const auto& e : fs::directory_iterator(dir.path())) {
            left.push_back(e.path().filename().string());
        }
        EXPECT_EQ(left, std::vector<std::string>{"store.db"}) << "files added beside it";
    }
}

TEST(SavedStore, RefusesAPathThatIsAFolder) {
    TempDir dir;
    // A path that exists but can't be a database must give the same kind of error as a bad file.
    EXPECT_THROW(SavedStore(dir.path().string()), StoreError);
}

TEST(SavedStore, FailedWriteIsReportedAndStillReadInThisRun) {
    TempDir dir;
    if (!test::NoFileWrites::Works(dir.File("probe"))) {
        GTEST_SKIP() << "cannot make file writes fail here";
    }
    const std::string path = dir.File("store.db");
    std::vector<std::string> reports;
    {
        SavedStore store(path);
        store.SetInt("laps", 1);
        // Set after the first good write, so the reports hold just what goes wrong from here on.
        store.SetErrorSink([&](const std::string& m) { reports.push_back(m); });
        {
            test::NoFileWrites full;
            // SetInt and SetString let the run go on when the disk refuses; the failure shows only
            // in the sink.
            store.SetInt("laps", 2);
            store.SetString("rider", "Kai");
        }
        // Two separate writes give two reports, unlike SetTogether, which gives one for its group.
        ASSERT_EQ(reports.size(), 2u);
        EXPECT_NE(reports[0].find("'laps'"), std::string::npos) << reports[0];
        EXPECT_NE(reports[0].find(path), std::string::npos) << reports[0];
        EXPECT_NE(reports[1].find("'rider'"), std::string::npos) << reports[1];
        // SQLite's own words for what went wrong follow the path.
        EXPECT_GT(reports[0].size(), reports[0].find(path) + path.size() + 2) << reports[0];

        // The disk still has 1 here, so the store must answer from what was set in this run.
        EXPECT_EQ(store.GetInt("laps"), 2);
        EXPECT_EQ(store.GetString("rider"), "Kai");

        // Once the disk takes writes again, so does the store.
        store.SetInt("best", 42);
        EXPECT_EQ(reports.size(), 2u);
    }
    SavedStore reopened(path);
    // Neither closing the store nor the later good write brings the refused values to disk: laps
    // is still 1, rider is missing, and only best has arrived.
    EXPECT_EQ(reopened.GetInt("laps"), 1);
    EXPECT_FALSE(reopened.HasKey("rider"));
    EXPECT_EQ(reopened.GetInt("best"), 42);
}

TEST(SavedStore, DefaultPathFollowsXdgThenHome) {
    struct Case {
        // An optional without a value stands for a variable that isn't set at all.
        std::optional<std::string> xdg, home;
        std::optional<std::string> want;  // nullopt: no place to put it
    };
    // XDG_DATA_HOME wins when it holds an absolute path, and then HOME isn't needed. A relative
    // one is passed over, so "relative/dir" with HOME at /home/kai gives the path under
    // .local/share. With neither to go by there is no default, and the call must throw.
    const Case cases[] = {
        {"/data", "/home/kai", "/data/apexride/store.db"},
        {std::nullopt, "/home/kai", "/home/kai/.local/share/apexride/store.db"},
        {"", "/home/kai", "/home/kai/.local/share/apexride/store.db"},
        {"relative/dir", "/home/kai", "/home/kai/.local/share/apexride/store.db"},
        {"/data", std::nullopt, "/data/apexride/store.db"},
        {std::nullopt, std::nullopt, std::nullopt},
        {std::nullopt, "", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("XDG_DATA_HOME=" + c.xdg.value_or("(unset)") +
                     " HOME=" + c.home.value_or("(unset)"));
        // Both variables are set for each case, so the machine's own environment has no say in the
        // result.
        test::ScopedEnv xdg("XDG_DATA_HOME", c.xdg);
        test::ScopedEnv home("HOME", c.home);
        if (c.want) {
            EXPECT_EQ(SavedStore::DefaultPath(), *c.want);
        } else {
            EXPECT_THROW(SavedStore::DefaultPath(), StoreError);
        }
    }
}

}  // namespace
}  // namespace apex
