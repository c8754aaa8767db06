// Whole race scenes, headless, driven through scripted touches or the player bot.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "PlayerBot.h"
#include "RaceReport.h"
#include "game/Register.h"
#include "game/ai/AI_Bike.h"
#include "game/player/BikeController.h"
#include "game/player/BikeLean.h"
#include "game/player/MotoBike_01.h"
#include "game/player/RiderGrip.h"
#include "game/race/EnemyLapGet.h"
#include "game/race/FinishedRider.h"
#include "game/race/myPosition.h"
#include "platform/anim/Animation.h"
#include "platform/app/App.h"
#include "platform/core/StateHash.h"
#include "platform/gui/Gui.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/physics/RigidBody.h"

using namespace apex;
namespace fs = std::filesystem;

namespace {

// Screen points (pixels, bottom-left origin, 1280 x 800) of the scene's buttons.
constexpr Vec2 kThrottle{1165, 105};
constexpr Vec2 kPause{640, 673};
constexpr Vec2 kResume{640, 508};

std::string TouchLine(double t, const char* phase, int id, Vec2 p) {
    std::ostringstream s;
    s.precision(12);
    s << "{\"t\":" << t << ",\"touch\":\"" << phase << "\",\"id\":" << id << ",\"x\":" << p.x
      << ",\"y\":" << p.y << "}\n";
    return s.str();
}

std::string Tap(double t, Vec2 p, int id = 5) {
    return TouchLine(t, "begin", id, p) + TouchLine(t + 0.1, "end", id, p);
}

class Race {
  public:
    explicit Race(const std::string& scene, const std::string& script = "", bool bot = false) {
        static int n = 0;
        base_ = fs::temp_directory_path() /
                ("apex_race_" + std::to_string(::getpid()) + "_" + std::to_string(n++));
        AppOptions o;
        o.headless = true;
        o.scene = scene;
        o.content = APEX_CONTENT_DIR;
        o.store = base_.string() + ".db";
        if (!script.empty()) {
            o.input = base_.string() + ".jsonl";
            std::ofstream(o.input) << script;
        }
        app_ = std::make_unique<App>(o);
        RegisterGameComponents(app_->components());
        if (bot) {
            bot_ = std::make_unique<PlayerBot>(app_->input());
            app_->engine().AddSubsystem(bot_.get());
        }
        app_->engine().AddSubsystem(&report_);
        app_->Open();
    }
    ~Race() {
        app_->engine().RemoveSubsystem(&report_);
        if (bot_) app_->engine().RemoveSubsystem(bot_.get());
        app_.reset();
        for (const char* ext : {".db", ".db-wal", ".db-shm", ".jsonl"})
            fs::remove(base_.string() + ext);
    }
    Engine& engine() { return app_->engine(); }
    void Until(double t) {
        while (engine().time().unscaledTime() + 1e-9 < t) app_->Frame(App::kHeadlessFrame);
    }
    GameObject& Get(const char* name) {
        GameObject* o = engine().Find(name);
        EXPECT_NE(o, nullptr) << name;
        return *o;
    }
    myPosition& pos() { return *Get("MotoPlayer").GetComponent<myPosition>(); }
    const Gui& gui() { return Gui::Of(engine()); }
    bool Drawn(const std::string& text) { return gui().FindText(text) != nullptr; }
    nlohmann::json Summary() { return report_.Report(engine()); }

  private:
    fs::path base_;
    std::unique_ptr<App> app_;
    std::unique_ptr<PlayerBot> bot_;
    RaceReport report_;
};

// Each bump of this bike into another one, with whether either had finished its race.
class BumpProbe : public Component {
    APEX_COMPONENT(BumpProbe)
  public:
    struct Bump {
        double t;
        std::string other;
        bool meDone, otherDone;
    };
    std::vector<Bump> bumps;
    static bool Done(GameObject& o) {
        if (auto* p = o.GetComponent<MotoBike_01>()) return p->auto_;
        if (auto* l = o.GetComponent<EnemyLapGet>()) return l->mylaps >= 5;
        return false;
    }
    void OnCollision(Collision& c) override {
        GameObject* other = c.rigidbody ? &c.rigidbody->gameObject() : c.gameObject;
        if (!other || (!other->CompareTag("Enemy") && !other->CompareTag("Player"))) return;
        bumps.push_back({time().time(), other->name(), Done(gameObject()), Done(*other)});
    }
};

}  // namespace

// Track1 ridden by the bot for 30 s ends in one pinned state: poses, velocities, wheel spin,
// every component's fields and the class-wide values. It changes only on purpose — a change
// to the physics, a rider, the scene or a component's fields — never by itself: on another
// machine, a rebuild or a second run it is the same. To update it, run
//   ./build/tests/scenario/scenario_tests --gtest_filter='RaceScene.ThirtySeconds*'
// put the hash it prints here, and say in the commit why the race changed.
TEST(RaceScene, ThirtySecondsOfTrack1WithTheBotEndInThePinnedState) {
    constexpr uint64_t kPinned = 0x34b2643c0deeb2b3;
    Race race("Track1", "", true);
    race.Until(30);
    const uint64_t hash = StateHash(race.engine());
    EXPECT_EQ(hash, kPinned) << "state hash 0x" << std::hex << hash;
}

TEST(RaceScene, CountdownThenTheRidersGo) {
    Race race("Track1");
    const Vec3 start = race.Get("MotoEnemy_A").transform().position();
    const std::pair<double, const char*> labels[] = {
        {0.5, "3"}, {1.5, "2"}, {2.5, "1"}, {3.5, "Go!"}};
    for (const auto& [t, text] : labels) {
        race.Until(t);
        EXPECT_TRUE(race.Drawn(text)) << text << " at " << t;
    }
    race.Until(3.95);
    EXPECT_LT(glm::distance(race.Get("MotoEnemy_A").transform().position(), start), 0.3f)
        << "nobody rides before the count is over";
    race.Until(4.5);
    EXPECT_FALSE(race.Drawn("Go!"));
    race.Until(8);
    EXPECT_GT(glm::distance(race.Get("MotoEnemy_A").transform().position(), start), 5.0f);
}

TEST(RaceScene, OnlyAThumbRestingOnTheThrottleRidesTheBike) {
    // Resting from the start; or landing on the button and sliding a pixel every frame.
    std::string sliding = TouchLine(0.1, "begin", 0, kThrottle);
    for (int f = 8; f < 600; ++f)
        sliding += TouchLine(f / 60.0, "move", 0, kThrottle + Vec2(f % 2 ? 1.0f : -1.0f, 0));
    const std::pair<std::string, bool> cases[] = {{TouchLine(0.1, "begin", 0, kThrottle), true},
                                                  {sliding, false}};
    for (const auto& [script, moves] : cases) {
        Race race("Track1", script);
        const Vec3 start = race.Get("MotoPlayer").transform().position();
        race.Until(9.5);
        const float went = glm::distance(race.Get("MotoPlayer").transform().position(), start);
        if (moves)
            EXPECT_GT(went, 20.0f);
        else
            EXPECT_LT(went, 1.0f);
    }
}

TEST(RaceScene, PauseHoldsTheClockAndTimeAndResumeRestartsThem) {
    Race race("Track1", Tap(6.0, kPause) + Tap(9.0, kResume));
    race.Until(6.5);
    EXPECT_EQ(race.engine().time().timeScale(), 0.0f);
    EXPECT_TRUE(myPosition::isDone);
    EXPECT_TRUE(race.pos().showPause);
    const std::string frozen = race.pos().timeCounter;
    const double gameTime = race.engine().time().time();
    race.Until(8.5);
    EXPECT_EQ(race.pos().timeCounter, frozen);
    EXPECT_EQ(race.engine().time().time(), gameTime);
    race.Until(10.5);
    EXPECT_EQ(race.engine().time().timeScale(), 1.0f);
    EXPECT_FALSE(myPosition::isDone);
    EXPECT_NE(race.pos().timeCounter, frozen);
    EXPECT_GT(race.engine().time().time(), gameTime + 1);
}

TEST(RaceScene, HudShowsPositionCheckpointLapSpeedAndClock) {
    Race race("Track1", "", true);
    race.Until(30);
    const myPosition& p = race.pos();
    EXPECT_TRUE(race.Drawn(std::to_string(p.Position) + "/4"));
    EXPECT_TRUE(race.Drawn(std::to_string(p.myLap) + "/4"));
    EXPECT_GE(p.myLap, 1);
    EXPECT_TRUE(race.Drawn(std::to_string(p.myCheckpoints)));
    EXPECT_GT(MotoBike_01::mySpeed, 30.0f);
    EXPECT_TRUE(race.Drawn(std::to_string(int(MotoBike_01::mySpeed))));
    EXPECT_TRUE(std::regex_match(p.timeCounter, std::regex(R"(\d\d:\d\d:\d\d)"))) << p.timeCounter;
    EXPECT_TRUE(race.Drawn(p.timeCounter));
}

TEST(RaceScene, RidingIntoTheBarrierCrashesAndPutsTheBikeBackAtTheLastWaypoint) {
    // Full throttle, pointed straight up the first bend: the road turns left, the bike does
    // not, and it meets the barrier at speed. Coast's second scene rides on the pad's axis.
    const std::pair<const char*, std::string> cases[] = {
        {"Track1", TouchLine(0.1, "begin", 0, kThrottle)},
        {"Track1Pad", R"({"t":0.1,"axis":"Vertical","value":1})"
                      "\n"}};
    for (const auto& [scene, script] : cases) {
        SCOPED_TRACE(scene);
        Race race(scene, script);
        GameObject& bike = race.Get("MotoPlayer");
        bike.transform().SetRotation(Quat(1, 0, 0, 0));
        bike.GetComponent<RigidBody>()->SetRotation(Quat(1, 0, 0, 0));
        auto* rider = bike.transform().Find("Rider")->gameObject().GetComponent<Animation>();
        auto* moto = bike.GetComponent<PlayerBike>();
        double crashedAt = -1;
        float speedBefore = 0;
        Vec3 resetTo{0};
        while (race.engine().time().unscaledTime() < 60) {
            const float speed = moto->CurSpeed;
            race.Until(race.engine().time().unscaledTime() + 1.0 / 60);
            const auto& h = rider->History();
            if (crashedAt < 0 && std::find(h.begin(), h.end(), "Play Crash") != h.end()) {
                crashedAt = race.engine().time().time();
                speedBefore = speed;
                resetTo = moto->wayPoint->position();
            }
            if (crashedAt >= 0 && h.back() == "Play DriveLoop") break;
        }
        ASSERT_GE(crashedAt, 0) << "never crashed";
        EXPECT_GT(speedBefore, 50.0f);
        EXPECT_NEAR(race.engine().time().time() - crashedAt, 1.3, 0.02);
        const Vec3 at = bike.transform().position();
        EXPECT_LT(glm::distance(Vec3(at.x, 0, at.z), Vec3(resetTo.x, 0, resetTo.z)), 0.5f);
    }
}

TEST(RaceScene, Track1PadRidesOnThePadAxisOnceTheCountIsOverAndCountsInTheStanding) {
    // The axis held from the start; the thumb resting on reverse feeds only the air torques.
    Race race("Track1Pad", R"({"t":0.1,"axis":"Vertical","value":1})"
                           "\n" +
                               TouchLine(0.1, "begin", 0, Vec2(995, 105)));
    GameObject& bike = race.Get("MotoPlayer");
    auto* pad = bike.GetComponent<BikeController>();
    ASSERT_NE(pad, nullptr);
    EXPECT_EQ(bike.GetComponent<MotoBike_01>(), nullptr);
    const Vec3 start = bike.transform().position();
    race.Until(3.9);
    EXPECT_LT(glm::distance(bike.transform().position(), start), 0.3f) << "held by the count";
    race.Until(9);
    EXPECT_GT(glm::distance(bike.transform().position(), start), 15.0f);
    EXPECT_FLOAT_EQ(pad->mototrInput, -1) << "the reverse button still sets the input";
    EXPECT_GT(BikeController::mySpeed, 30.0f);
    EXPECT_EQ(MotoBike_01::mySpeed, 0.0f);
    EXPECT_TRUE(race.Drawn(std::to_string(int(BikeController::mySpeed)))) << "on the HUD";
    EXPECT_GE(pad->myWayPoint, 1);
    EXPECT_EQ(race.pos().myBikeDist, pad->myWayPoint);
    EXPECT_EQ(race.engine().log().Count(LogLevel::Error), 0);
}

TEST(RaceScene, TheBotRidesFourLapsToTheResults) {
    Race race("Track1", "", true);
    std::vector<BumpProbe*> probes;
    for (const char* n : {"MotoPlayer", "MotoEnemy_A", "MotoEnemy_B", "MotoEnemy_C"})
        probes.push_back(&race.Get(n).AddComponent<BumpProbe>());
    // Until every bike's race is over, then 20 s of lapping on and riding home; at most 300 s.
    auto allOver = [&] {
        for (BumpProbe* p : probes)
            if (!p->gameObject().GetComponent<FinishedRider>()->finished) return false;
        return true;
    };
    while (race.engine().time().unscaledTime() < 300 && !allOver())
        race.Until(race.engine().time().unscaledTime() + 0.5);
    race.Until(std::min(300.0, race.engine().time().unscaledTime() + 20));
    const myPosition& pos = race.pos();
    ASSERT_TRUE(pos.FinishDone);
    EXPECT_EQ(pos.myLap, 5);
    const std::string row = "You\t\t\t\t\t" + pos.timeCounter;
    const GuiItem* you = race.gui().FindText(row);
    ASSERT_NE(you, nullptr) << "results row";

    const auto s = race.Summary();
    // The standing's four rules on the counts at the finish give the position shown.
    const int p = s["bikes"][0]["waypoints"], a = s["bikes"][1]["waypoints"],
              b = s["bikes"][2]["waypoints"], c = s["bikes"][3]["waypoints"];
    int ruled = 0;
    if (p > c && c < b) ruled = 3;
    if (p > b && b > c) ruled = 2;
    if (p > a && p > b && p > c) ruled = 1;
    if (p < a && p < b && p < c) ruled = 4;
    if (ruled) {
        EXPECT_EQ(s["position"], ruled);
    }
    EXPECT_EQ(s["lap"], 5);
    const int time = s["time_ms"];
    EXPECT_GT(time, 120000);
    EXPECT_LT(time, 300000) << "a race lasts two to five minutes";
    for (const auto& b : s["bikes"]) {
        SCOPED_TRACE(b["name"].get<std::string>());
        EXPECT_LT(b["longest_gap_s"].get<double>(), 10.0);
        EXPECT_LE(b["laps"].get<int>(), 4) << "laps as the race ended";
        const double done = b["laps_done_s"];
        EXPECT_GT(done, 0) << "four laps done, also after the player's finish";
        EXPECT_LT(done * 1000, 1.5 * time);
    }
    bool submitted = false;
    for (const auto& m : s["play_services"])
        submitted |= m["message"] == "SubmitScores" && m["score"] == time;
    EXPECT_TRUE(submitted);
    EXPECT_EQ(s["prizes"]["credits"], 0) << "opened straight: no prize";
    // The riders lap on after their laps and the player's bike rides home: nobody is knocked.
    for (BumpProbe* p : probes) {
        SCOPED_TRACE(p->gameObject().name());
        EXPECT_TRUE(p->gameObject().GetComponent<FinishedRider>()->finished);
        for (const auto& b : p->bumps)
            EXPECT_FALSE(b.meDone || b.otherDone)
                << "a finished bike met " << b.other << " at " << b.t;
    }
}

TEST(RaceScene, HoldingOnlyTheThrottleTheBarrierHoldsTheBike) {
    // Nobody steers: the bike runs into the outside of the first bend. The barrier keeps it on
    // the track side, and it either slides on along the wall or is put back within 5 s.
    // Each track's road width; the wall stands 1.5 m beyond the road's edge.
    const std::pair<const char*, float> tracks[] = {{"Track1", 16}, {"Track2", 14}, {"Track3", 18}};
    for (const auto& [track, road] : tracks) {
        SCOPED_TRACE(track);
        Race race(track, TouchLine(0.1, "begin", 0, kThrottle));
        std::vector<Vec3> line;
        for (Transform* w : race.Get("Waypoints").transform().children())
            line.push_back(w->position() * Vec3(1, 0, 1));
        auto fromCentre = [&](Vec3 p) {
            p.y = 0;
            float best = 1e9f;
            for (size_t i = 0; i < line.size(); ++i) {
                const Vec3 a = line[i], b = line[(i + 1) % line.size()];
                const float u =
                    std::clamp(glm::dot(p - a, b - a) / glm::dot(b - a, b - a), 0.f, 1.f);
                best = std::min(best, glm::distance(p, a + (b - a) * u));
            }
            return best;
        };
        GameObject& bike = race.Get("MotoPlayer");
        auto* moto = bike.GetComponent<MotoBike_01>();
        double metWall = -1;
        int progressAtWall = 0;
        bool recovered = false;
        float widest = 0;
        Vec3 last = bike.transform().position();
        while (race.engine().time().unscaledTime() < 40) {
            race.Until(race.engine().time().unscaledTime() + 1.0 / 60);
            const Vec3 p = bike.transform().position();
            const double t = race.engine().time().time();
            const float off = fromCentre(p);
            widest = std::max(widest, off);
            if (metWall < 0 && off > road / 2 + 0.5f) {
                metWall = t;
                progressAtWall = moto->myWayPoint;
            }
            const bool putBack = glm::distance(p, last) > 6;
            if (metWall >= 0 && t < metWall + 5 && (putBack || moto->myWayPoint > progressAtWall))
                recovered = true;
            last = p;
        }
        EXPECT_GE(metWall, 0) << "never reached the wall";
        EXPECT_LT(widest, road / 2 + 2) << "through or over the barrier";
        EXPECT_TRUE(recovered) << "stuck at the wall for more than 5 s";
    }
}

// Every rider keeps its hands on the grips and its feet on the pegs through the start and the
// first bends, leaning with the bike, on each track.
TEST(RaceScene, RidersHoldTheBarsAndPegsAsTheBikesLean) {
    for (const char* track : {"Track1", "Track2", "Track3"}) {
        SCOPED_TRACE(track);
        Race race(track, "", true);
        float mostLean = 0, worst = 0;
        int held = 0;
        for (double t = 1; t <= 24; t += 0.5) {
            race.Until(t);
            for (const char* bike : {"MotoPlayer", "MotoEnemy_A", "MotoEnemy_B", "MotoEnemy_C"}) {
                GameObject& b = race.Get(bike);
                auto* grip = b.GetComponentInChildren<RiderGrip>();
                ASSERT_NE(grip, nullptr);
                if (!grip->holding) continue;
                ++held;
                const std::pair<Transform*, Transform*> pairs[] = {
                    {grip->leftHand, grip->leftGrip},
                    {grip->rightHand, grip->rightGrip},
                    {grip->leftFoot, grip->leftPeg},
                    {grip->rightFoot, grip->rightPeg}};
                for (const auto& [end, target] : pairs)
                    worst = std::max(worst, glm::length(end->position() - target->position()));
                mostLean = std::max(mostLean, std::abs(b.GetComponent<BikeLean>()->lean));
            }
        }
        EXPECT_GT(held, 150) << "riding, not crashed";
        EXPECT_LT(worst, 0.005f) << "m between a hand or foot and its grip or peg";
        EXPECT_GT(mostLean, 10.0f) << "degrees: the check covered the bikes leaning";
    }
}

// A computer rider that has done its laps comes up behind the player's bike as it rides itself
// home at a crawl, on the same line: it rides through, and neither bike is knocked.
TEST(RaceScene, AFinishedRiderLappingOnRidesThroughThePlayersBikeRidingHome) {
    Race race("Track1");
    race.Until(6);  // the countdown is over; the player's bike has not moved
    GameObject& me = race.Get("MotoPlayer");
    GameObject& ai = race.Get("MotoEnemy_A");
    race.engine().Send(me, "Auto");
    ai.GetComponent<EnemyLapGet>()->mylaps = 5;
    race.Until(10);
    const auto* myBody = me.GetComponent<RigidBody>();
    // Aiming at the player's waypoint from straight behind it.
    auto* moto = me.GetComponent<MotoBike_01>();
    auto* driver = ai.GetComponent<AI_Bike>();
    driver->currentWaypoint = moto->currentWaypoint;
    const Vec3 ahead = glm::normalize(
        (moto->waypoints[size_t(moto->currentWaypoint)]->position() - me.transform().position()) *
        Vec3(1, 0, 1));
    ASSERT_GT(glm::length(myBody->velocity()), 0.5f) << "riding itself";
    auto* body = ai.GetComponent<RigidBody>();
    body->SetPosition(me.transform().position() - ahead * 12.0f);
    body->SetRotation(me.transform().rotation());
    body->SetVelocity(ahead * 22.0f);
    auto& probe = me.AddComponent<BumpProbe>();
    bool passed = false;
    for (int f = 0; f < 3 * 60; ++f) {
        race.Until(race.engine().time().unscaledTime() + 1.0 / 60);
        passed |= glm::dot(ai.transform().position() - me.transform().position(), ahead) > 5;
    }
    EXPECT_TRUE(passed) << "came by";
    EXPECT_TRUE(probe.bumps.empty())
        << probe.bumps.size() << " bumps, the first at " << probe.bumps[0].t << " s";
    EXPECT_TRUE(ai.GetComponent<FinishedRider>()->finished);
}
