// A race scene ridden through every kind of input, as the app feeds it: keys, pad and mouse go
// through the bindings to the on-screen buttons just as a thumb does, the saved steering
// choice is the one that rides, and a recorded session replays to the same state.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "DrivingButtons.h"
#include "game/Register.h"
#include "game/player/MotoBike_01.h"
#include "platform/app/App.h"
#include "platform/core/ClassWide.h"
#include "platform/physics/PhysicsWheel.h"
#include "platform/physics/RigidBody.h"
#include "platform/store/SavedStore.h"

using namespace apex;
namespace fs = std::filesystem;

namespace {

// The throttle button's centre on a 1280 x 800 screen, pixels from the bottom-left.
constexpr float kThrottleX = 1165, kThrottleY = 105;

struct Options {
    std::string script;
    std::string inputFile;  // instead of script
    std::string record;
    // Called with a store opened on the run's own file, before the App exists, so a test can plant
    // saved values that the App then starts from.
    std::function<void(SavedStore&)> saved;

    static Options Script(std::string s) {
        Options o;
        o.script = std::move(s);
        return o;
    }
};

// One headless run of a scene, set up as the executable sets it up.
class HeadlessRun {
  public:
    // The order matters: the store and script files are written first because the App gets only
    // their paths, and components and the button locator are registered before Open() brings the
    // scene up.
    HeadlessRun(const std::string& scene, const Options& opt) {
        // Class-wide values outlive an App, so they are reset here and again in the destructor;
        // otherwise one ride's values would leak into the next and the comparisons between runs
        // would depend on test order.
        ResetClassWideValues();
        static int n = 0;
        // The process id keeps parallel test processes apart and the counter keeps runs within one
        // process apart: the third run of process 4242 gets apex_input_4242_2.
        base_ = fs::temp_directory_path() /
                ("apex_input_" + std::to_string(::getpid()) + "_" + std::to_string(n++));
        AppOptions o;
        o.headless = true;
        o.scene = scene;
        o.content = APEX_CONTENT_DIR;
        o.store = base_.string() + ".db";
        // The store lives only inside this block, so it is destroyed before the App is built on
        // the same path.
        if (opt.saved) {
            SavedStore s(o.store);
            opt.saved(s);
        }
        if (!opt.script.empty()) {
            o.input = base_.string() + ".jsonl";
            // The temporary stream closes at the end of the statement, which puts the whole script
            // on disk before the App is given the path.
            std::ofstream(o.input) << opt.script;
        }
        // Wins over a script when both are set. The file stays the caller's: the destructor
        // removes only names built from base_.
        if (!opt.inputFile.empty()) o.input = opt.inputFile;
        o.record = opt.record;
        app_ = std::make_unique<App>(o);
        RegisterGameComponents(app_->components());
        app_->SetButtonLocator([this](std::string_view action) {
            return DrivingButtonCentre(app_->engine(), app_->input(), action);
        });
        app_->Open();
    }
    ~HeadlessRun() {
        // The App goes first so that nothing still holds the store when its files are deleted. A
        // run without a script has no .jsonl, and fs::remove simply returns false for a missing
        // file.
        app_.reset();
        for (const char* ext : {".db", ".db-wal", ".db-shm", ".jsonl"})
            fs::remove(base_.string() + ext);
        ResetClassWideValues();
    }
    // Steps whole frames up to an absolute time, not a duration. The 1e-9 absorbs rounding in the
    // summed clock: at 8.9999999999 with t = 9 it stops instead of running one frame too many.
    void Until(double t) {
        while (app_->engine().time().unscaledTime() + 1e-9 < t) app_->Frame(App::kHeadlessFrame);
    }
    Vec3 Bike() { return app_->engine().Find("MotoPlayer")->transform().position(); }
    // Like Steer(), this needs a scene whose MotoPlayer carries MotoBike_01, since the component
    // pointer is used unchecked.
    int Waypoints() {
        return app_->engine().Find("MotoPlayer")->GetComponent<MotoBike_01>()->myWayPoint;
    }
    float Steer() {
        return app_->engine().Find("MotoPlayer")->GetComponent<MotoBike_01>()->WheelF->steerAngle;
    }
    std::string Hash() { return app_->Report()["state_hash"]; }

  private:
    fs::path base_;
    std::unique_ptr<App> app_;
};

// The body is bare JSON members without braces or a leading comma: Line(5, "\"tilt\":[0.4,0,-1]")
// gives {"t":5,"tilt":[0.4,0,-1]} and a newline.
std::string Line(double t, const std::string& body) {
    std::ostringstream s;
    s << "{\"t\":" << t << "," << body << "}\n";
    return s.str();
}
// Yields "x":1165,"y":105 with no comma in front, so the text before it must end in one.
std::string At() {
    std::ostringstream s;
    s << "\"x\":" << kThrottleX << ",\"y\":" << kThrottleY;
    return s.str();
}

}  // namespace

TEST(RaceInput, KeysPadAndMouseRideAsAThumbOnTheButtonDoes) {
    struct Case {
        const char* name;
        std::string script;
        bool same;  // rides exactly as the thumb; w also pitches the bike in the air
    };
    // Touch has to stay first: its end position and waypoint count are the reference that the
    // later cases are held to.
    const Case cases[] = {
        {"touch", Line(0.1, "\"touch\":\"begin\",\"id\":0," + At()), true},
        {"key up", Line(0.1, R"("key":"down","name":"up")"), true},
        {"key w", Line(0.1, R"("key":"down","name":"w")"), false},
        {"pad a", Line(0.1, R"("pad":"down","button":"a")"), true},
        {"pad trigger", Line(0.1, R"("pad":"axis","name":"righttrigger","value":1)"), true},
        {"mouse", Line(0.1, "\"mouse\":\"down\",\"button\":0," + At()), true},
    };
    Vec3 ridden{0};
    int waypoints = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HeadlessRun run("Track1", Options::Script(c.script));
        const Vec3 start = run.Bike();
        run.Until(9);
        const Vec3 at = run.Bike();
        EXPECT_GT(glm::distance(start, at), 20.0f) << "the bike rode off";
        if (std::string(c.name) == "touch") {
            ridden = at;
            waypoints = run.Waypoints();
        } else if (c.same) {
            // The same thumb on the same button in the same frame: the same ride.
            EXPECT_LT(glm::distance(at, ridden), 1e-3f);
            EXPECT_EQ(run.Waypoints(), waypoints);
        }
    }
    // Empty options mean no input file at all, the control that shows the distances above come
    // from the input.
    HeadlessRun still("Track1", {});
    const Vec3 start = still.Bike();
    still.Until(9);
    EXPECT_LT(glm::distance(start, still.Bike()), 1.0f) << "and without input it stands";
}

TEST(RaceInput, TheSavedTiltChoiceSteersByTiltAndTouchIgnoresIt) {
    const std::string throttle = Line(0.1, R"("key":"down","name":"up")");
    // Rides a fresh run to 7 s with the throttle held, tilting from 5 s on. A zero tilt sends no
    // tilt event, and a null choice leaves "Controls" unwritten.
    auto lateral = [&](const char* saved, float tiltX) {
        std::string script = throttle;
        if (tiltX != 0) {
            std::ostringstream t;
            t << "\"tilt\":[" << tiltX << ",0,-1]";
            script += Line(5, t.str());
        }
        Options o = Options::Script(script);
        // Capturing by reference holds because the constructor calls this while lateral's
        // arguments are still alive.
        o.saved = [&](SavedStore& s) {
            if (saved) s.SetString("Controls", saved);
        };
        HeadlessRun run("Track1", o);
        run.Until(7);
        return std::pair<Vec3, float>{run.Bike(), run.Steer()};
    };
    const auto [tiltLeft, steerLeft] = lateral("Sensor", -0.4f);
    const auto [tiltRight, steerRight] = lateral("Sensor", 0.4f);
    const auto [flat, steerFlat] = lateral("Sensor", 0);
    EXPECT_LT(steerLeft, 0.0f);
    EXPECT_GT(steerRight, 0.0f);
    EXPECT_EQ(steerFlat, 0.0f);
    EXPECT_GT(glm::distance(tiltLeft, tiltRight), 1.0f) << "two tilts, two lines";

    const auto [touchTilted, steerTouch] = lateral("Touch", 0.4f);
    // Nothing is saved in this run, so matching it also shows that an unset choice rides like
    // "Touch".
    const auto [touchFlat, steerTouchFlat] = lateral(nullptr, 0);
    EXPECT_EQ(steerTouch, 0.0f) << "with touch steering the tilt is not read";
    EXPECT_LT(glm::distance(touchTilted, touchFlat), 1e-3f);
}

// Plays a script while recording it, then feeds the recording to a fresh run and compares state
// hashes at the same 8 s. Key d goes down and up at the same t, 3.0, so a press that short must
// survive the recording too.
TEST(RaceInput, ARecordedSessionReplaysToTheSameState) {
    // Keys, a pad, the mouse and tilt, pressed and let go, some inside one frame.
    const std::string played =
        Line(0.1, R"("key":"down","name":"up")") + Line(1.0, R"("pad":"down","button":"dpleft")") +
        Line(1.5, R"("pad":"up","button":"dpleft")") + Line(2.0, R"("tilt":[0.2,0.1,-1])") +
        Line(2.5, "\"mouse\":\"down\",\"button\":0,\"x\":100,\"y\":105") +
        Line(2.51, "\"mouse\":\"up\",\"button\":0,\"x\":100,\"y\":105") +
        Line(3.0, R"("key":"down","name":"d")") + Line(3.0, R"("key":"up","name":"d")") +
        Line(4.0, R"("key":"up","name":"up")") +
        Line(4.2, "\"touch\":\"begin\",\"id\":3,\"x\":" + std::to_string(kThrottleX) +
                      ",\"y\":" + std::to_string(kThrottleY)) +
        Line(6.0, R"("touch":"end","id":3)");
    // Named apart from any run's base_, so it outlives the run that writes it and is removed at
    // the end of the test.
    const std::string recording =
        (fs::temp_directory_path() / ("apex_recorded_" + std::to_string(::getpid()) + ".jsonl"))
            .string();
    std::string first;
    {
        // The block ends the run before the recording is read back, so the App is gone and no
        // longer writing to it.
        Options o = Options::Script(played);
        o.record = recording;
        HeadlessRun run("Track1", o);
        run.Until(8);
        first = run.Hash();
    }
    std::ifstream in(recording);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str().find("\"id\":2000"), std::string::npos)
        << "the fingers the keys hold are the bindings' doing, not recorded";
    {
        Options o;
        o.inputFile = recording;
        HeadlessRun replay("Track1", o);
        replay.Until(8);
        EXPECT_EQ(replay.Hash(), first);
    }
    // Same throttle press but nothing after it; without this, a hash that never changed would pass
    // the replay check.
    HeadlessRun other("Track1", Options::Script(Line(0.1, R"("key":"down","name":"up")")));
    other.Until(8);
    EXPECT_NE(other.Hash(), first) << "the hash tells the sessions apart";
    fs::remove(recording);
}
