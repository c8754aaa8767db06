/*
 * Runs the whole App without a window and checks its exit code, its JSON report, its error text
 * and the files it leaves alone. RunHeadless covers the plain case of parsing, registering the
 * game components, running and returning the report. Tests that need the App itself, a prepared
 * store or a failing run go through the same steps by hand. Refusals of bad options are tested on
 * AppOptions::Parse alone, which throws std::invalid_argument.
 */
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "game/Register.h"
#include "platform/app/App.h"
#include "platform/audio/Audio.h"

using namespace apex;
namespace fs = std::filesystem;

namespace {

// Hands out a store path that is unique by process id and counter. It does not create the file;
// that is left to whoever opens the path.
struct TempStore {
    fs::path path = fs::temp_directory_path() /
                    ("apex_app_" + std::to_string(::getpid()) + "_" + std::to_string(n++) + ".db");
    static inline int n = 0;
    ~TempStore() {
        // The empty suffix is the database itself and the others are the side files SQLite may
        // keep next to it. Removing a file that does not exist is no error for fs::remove.
        for (const char* ext : {"", "-wal", "-shm"}) fs::remove(path.string() + ext);
    }
};

nlohmann::json RunHeadless(std::vector<std::string> args, int* status = nullptr) {
    // Declared before the App, so it is destroyed after it: the store's files are deleted once the
    // App is gone.
    TempStore store;
    args.insert(args.end(), {"--headless", "--store", store.path.string()});
    App app(AppOptions::Parse(args));
    // The components are registered before Run, so that they are known when the run loads its
    // scene.
    RegisterGameComponents(app.components());
    std::ostringstream out, err;
    const int rc = app.Run(out, err);
    if (status) *status = rc;
    EXPECT_EQ(rc, 0) << err.str();
    return app.Report();
}

}  // namespace

TEST(HeadlessRun, FiveSecondsAreThreeHundredFramesAndTwoHundredFiftySteps) {
    const auto r = RunHeadless({"--scene", "Smoke", "--seconds", "5"});
    // Five seconds give 5 * 60 = 300 frames, while physics takes 5 * 50 = 250 steps at its own
    // rate.
    EXPECT_EQ(r["frames"], 300);
    EXPECT_EQ(r["physics_steps"], 250);
    EXPECT_NEAR(r["sim_seconds"].get<double>(), 5.0, 1e-6);
    EXPECT_EQ(r["scenes"], nlohmann::json::array({"Smoke"}));
    EXPECT_EQ(r["log"]["errors"], 0);
    for (const char* key : {"wall_seconds", "store", "state_hash", "log"})
        EXPECT_TRUE(r.contains(key)) << key;
}

TEST(HeadlessRun, SameSceneSeedAndInputGiveTheSameStateHash) {
    const std::string input = std::string(APEX_TEST_DATA_DIR) + "/taps.jsonl";
    const std::vector<std::string> args = {"--scene", "Smoke", "--seconds", "3", "--input", input};
    auto withSeed = [&](const char* seed) {
        // Works on a copy, so each call passes one --seed and they do not pile up.
        auto a = args;
        a.insert(a.end(), {"--seed", seed});
        return RunHeadless(a)["state_hash"].get<std::string>();
    };
    const std::string first = withSeed("7");
    EXPECT_EQ(first, withSeed("7"));
    // Without a differing seed, a hash that ignored the state altogether would pass the check
    // above.
    EXPECT_NE(first, withSeed("8")) << "the turntables start at seeded angles";
}

TEST(HeadlessRun, BadCommandLinesAreRefusedWithAReason) {
    // Each list begins with the option at fault, because the loop looks for args[0] in the
    // message.
    const std::vector<std::vector<std::string>> bad = {
        {"--seconds", "soon"}, {"--seconds"}, {"--screen", "1280"}, {"--seed", "-1"}, {"--fly"}};
    for (const auto& args : bad) {
        try {
            AppOptions::Parse(args);
            ADD_FAILURE() << args[0] << " accepted";
        } catch (const std::invalid_argument& e) {
            EXPECT_NE(std::string(e.what()).find(args[0]), std::string::npos) << e.what();
        }
    }
    const auto o = AppOptions::Parse({"--screen", "800x480", "--seed", "42"});
    EXPECT_EQ(o.screenWidth, 800);
    EXPECT_EQ(o.seed, 42u);
}

// Options that cannot be meant: refused before anything is opened or written.
TEST(HeadlessRun, OptionsThatCannotBeMeantAreRefused) {
    const fs::path dir =
        fs::temp_directory_path() / ("apex_app_opts_" + std::to_string(::getpid()));
    fs::create_directories(dir / "sub");
    const std::string store = (dir / "store.db").string();
    { SavedStore(store).SetInt("Credits", 7); }
    // A hard link is a second name for the same file. Comparing path texts, even with dots and
    // symlinks resolved, would not show that alias.db is the store.
    fs::create_hard_link(store, dir / "alias.db");
    // The link gives sub a second name, so sub/r.json and link/r.json are one file although
    // neither exists yet. Only their folders can be resolved at that point.
    fs::create_symlink(dir / "sub", dir / "link");
    struct Case {
        std::vector<std::string> args;
        std::string expected;
    };
    const Case cases[] = {
        {{"--report", store}, "--report " + store + " is the saved store"},
        {{"--report", (dir / "sub" / ".." / "store.db").string()}, "is the saved store"},
        {{"--report", (dir / "alias.db").string()}, "is the saved store"},
        {{"--log", store}, "--log " + store + " is the saved store"},
        {{"--report", (dir / "r.json").string(), "--log",
          (dir / "link" / ".." / "r.json").string()},
         "--report and --log name the same file"},
        {{"--report", (dir / "sub" / "r.json").string(), "--log",
          (dir / "link" / "r.json").string()},
         "--report and --log name the same file"},
        {{"--headless", "--screenshot", (dir / "s.png").string()}, "cannot go with --headless"},
        {{"--scene", ""}, "--scene needs a name"},
        {{"--seconds", "1e300"}, "--seconds takes at most 86400"},
        {{"--seconds", "86401"}, "--seconds takes at most 86400"},
        {{"--at", "1e300", "--screenshot", (dir / "s.png").string()}, "--at takes at most 86400"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = c.args;
        // The store path has to be on the command line, since several cases are wrong only in
        // relation to it.
        if (std::find(args.begin(), args.end(), "--store") == args.end())
            args.insert(args.end(), {"--store", store});
        SCOPED_TRACE(testing::PrintToString(args));
        try {
            AppOptions::Parse(args);
            ADD_FAILURE() << "accepted";
        } catch (const std::invalid_argument& e) {
            EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << e.what();
        }
    }
    // Opens the store again after all the refusals; the 7 written at the start must still be
    // there.
    EXPECT_EQ(SavedStore(store).GetInt("Credits"), 7) << "the store is untouched";
    // The limit itself is accepted: 86400 passes here while 86401 is refused above. A report and a
    // log with different names beside the store are fine too.
    EXPECT_NO_THROW(
        AppOptions::Parse({"--seconds", "86400", "--store", store, "--report",
                           (dir / "r.json").string(), "--log", (dir / "r.log").string()}));
    fs::remove_all(dir);
}

TEST(HeadlessRun, AFolderIsNotAnInputScript) {
    TempStore store;
    const fs::path dir = fs::temp_directory_path() / ("apex_app_in_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    // Parse accepts the folder as a path; the refusal comes from Run, as exit code 1 and one line
    // of error text.
    App app(AppOptions::Parse({"--headless", "--scene", "Smoke", "--seconds", "1", "--store",
                               store.path.string(), "--input", dir.string()}));
    RegisterGameComponents(app.components());
    std::ostringstream out, err;
    EXPECT_EQ(app.Run(out, err), 1);
    EXPECT_EQ(err.str(), dir.string() + ": is a folder, not an input script\n");
    fs::remove_all(dir);
}

TEST(HeadlessRun, ABadInputScriptStopsTheRunBeforeItStarts) {
    TempStore store;
    const fs::path script = fs::temp_directory_path() / "apex_bad_input.jsonl";
    {
        // The stream is closed by the surrounding block, so the script is complete before the App
        // reads it. The first line is valid and the second is not, hence the ":2:" expected in the
        // message.
        std::ofstream(script)
            << "{\"t\":1,\"touch\":\"begin\",\"id\":0,\"x\":1,\"y\":1}\n{\"t\":0}\n";
    }
    App app(AppOptions::Parse(
        {"--headless", "--input", script.string(), "--store", store.path.string()}));
    RegisterGameComponents(app.components());
    std::ostringstream out, err;
    EXPECT_NE(app.Run(out, err), 0);
    EXPECT_NE(err.str().find("apex_bad_input.jsonl:2:"), std::string::npos) << err.str();
    fs::remove(script);
}

TEST(HeadlessRun, AudioIsMixedOnlyWhenCaptureIsAsked) {
    // The countdown and engine sounds play in a race; whether anyone listens must not change it.
    const std::vector<std::string> args = {"--scene", "Track1", "--seconds", "6"};
    // The results are copied out through pointers because the audio system belongs to the App,
    // which ends with this lambda.
    auto run = [&](bool capture, bool* loopback, size_t* played) {
        TempStore store;
        auto a = args;
        a.insert(a.end(), {"--headless", "--store", store.path.string()});
        if (capture) a.push_back("--audio-capture");
        App app(AppOptions::Parse(a));
        RegisterGameComponents(app.components());
        std::ostringstream out, err;
        EXPECT_EQ(app.Run(out, err), 0) << err.str();
        const AudioSystem& audio = *app.engine().Get<AudioSystem>();
        *loopback = audio.loopback();
        *played = audio.History().size();
        return app.Report();
    };
    // Both flags start as the opposite of what is expected, so a value that was never written
    // would fail.
    bool mixed = false, unheardMixed = true;
    size_t played = 0, unheardPlayed = 0;
    const auto heard = run(true, &mixed, &played);
    const auto unheard = run(false, &unheardMixed, &unheardPlayed);
    EXPECT_TRUE(mixed);
    EXPECT_FALSE(unheardMixed);
    // Needed for the next check to mean something, as two runs without any sound would also have
    // equal counts.
    EXPECT_GT(played, 0u);
    EXPECT_EQ(played, unheardPlayed);
    EXPECT_EQ(heard["state_hash"], unheard["state_hash"]);
    EXPECT_EQ(unheard["log"]["lines"], heard["log"]["lines"]) << "nothing to say about not mixing";
}

// SDL (and the window, sound-server and pad libraries it brings) is opened only when a window or
// a pad needs it: a headless race, with the driving keys and pad bindings read every frame,
// never maps it.
TEST(HeadlessRun, ARaceNeverLoadsSdl) {
    const auto r = RunHeadless({"--scene", "Track1", "--seconds", "1"});
    EXPECT_EQ(r["frames"], 60);
    // With RTLD_NOLOAD dlopen returns a handle only if the library is already in the process, and
    // it never loads it. The answer covers the whole process, so an earlier test that loaded SDL
    // would make this one fail.
    EXPECT_EQ(dlopen("libSDL2-2.0.so.0", RTLD_LAZY | RTLD_NOLOAD), nullptr);
}

// A stored text is kept byte for byte, whatever it holds; the report still comes out whole.
TEST(HeadlessRun, AStoredTextThatIsNotUtf8StillGivesAWholeReport) {
    TempStore store;
    // The literal is split because a hex escape takes in all hex digits that follow. A and B are
    // such digits, so "\xfeAB" would be read as one oversized escape.
    const std::string odd =
        "\xff\xfe"
        "AB";
    { SavedStore(store.path.string()).SetString("ProfileName", odd); }
    // The name starts with the store's path but is not among the suffixes TempStore deletes, so
    // the test removes it at the end.
    const fs::path report = store.path.string() + ".report.json";
    App app(AppOptions::Parse({"--headless", "--scene", "Smoke", "--seconds", "0.1", "--store",
                               store.path.string(), "--report", report.string()}));
    RegisterGameComponents(app.components());
    std::ostringstream out, err;
    EXPECT_EQ(app.Run(out, err), 0) << err.str();
    std::ifstream in(report);
    // Parsing throws on a report that is cut short or is not valid JSON.
    const nlohmann::json r = nlohmann::json::parse(in);
    // Each of the two invalid bytes becomes U+FFFD, which is the three bytes EF BF BD in UTF-8;
    // the letters after them stay.
    EXPECT_EQ(r["store"]["ProfileName"],
              "\xef\xbf\xbd\xef\xbf\xbd"
              "AB");
    // The replacement happens in the report alone: the store still returns the original four
    // bytes.
    EXPECT_EQ(SavedStore(store.path.string()).GetString("ProfileName"), odd);
    fs::remove(report);
}
