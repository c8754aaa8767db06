/*
 * Runs the store command in-process with argument lists and checks its exit code, standard output
 * and error text. Commands share nothing here but the database file in a temporary folder, so a
 * test sets a value with one call and reads it back with another, or opens the file through
 * SavedStore to see which type was kept. The expected codes are 0 for success, 1 when a
 * well-formed command fails on the store or the key, and 2 when the arguments themselves are
 * refused.
 */
#include "platform/store/StoreCli.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <sstream>

#include "platform/store/SavedStore.h"
#include "tests/store/StoreTestSupport.h"

namespace apex {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

struct Result {
    int code;
    std::string out, err;
};

// Each call gets its own streams, so a Result holds the output of that one command and nothing
// left over from an earlier one.
Result Store(const std::vector<std::string>& args) {
    std::ostringstream out, err;
    int code = RunStoreCommand(args, out, err);
    return {code, out.str(), err.str()};
}

// Runs with "--store PATH" in front, the way a tester usually types it.
Result Store(const std::string& path, std::vector<std::string> args) {
    args.insert(args.begin(), {"--store", path});
    return Store(args);
}

TEST(StoreCli, SetChoosesIntegerOnlyForWholeNumbersThatFitInt) {
    struct Case {
        std::vector<std::string> args;  // after "--store PATH set k"
        std::optional<int> integer;     // nullopt: stored as text, exactly as given
        const char* getPrints;
    };
    // The two ends of int are here as accepted values. The lowest is written -2147483647 - 1
    // because the literal 2147483648 does not fit an int. "-0" and "007" come back as 0 and 7,
    // which shows that the number was kept and not its spelling.
    const Case cases[] = {
        {{"5"}, 5, "5\n"},
        {{"-12"}, -12, "-12\n"},
        {{"0"}, 0, "0\n"},
        {{"-0"}, 0, "0\n"},
        {{"007"}, 7, "7\n"},
        {{"2147483647"}, 2147483647, "2147483647\n"},
        {{"-2147483648"}, -2147483647 - 1, "-2147483648\n"},
        {{"+5"}, std::nullopt, "+5\n"},
        {{"-"}, std::nullopt, "-\n"},
        {{"--5"}, std::nullopt, "--5\n"},
        {{""}, std::nullopt, "\n"},
        {{"1.5"}, std::nullopt, "1.5\n"},
        {{" 5"}, std::nullopt, " 5\n"},
        {{"5 "}, std::nullopt, "5 \n"},
        {{"12a"}, std::nullopt, "12a\n"},
        {{"0x10"}, std::nullopt, "0x10\n"},
        {{"Kai Rossi"}, std::nullopt, "Kai Rossi\n"},
        {{"5", "--text"}, std::nullopt, "5\n"},
        {{"--text", "-12"}, std::nullopt, "-12\n"},
        {{"2147483648", "--text"}, std::nullopt, "2147483648\n"},
    };
    for (const Case& c : cases) {
        std::string shown;
        for (const auto& a : c.args) shown += " [" + a + "]";
        SCOPED_TRACE("set k" + shown);
        // A fresh store for each case, so the type that k had in the previous case cannot
        // influence this one.
        TempDir dir;
        const std::string path = dir.File("store.db");
        std::vector<std::string> args = {"set", "k"};
        // "--" keeps a value such as "--5" from being read as an option.
        if (c.args[0].starts_with("--") && c.args[0] != "--text") args.insert(args.begin(), "--");
        // For "--5" the whole line becomes: --store PATH -- set k --5. The marker stands before
        // the command, and Store() then puts its option ahead of the marker, where it is still
        // read as an option.
        args.insert(args.end(), c.args.begin(), c.args.end());

        Result set = Store(path, args);
        ASSERT_EQ(set.code, 0) << set.err;
        EXPECT_EQ(set.err, "");
        {
            // The inner block closes this store before the get command below opens the same file.
            SavedStore store(path);
            if (c.integer) {
                EXPECT_EQ(store.GetInt("k"), *c.integer);
                EXPECT_EQ(store.GetString("k"), "");
            } else {
                // The flag may come before or after the value: {"--text", "-12"} must store "-12".
                std::string given = c.args[0] == "--text" ? c.args[1] : c.args[0];
                EXPECT_EQ(store.GetString("k"), given);
                // Reading with the other type's getter gives that getter's default, not a
                // conversion: "5" stored as text reads as 0 here.
                EXPECT_EQ(store.GetInt("k"), 0);
                // An empty value reads back as "" and 0, which alone would not show that anything
                // was stored.
                EXPECT_TRUE(store.HasKey("k"));
            }
        }
        Result get = Store(path, {"get", "k"});
        EXPECT_EQ(get.code, 0) << get.err;
        EXPECT_EQ(get.out, c.getPrints);
    }
}

TEST(StoreCli, WholeNumbersBeyondThirtyTwoBitsAreRefused) {
    // One past each end of int, then a number too big even for 64 bits, so a parser that goes
    // through a wider type has to catch its own overflow too.
    for (const char* big : {"2147483648", "-2147483649", "99999999999999999999"}) {
        SCOPED_TRACE(big);
        TempDir dir;
        const std::string path = dir.File("store.db");
        Result set = Store(path, {"set", "k", big});
        EXPECT_EQ(set.code, 2);
        EXPECT_NE(
            set.err.find(std::string("'") + big + "' is beyond the whole numbers a store keeps"),
            std::string::npos)
            << set.err;
        EXPECT_NE(set.err.find("--text"), std::string::npos) << set.err;
        EXPECT_FALSE(fs::exists(path)) << "refused before the store was opened";
    }
}

TEST(StoreCli, ListPrintsSortedKeyValueLines) {
    TempDir dir;
    const std::string path = dir.File("store.db");
    // Listing a store that has no file yet is an empty success, not an error.
    EXPECT_EQ(Store(path, {"list"}).out, "");
    for (const std::vector<std::string>& set : std::vector<std::vector<std::string>>{
             {"set", "b", "2"},
             {"set", "a", "hello world"},
             {"set", "B", "x=y"},
             {"set", "n", "-4", "--text"},
             {"set", "b", "3"},
         }) {
        ASSERT_EQ(Store(path, set).code, 0);
    }
    Result list = Store(path, {"list"});
    EXPECT_EQ(list.code, 0);
    EXPECT_EQ(list.err, "");
    // Keys sort by byte value, so "B" comes before "a". The second set of b replaced the first,
    // and the "=" inside a value is printed as it is.
    EXPECT_EQ(list.out, "B=x=y\na=hello world\nb=3\nn=-4\n");
}

TEST(StoreCli, GetOfMissingKeyFails) {
    TempDir dir;
    const std::string path = dir.File("store.db");
    ASSERT_EQ(Store(path, {"set", "Laps", "3"}).code, 0);
    // Keys are case-sensitive: "Laps" exists, "laps" does not.
    Result get = Store(path, {"get", "laps"});
    EXPECT_EQ(get.code, 1);
    EXPECT_EQ(get.out, "");
    EXPECT_NE(get.err.find("laps"), std::string::npos) << get.err;
}

TEST(StoreCli, StoreOptionMayComeAnywhere) {
    TempDir dir;
    const std::string p = dir.File("store.db");
    const std::vector<std::vector<std::string>> sets = {
        {"--store", p, "set", "k", "1"},           {"set", "--store", p, "k", "2"},
        {"set", "k", "--store", p, "3"},           {"set", "k", "4", "--store", p},
        {"set", "k", "5", "--text", "--store", p},
    };
    // Each round writes a different number to the same store, so a set that missed it would leave
    // the previous round's value for get to print.
    for (size_t i = 0; i < sets.size(); ++i) {
        SCOPED_TRACE(i);
        Result set = Store(sets[i]);
        ASSERT_EQ(set.code, 0) << set.err;
        Result get = Store({"get", "k", "--store", p});
        EXPECT_EQ(get.out, std::to_string(i + 1) + "\n");
    }
}

TEST(StoreCli, WithoutStoreOptionUsesTheDefaultPath) {
    TempDir dir;
    // Declared after dir, so the variable is restored before the folder it points to is removed.
    test::ScopedEnv xdg("XDG_DATA_HOME", dir.path().string());
    ASSERT_EQ(Store({"set", "k", "9"}).code, 0);
    EXPECT_EQ(SavedStore((dir.path() / "apexride" / "store.db").string()).GetInt("k"), 9);
}

TEST(StoreCli, UsageErrorsExitTwoAndCreateNothing) {
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"frobnicate"},
        {"LIST"},
        {"list", "extra"},
        {"get"},
        {"get", "a", "b"},
        {"set", "a"},
        {"set", "a", "1", "2"},
        {"list", "--text"},
        {"get", "a", "--text"},
        {"list", "--verbose"},
        {"set", "a", "--5"},
        {"list", "--store"},
        {"--store", "@", "list", "--store", "@"},
    };
    // Taken by copy, because "@" is replaced by this round's path and the option may be added in
    // front.
    for (std::vector<std::string> args : cases) {
        TempDir dir;
        const std::string path = dir.File("store.db");
        std::string shown;
        for (auto& a : args) {
            if (a == "@") a = path;
            shown += " [" + a + "]";
        }
        SCOPED_TRACE("store" + shown);
        // Where the default store would go, too.
        test::ScopedEnv xdg("XDG_DATA_HOME", dir.path().string());
        // Cases that are about --store itself, lacking its value or given twice, must stay as
        // written. The empty case becomes a bare --store PATH with no command.
        if (std::find(args.begin(), args.end(), "--store") == args.end()) {
            args.insert(args.begin(), {"--store", path});
        }

        Result r = Store(args);
        EXPECT_EQ(r.code, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find("usage"), std::string::npos) << r.err;
        // Checking the whole folder covers both the named store and the default one.
        EXPECT_TRUE(fs::is_empty(dir.path())) << "a store file was created";
    }
}

TEST(StoreCli, UnopenableStoreExitsOneWithItsReason) {
    TempDir dir;
    const std::string path = dir.File("store.db");
    test::WriteBytes(path, "not a database at all, just some text");
    for (const std::vector<std::string>& args :
         std::vector<std::vector<std::string>>{{"list"}, {"get", "k"}, {"set", "k", "1"}}) {
        Result r = Store(path, args);
        EXPECT_EQ(r.code, 1);
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find(path), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("not a SQLite database"), std::string::npos) << r.err;
    }
    // Even the refused set must leave a foreign file byte for byte as it was.
    EXPECT_EQ(test::ReadBytes(path), "not a database at all, just some text");
}

TEST(StoreCli, FailedSetExitsOne) {
    TempDir dir;
    if (!test::NoFileWrites::Works(dir.File("probe"))) {
        GTEST_SKIP() << "cannot make file writes fail here";
    }
    const std::string path = dir.File("store.db");
    ASSERT_EQ(Store(path, {"set", "laps", "1"}).code, 0);
    // Room enough to open the store, not to take a value this long.
    const std::string longText(1 << 20, 'x');
    // Declared outside the block so that the checks run after the limit is lifted: a failing one
    // prints, and the limit would apply to redirected output as well.
    Result r;
    {
        // 256 KiB of room against a value of 1 MiB.
        test::NoFileWrites full(256 << 10);
        r = Store(path, {"set", "laps", longText});
    }
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("'laps'"), std::string::npos) << r.err;
    // The failed write must leave the earlier value readable, not a damaged or half-written store.
    EXPECT_EQ(Store(path, {"get", "laps"}).out, "1\n");
}

}  // namespace
}  // namespace apex
