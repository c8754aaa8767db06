/*
 * Exercises the key lists behind the four driving actions: naming them, saving them as JSON,
 * loading them back, and finding the default file. The file tests write text into a private
 * temporary folder, call Load on it, and compare both the returned list of problems and the keys
 * that end up bound. Load answers with messages, an empty list meaning nothing to report, while
 * Save answers with an optional message. Several tests bind a non-default key before loading, so
 * that a Load which changed nothing could not pass.
 */
#include "platform/input/Bindings.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace apex {
namespace {

namespace fs = std::filesystem;
using Keys = std::vector<std::string>;

struct TempDir {
    fs::path root;
    // The process id and the test's name go into the folder name, so that different tests, or two
    // runs at once, do not share files. It must be built while a test is running, because the name
    // comes from current_test_info().
    TempDir() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        root = fs::temp_directory_path() /
               ("apex_bindings_" + std::to_string(::getpid()) + "_" + info->name());
        // Process ids get reused, so a folder left by a killed run could still be here; it goes
        // first, and the test starts from an empty one.
        fs::remove_all(root);
        fs::create_directories(root);
    }
    ~TempDir() {
        std::error_code ec;
        // The error_code overload reports failure without throwing, as an exception leaving a
        // destructor would end the whole test program.
        fs::remove_all(root, ec);
    }
    fs::path Write(const std::string& name, const std::string& text) const {
        const fs::path p = root / name;
        // The temporary stream is closed at the end of this statement, so the text is on disk
        // before the path is returned. An existing file is truncated, which lets a loop reuse one
        // name. Binary mode keeps line ends as given, which matters where columns are checked.
        std::ofstream(p, std::ios::binary) << text;
        return p;
    }
};

// Returns the file's bytes unchanged. A file that cannot be opened gives an empty string, so a
// comparison with expected text fails instead of throwing.
std::string Read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Compares whole vectors, so the order of the keys counts as well as their presence.
void ExpectDefaultKeys(const Bindings& b) {
    EXPECT_EQ(b.keys(DriveAction::Throttle), (Keys{"up", "w"}));
    EXPECT_EQ(b.keys(DriveAction::Reverse), (Keys{"down", "s"}));
    EXPECT_EQ(b.keys(DriveAction::Left), (Keys{"left", "a"}));
    EXPECT_EQ(b.keys(DriveAction::Right), (Keys{"right", "d"}));
}

TEST(Bindings, ActionNamesRoundTrip) {
    for (DriveAction a : kDriveActions) EXPECT_EQ(DriveActionFromName(DriveActionName(a)), a);
    EXPECT_EQ(DriveActionName(DriveAction::Throttle), "throttle");
    EXPECT_EQ(DriveActionName(DriveAction::Right), "right");
    // Action names are matched by exact case, unlike key names in a file, where Load accepts
    // "Space" for "space".
    EXPECT_EQ(DriveActionFromName("Throttle"), std::nullopt);
    EXPECT_EQ(DriveActionFromName("jump"), std::nullopt);
}

TEST(Bindings, KeyNamesAccepted) {
    for (const char* ok : {"up", "left shift", "[3]", "a", "7", "-", "space", "escape", "f12"})
        EXPECT_TRUE(IsKeyName(ok)) << ok;
    // Near misses: capitals, a prefix match, a doubled inner space and a function key out of range
    // must each be refused, so the lookup is exact and does no trimming or folding.
    for (const char* bad : {"", "A", "upp", " ", "left  shift", "f99", "spacebar"})
        EXPECT_FALSE(IsKeyName(bad)) << '"' << bad << '"';
}

TEST(Bindings, SaveThenLoadKeepsTheKeys) {
    TempDir dir;
    // Neither "nested" nor "apexride" exists yet, so Save has to create the parent folders itself.
    const fs::path path = dir.root / "nested" / "apexride" / "controls.json";

    Bindings saved;
    saved.SetKeys(DriveAction::Throttle, {"space", "[8]"});
    // An empty list is a real setting, "no key", and must come back empty rather than as the
    // default. Right is never set here, so its defaults are expected in the file too.
    saved.SetKeys(DriveAction::Reverse, {});
    saved.SetKeys(DriveAction::Left, {"left shift"});
    ASSERT_EQ(saved.Save(path), std::nullopt);

    // Readable and editable by hand: the actions in driving order, one a line.
    EXPECT_EQ(Read(path),
              "{\n"
              "  \"throttle\": [\"space\",\"[8]\"],\n"
              "  \"reverse\": [],\n"
              "  \"left\": [\"left shift\"],\n"
              "  \"right\": [\"right\",\"d\"]\n"
              "}\n");
    // A successful save must leave no ".tmp" file beside the real one.
    EXPECT_FALSE(fs::exists(path.string() + ".tmp"));

    Bindings loaded;
    EXPECT_EQ(loaded.Load(path), std::vector<std::string>{});
    for (DriveAction a : kDriveActions) EXPECT_EQ(loaded.keys(a), saved.keys(a));

    // Saving again replaces the file.
    saved.SetKeys(DriveAction::Throttle, {"w"});
    ASSERT_EQ(saved.Save(path), std::nullopt);
    EXPECT_EQ(loaded.Load(path), std::vector<std::string>{});
    EXPECT_EQ(loaded.keys(DriveAction::Throttle), Keys{"w"});
}

TEST(Bindings, MissingFileMeansDefaults) {
    TempDir dir;
    Bindings b;
    // Without this the defaults would be there from construction, and the test could not tell
    // whether Load restored them.
    b.SetKeys(DriveAction::Left, {"q"});
    EXPECT_EQ(b.Load(dir.root / "none.json"), std::vector<std::string>{});
    ExpectDefaultKeys(b);
}

// Each case loads one small file and checks the exact messages, in order, together with the
// resulting keys. A bad entry costs only itself: an unknown key is dropped from its list, but a
// list with no known key left, or one holding a non-string, falls back to that action's default.
TEST(Bindings, LoadReportsWhatIsWrong) {
    struct FileCase {
        const char* name;
        std::string text;
        std::vector<std::string> problems;  // each after "<path>: "
        Keys throttle, reverse, left;       // right is never named, so always the default
    };
    // The built-in keys, used in the table wherever a case expects an action to be unaffected.
    const Keys throttle{"up", "w"}, reverse{"down", "s"}, left{"left", "a"};
    // For example, "Space", "W", "space" becomes space, w, space in lower case, and dropping the
    // repeat leaves {"space", "w"}.
    const std::vector<FileCase> cases = {
        {"good file",
         R"({"throttle": ["space"], "left": ["q", "left"]})",
         {},
         {"space"},
         reverse,
         {"q", "left"}},
        {"names in any case, duplicates once",
         R"({"throttle": ["Space", "W", "space"]})",
         {},
         {"space", "w"},
         reverse,
         left},
        {"an empty list unbinds", R"({"reverse": []})", {}, throttle, {}, left},
        {"not an object",
         R"(["up", "w"])",
         {"expected an object of actions and their keys, like {\"throttle\": [\"up\", \"w\"]}; "
          "using the default controls"},
         throttle,
         reverse,
         left},
        {"unknown action is skipped, the rest applies",
         R"({"jump": ["space"], "throttle": ["x"]})",
         {"unknown action \"jump\" (known: throttle, reverse, left, right)"},
         {"x"},
         reverse,
         left},
        {"unknown key is skipped, the rest applies",
         R"({"throttle": ["upp", "x"]})",
         {"throttle: unknown key \"upp\""},
         {"x"},
         reverse,
         left},
        {"only unknown keys keep the default",
         R"({"left": ["lft", "Left Arrow"]})",
         {"left: unknown key \"lft\"", "left: unknown key \"Left Arrow\"",
          "left: no known key; keeping left, a"},
         throttle,
         reverse,
         left},
        {"a string instead of a list",
         R"({"reverse": "down", "throttle": ["x"]})",
         {"reverse: expected a list of key names, like [\"up\", \"w\"]; keeping down, s"},
         {"x"},
         reverse,
         left},
        {"a number in the list",
         R"({"throttle": ["w", 4]})",
         {"throttle: expected a list of key names, like [\"up\", \"w\"]; keeping up, w"},
         throttle,
         reverse,
         left},
    };
    TempDir dir;
    for (const FileCase& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path path = dir.Write("controls.json", c.text);
        Bindings b;
        // What an earlier load left behind must not leak into this one.
        b.SetKeys(DriveAction::Right, {"z"});
        std::vector<std::string> want;
        for (const std::string& p : c.problems) want.push_back(path.string() + ": " + p);
        // Compares the full list, so an extra, missing or reordered message fails the case.
        EXPECT_EQ(b.Load(path), want);
        EXPECT_EQ(b.keys(DriveAction::Throttle), c.throttle);
        EXPECT_EQ(b.keys(DriveAction::Reverse), c.reverse);
        EXPECT_EQ(b.keys(DriveAction::Left), c.left);
        EXPECT_EQ(b.keys(DriveAction::Right), (Keys{"right", "d"}));
    }
}

TEST(Bindings, MalformedJsonSaysWhere) {
    struct JsonCase {
        const char* name;
        std::string text;
        // Only a part of the message, since the rest of the wording is not pinned down here.
        const char* where;
    };
    TempDir dir;
    for (const JsonCase& c : std::vector<JsonCase>{
             {"cut short", "{\"throttle\": [\"space\",", "line 1, column 23"},
             {"empty", "", "line 1, column 1"},
             {"stray comma on line 3", "{\n  \"left\": [\"a\"],\n}\n", "line 3, column 1"},
             {"an action twice", "{\"left\": [\"a\"], \"left\": [\"q\"]}",
              "at left: the key \"left\" is given twice"},
             {"deep", "{\"left\": " + std::string(10000, '[') + std::string(10000, ']') + "}",
              "nested deeper than"}}) {
        SCOPED_TRACE(c.name);
        const fs::path path = dir.Write("controls.json", c.text);
        Bindings b;
        b.SetKeys(DriveAction::Left, {"q"});
        const std::vector<std::string> problems = b.Load(path);
        // An assertion that stops the test, because problems[0] is read next.
        ASSERT_EQ(problems.size(), 1u);
        const std::string& p = problems[0];
        // Searching backwards from position 0 can only match at the start, so this is a "begins
        // with" test.
        EXPECT_EQ(p.rfind(path.string() + ": not valid JSON: ", 0), 0u) << p;
        EXPECT_NE(p.find(c.where), std::string::npos) << p;
        EXPECT_TRUE(p.ends_with("; using the default controls")) << p;
        ExpectDefaultKeys(b);
    }
}

TEST(Bindings, UnusablePathsAreReportedNotThrown) {
    TempDir dir;
    Bindings b;
    b.SetKeys(DriveAction::Throttle, {"x"});

    const fs::path folder = dir.root / "controls.json";
    fs::create_directories(folder);
    EXPECT_EQ(b.Load(folder), std::vector<std::string>{folder.string() + ": is not a file"});
    // The throttle was bound to "x" above, so this shows that an unusable path also resets the
    // keys.
    ExpectDefaultKeys(b);

    // A file where the folder should be.
    const fs::path blocker = dir.Write("apexride", "not a folder");
    // The parent of this path is a regular file, so creating the folder is bound to fail, whatever
    // the user's permissions.
    const fs::path inside = blocker / "controls.json";
    const std::optional<std::string> problem = b.Save(inside);
    ASSERT_TRUE(problem.has_value());
    EXPECT_EQ(problem->rfind(inside.string() + ": cannot create the folder: ", 0), 0u) << *problem;
}

TEST(Bindings, PadDefaults) {
    const Bindings b;
    using Buttons = std::vector<SDL_GameControllerButton>;
    EXPECT_EQ(b.padButtons(DriveAction::Throttle), Buttons{SDL_CONTROLLER_BUTTON_A});
    EXPECT_EQ(b.padButtons(DriveAction::Reverse), Buttons{SDL_CONTROLLER_BUTTON_X});
    EXPECT_EQ(b.padButtons(DriveAction::Left), Buttons{SDL_CONTROLLER_BUTTON_DPAD_LEFT});
    EXPECT_EQ(b.padButtons(DriveAction::Right), Buttons{SDL_CONTROLLER_BUTTON_DPAD_RIGHT});
    struct AxisCase {
        DriveAction action;
        SDL_GameControllerAxis axis;
        // The direction along the axis that counts as pressing: left and right share the stick's x
        // axis and differ only in this sign.
        float sign;
    };
    for (const AxisCase& c :
         std::vector<AxisCase>{{DriveAction::Throttle, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 1},
                               {DriveAction::Reverse, SDL_CONTROLLER_AXIS_TRIGGERLEFT, 1},
                               {DriveAction::Left, SDL_CONTROLLER_AXIS_LEFTX, -1},
                               {DriveAction::Right, SDL_CONTROLLER_AXIS_LEFTX, 1}}) {
        SCOPED_TRACE(DriveActionName(c.action));
        ASSERT_EQ(b.padAxes(c.action).size(), 1u);
        EXPECT_EQ(b.padAxes(c.action)[0].axis, c.axis);
        EXPECT_EQ(b.padAxes(c.action)[0].sign, c.sign);
    }
}

// Sets or clears an environment variable for one scope.
class EnvVar {
  public:
    EnvVar(const char* name, const char* value) : name_(name) {
        // Copies the old text, since the pointer from getenv may stop being valid once the
        // variable is changed. No old value is kept apart from an empty one.
        if (const char* old = std::getenv(name)) old_ = old;
        // A null value removes the variable; an empty string sets it to empty. The path test
        // relies on the difference.
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~EnvVar() {
        if (old_)
            ::setenv(name_, old_->c_str(), 1);
        else
            ::unsetenv(name_);
    }

  private:
    // Only the pointer is kept, so the name must outlive this object; string literals do.
    const char* name_;
    std::optional<std::string> old_;
};

TEST(Bindings, DefaultPathFollowsTheConfigFolder) {
    struct PathCase {
        const char* name;
        const char* xdg;
        const char* home;
        const char* want;
    };
    // XDG_CONFIG_HOME counts only when it is an absolute path. Unset, empty and relative values
    // all fall back to .config under HOME.
    for (const PathCase& c : std::vector<PathCase>{
             {"XDG_CONFIG_HOME", "/x/cfg", "/home/u", "/x/cfg/apexride/controls.json"},
             {"no XDG_CONFIG_HOME", nullptr, "/home/u", "/home/u/.config/apexride/controls.json"},
             {"empty XDG_CONFIG_HOME", "", "/home/u", "/home/u/.config/apexride/controls.json"},
             {"relative XDG_CONFIG_HOME", "cfg", "/home/u",
              "/home/u/.config/apexride/controls.json"}}) {
        SCOPED_TRACE(c.name);
        // Both variables are restored at the end of each pass, so no case sees the values of the
        // one before.
        EnvVar xdg("XDG_CONFIG_HOME", c.xdg);
        EnvVar home("HOME", c.home);
        EXPECT_EQ(Bindings::DefaultPath(), fs::path(c.want));
    }
}

}  // namespace
}  // namespace apex
