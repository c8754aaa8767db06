// Free ride, headless: the scripted ride over both ramps in a wheelie, and the
// way in from the menu and back out by the back key.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "RaceReport.h"
#include "RideReport.h"
#include "game/Register.h"
#include "game/player/MotorBike_Engine.h"
#include "platform/app/App.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWheel.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/SceneManager.h"
#include "platform/store/SavedStore.h"
#include "platform/ui/Ui.h"
#include "tests/support/AppFinger.h"

using namespace apex;
namespace fs = std::filesystem;

namespace {

struct Ride {
    fs::path base;
    std::unique_ptr<App> app;
    RideReport ride;
    RaceReport race;

    Ride(const std::string& scene, const std::string& input,
         const std::function<void(SavedStore&)>& preset = {}) {
        base = fs::temp_directory_path() / ("apex_ride_" + std::to_string(::getpid()) + scene);
        fs::remove(base.string() + ".db");
        if (preset) {
            SavedStore store(base.string() + ".db");
            preset(store);
        }
        AppOptions o;
        o.headless = true;
        o.scene = scene;
        o.content = APEX_CONTENT_DIR;
        o.store = base.string() + ".db";
        o.input = input;
        app = std::make_unique<App>(o);
        RegisterGameComponents(app->components());
        app->engine().AddSubsystem(&ride);
        app->engine().AddSubsystem(&race);
        app->Open();
    }
    ~Ride() {
        app->engine().RemoveSubsystem(&race);
        app->engine().RemoveSubsystem(&ride);
        app.reset();
        for (const char* ext : {".db", ".db-wal", ".db-shm"}) fs::remove(base.string() + ext);
    }
    void Until(double t) {
        while (app->engine().time().unscaledTime() + 1e-9 < t) app->Frame(App::kHeadlessFrame);
    }
    std::string Scene() { return app->engine().Get<SceneManager>()->currentName(); }
};

// Along the first straight, over Ramp1 in a wheelie, across the field and round onto the far
// straight, over Ramp2 in a wheelie: each ramp throws the bike up by about its own height and
// no more (a stunt pose set inside a ramp once threw it far higher).
TEST(FreeRideScenario, TheScriptedRideJumpsBothRampsInAWheelie) {
    Ride r("FreeRide", APEX_TEST_DATA_DIR "/freeride_ride.jsonl");
    const Transform& bike = r.app->engine().Find("MotorBike")->transform();
    float overRamp1 = -10, overRamp2 = -10;  // highest the bike got past each ramp's foot, m
    while (r.app->engine().time().unscaledTime() < 60) {
        r.Until(r.app->engine().time().unscaledTime() + 1.0 / 60);
        const Vec3 p = bike.position();
        if (p.z < 0 && p.x > -30 && p.x < 10) overRamp1 = std::max(overRamp1, p.y);
        if (p.z > 30 && p.x < 27 && p.x > -10) overRamp2 = std::max(overRamp2, p.y);
    }
    const nlohmann::json j = r.ride.Report(r.app->engine());
    SCOPED_TRACE(j.dump());
    EXPECT_GE(j["top_speed"].get<int>(), 58) << "up to the limiter";
    EXPECT_FLOAT_EQ(j["top_wheelie_deg"].get<float>(), 30);
    EXPECT_GE(j["jumps"].get<int>(), 2);
    EXPECT_GT(j["longest_jump_s"].get<double>(), 0.5) << "off a ramp";
    EXPECT_GT(j["distance_m"].get<double>(), 350);
    for (float top : {overRamp1, overRamp2}) {
        EXPECT_GT(top, 1.0f) << "off the ramp's lip (1.7 m up)";
        EXPECT_LT(top, 3.0f) << "and not thrown";
    }
    EXPECT_EQ(r.app->engine().log().Count(LogLevel::Error), 0);
}

// The scripted ride's way after Ramp1 and onto the far straight, aimed a little differently:
// the steer off Ramp1, the far turn's steer and span, and when the stunt starts before Ramp2.
// Aims like these brought the bike in a wheelie, spun round on its unloaded back wheel, to
// Ramp2's foot with its wheels leaned and pitched onto the ramp's faces; their dampers pushed it
// back out faster than it came in and it was thrown up to 40 m.
// An input script for a ride, written line by line: keys and steering at their times.
class RideScript {
  public:
    explicit RideScript(const std::string& tag)
        : path_(fs::temp_directory_path() / ("apex_ride_" + tag + std::to_string(::getpid()))) {}
    RideScript& Key(double t, const char* how, const std::string& name) {
        out_ << R"({"t":)" << t << R"(,"key":")" << how << R"(","name":")" << name << "\"}\n";
        return *this;
    }
    RideScript& Steer(double t, float value) {
        out_ << R"({"t":)" << t << R"(,"axis":"Horizontal","value":)" << value << "}\n";
        return *this;
    }
    fs::path Write() const {
        std::ofstream(path_) << out_.str();
        return path_;
    }

  private:
    fs::path path_;
    std::ostringstream out_;
};

struct FarAim {
    float offRamp1;  ///< steer from 13 to 14.5 s
    double from;     ///< s, the far turn's start
    float steer;     ///< its steer
    double to;       ///< s, its end
    double stunt;    ///< s, "q" held from here for 1.5 s
};

void PrintTo(const FarAim& c, std::ostream* os) {
    *os << "off Ramp1 " << c.offRamp1 << ", far turn " << c.steer << " from " << c.from << " to "
        << c.to << " s, stunt at " << c.stunt << " s";
}

class FreeRideRamp2Aim : public ::testing::TestWithParam<FarAim> {};

TEST_P(FreeRideRamp2Aim, IsNeverThrown) {
    const FarAim c = GetParam();
    const fs::path script = RideScript("aim")
                                .Key(1.0, "down", "w")
                                .Steer(1.0, -0.015f)
                                .Key(11.6, "down", "q")
                                .Key(12.6, "up", "q")
                                .Steer(13.0, c.offRamp1)
                                .Steer(14.5, 0.0f)
                                .Steer(c.from, c.steer)
                                .Steer(c.to, 0.0f)
                                .Key(c.stunt, "down", "q")
                                .Key(c.stunt + 1.5, "up", "q")
                                .Write();
    Ride r("FreeRide", script.string());
    fs::remove(script);
    Engine& engine = r.app->engine();
    const PhysicsWorld& world = *engine.Get<PhysicsWorld>();
    GameObject& bike = *engine.Find("MotorBike");
    const auto& body = *bike.GetComponent<RigidBody>();
    float high = 0, sink = 0;  // m over the field or ramp below, m into it
    while (engine.time().unscaledTime() < c.stunt + 5) {
        r.Until(engine.time().unscaledTime() + 1.0 / 60);
        const Transform& t = bike.transform();
        const auto below = world.Raycast(t.position() + Vec3(0, 20, 0), Vec3(0, -1, 0), 60);
        if (below) high = std::max(high, t.position().y - below->point.y);
        sink = std::max(sink, world.SinkDepth(body, t.position(), t.rotation()));
    }
    EXPECT_LT(high, 3.0f) << "m above the field or ramp below (Ramp2's lip is 1.7 m up)";
    EXPECT_LT(sink, 0.1f) << "m into the ramp or the field";
    EXPECT_EQ(engine.log().Count(LogLevel::Error), 0);
}

INSTANTIATE_TEST_SUITE_P(FreeRideScenario, FreeRideRamp2Aim,
                         ::testing::Values(FarAim{0.1f, 21.2, -0.21f, 35, 35.3},
                                           FarAim{0.06f, 21.0, -0.215f, 35.2, 38.5}));

// An input script: full throttle from 1 s, then `key` held down from `at` s on.
fs::path ThrottleThenHold(const std::string& tag, const char* key, double at) {
    return RideScript(tag + key).Key(1, "down", "w").Key(at, "down", key).Write();
}

// Full throttle, then the steering held hard over, both ways, at three speeds up to the limiter:
// the bike leans into the turn as far as the engine's lean goes, its roll being that lean and
// nothing else, keeps both wheels on the field and its nose along its path. Once the tyres rolled
// the body between the engine's lean writes and each write snapped it back, so the bike bounced
// off the field (0.4 to 1.5 m) and spun; near the limiter the back wheel let go as well.
struct HardTurn {
    const char* key;
    double at;  ///< s of full throttle before the turn
};

void PrintTo(const HardTurn& c, std::ostream* os) {
    *os << "\"" << c.key << "\" after " << c.at << " s";
}

class FreeRideHardTurn : public ::testing::TestWithParam<HardTurn> {};

TEST_P(FreeRideHardTurn, LeansAsTheEngineSaysAndStaysOnTheGround) {
    const HardTurn c = GetParam();
    const fs::path script = ThrottleThenHold("turn", c.key, c.at);
    Ride r("FreeRide", script.string());
    GameObject& bike = *r.app->engine().Find("MotorBike");
    const auto& engine = *bike.GetComponent<MotorBike_Engine>();
    const auto* body = bike.GetComponent<RigidBody>();
    r.Until(c.at);
    const float startYaw = bike.transform().eulerAngles().y;
    float turned = 0, lastYaw = startYaw, rollOff = 0, lean = 0, slip = 0;
    int airborne = 0;
    while (r.app->engine().time().unscaledTime() < c.at + 6) {
        r.Until(r.app->engine().time().unscaledTime() + 1.0 / 60);
        const Transform& t = bike.transform();
        const float roll = WrapDegrees(t.localEulerAngles().x + 180) - 180;
        rollOff = std::max(rollOff, std::fabs(roll + 1.4f * engine.AngleToPosition));
        lean = std::max(lean, std::fabs(roll));
        if (!engine.FrontWheel->isGrounded() && !engine.BackWheel->isGrounded()) ++airborne;
        Vec3 nose = t.rotation() * Vec3(1, 0, 0), v = body->velocity();
        nose.y = v.y = 0;
        if (glm::length(v) > 2)
            slip = std::max(slip,
                            std::fabs(glm::degrees(std::acos(std::clamp(
                                glm::dot(glm::normalize(nose), glm::normalize(v)), -1.0f, 1.0f)))));
        turned += DeltaAngle(lastYaw, t.eulerAngles().y);
        lastYaw = t.eulerAngles().y;
    }
    fs::remove(script);
    EXPECT_LT(rollOff, 1.0f) << "the roll is the engine's lean, -1.4 x AngleToPosition";
    EXPECT_GT(lean, 30.0f) << "leaning in as far as the lean steps go";
    EXPECT_EQ(airborne, 0) << "frames with both wheels off the field";
    EXPECT_LT(slip, 25.0f) << "degrees between the nose and the path";
    EXPECT_GT(std::string(c.key) == "d" ? turned : -turned, 90.0f) << "turns its own way";
}

INSTANTIATE_TEST_SUITE_P(FreeRideScenario, FreeRideHardTurn,
                         ::testing::Values(HardTurn{"a", 9}, HardTurn{"d", 9}, HardTurn{"a", 11},
                                           HardTurn{"d", 11}, HardTurn{"a", 13}, HardTurn{"d", 13}),
                         [](const auto& info) {
                             return std::string(info.param.key[0] == 'a' ? "Left" : "Right") +
                                    "After" + std::to_string(int(info.param.at)) + "s";
                         });

// Over Ramp1 in a wheelie, the stunt let go at different moments: after the landing the bike
// rides on along its path. After the stunt the engine holds the pitch level every frame; the
// landing's nose-down kick once stayed on as a spin the pose undid each frame, so the body tipped
// within each step, the back wheel carried nothing and the bike slid round (slip 180 degrees,
// 13 rad/s of yaw).
struct StuntJump {
    double from, to;  ///< s, "q" held
};

void PrintTo(const StuntJump& c, std::ostream* os) {
    *os << "q held " << c.from << " to " << c.to << " s";
}

class FreeRideStuntLanding : public ::testing::TestWithParam<StuntJump> {};

TEST_P(FreeRideStuntLanding, RidesOnAlongItsPath) {
    const StuntJump c = GetParam();
    const fs::path script = RideScript("land")
                                .Key(1, "down", "w")
                                .Steer(1, -0.012f)
                                .Key(c.from, "down", "q")
                                .Key(c.to, "up", "q")
                                .Write();
    Ride r("FreeRide", script.string());
    fs::remove(script);
    GameObject& bike = *r.app->engine().Find("MotorBike");
    const auto& engine = *bike.GetComponent<MotorBike_Engine>();
    const auto* body = bike.GetComponent<RigidBody>();
    int air = 0;
    double landed = -1;
    float slip = 0, yawRate = 0;
    while (r.app->engine().time().unscaledTime() < 18) {
        r.Until(r.app->engine().time().unscaledTime() + 1.0 / 60);
        const double now = r.app->engine().time().unscaledTime();
        const bool grounded = engine.FrontWheel->isGrounded() || engine.BackWheel->isGrounded();
        if (!grounded && landed < 0) ++air;
        if (grounded && air > 20 && landed < 0) landed = now;
        if (landed < 0 || now > landed + 3) continue;
        Vec3 nose = bike.transform().rotation() * Vec3(1, 0, 0), v = body->velocity();
        nose.y = v.y = 0;
        if (glm::length(v) > 2)
            slip = std::max(slip,
                            std::fabs(glm::degrees(std::acos(std::clamp(
                                glm::dot(glm::normalize(nose), glm::normalize(v)), -1.0f, 1.0f)))));
        yawRate = std::max(yawRate, std::fabs(body->angularVelocity().y));
    }
    ASSERT_GT(landed, 0) << "off the ramp and down again";
    EXPECT_LT(slip, 20.0f) << "degrees between the nose and the path in the 3 s after landing";
    EXPECT_LT(yawRate, 3.0f) << "rad/s";
}

INSTANTIATE_TEST_SUITE_P(FreeRideScenario, FreeRideStuntLanding,
                         ::testing::Values(StuntJump{11.0, 12.6}, StuntJump{11.0, 13.0},
                                           StuntJump{11.3, 12.6}, StuntJump{11.3, 13.0},
                                           StuntJump{11.6, 12.6}, StuntJump{11.6, 13.4}),
                         [](const auto& info) {
                             return "From" + std::to_string(int(info.param.from * 10)) + "To" +
                                    std::to_string(int(info.param.to * 10));
                         });

// Leaning hard into a turn, at three speeds and after a short and a long lean, the bike meets a
// wall standing across its path: it is stopped or turned away at the wall's face, never driven
// into it or thrown over it. The wall's push lands far above the low centre of mass and pitches
// the bike up; the engine's level pose, once left out there, let it tip until the back wheel
// drove it up the face, and a wheel's ray meeting the face side-on pushed off it as if it were
// ground: thrown 1.7 to 9 m up, or 0.6 to 0.9 m into the wall.
struct IntoABox {
    const char* key;
    double at;    ///< s of full throttle before the turn
    double lean;  ///< s of the turn before the wall stands in front
};

void PrintTo(const IntoABox& c, std::ostream* os) {
    *os << "\"" << c.key << "\" after " << c.at << " s, wall " << c.lean << " s later";
}

class FreeRideIntoABox : public ::testing::TestWithParam<IntoABox> {};

TEST_P(FreeRideIntoABox, StopsAtTheFaceAndStaysOnTheGround) {
    const IntoABox c = GetParam();
    const fs::path script = ThrottleThenHold("box", c.key, c.at);
    Ride r("FreeRide", script.string());
    fs::remove(script);
    Engine& engine = r.app->engine();
    const PhysicsWorld& world = *engine.Get<PhysicsWorld>();
    GameObject& bike = *engine.Find("MotorBike");
    const auto& body = *bike.GetComponent<RigidBody>();
    r.Until(c.at + c.lean);
    // A wall 6 m wide, 2 m high and 1 m thick standing on the field 5 m along the bike's path.
    Vec3 along = body.velocity();
    along.y = 0;
    ASSERT_GT(glm::length(along), 5.0f) << "still riding";
    along = glm::normalize(along);
    Vec3 site = bike.transform().position() + along * 5.5f;
    const auto ground = world.Raycast(site + Vec3(0, 20, 0), Vec3(0, -1, 0), 40);
    ASSERT_TRUE(ground);
    site.y = ground->point.y + 1;
    GameObject& wall = engine.CreateObject("Wall");
    wall.transform().SetPosition(site);
    wall.transform().SetRotation(glm::quatLookAt(-along, Vec3(0, 1, 0)));
    wall.AddComponent<BoxCollider>().EditSettings().size = {6, 2, 1};
    const float startY = bike.transform().position().y;
    float sink = 0, rise = 0;
    bool inside = false;
    while (engine.time().unscaledTime() < c.at + c.lean + 3) {
        r.Until(engine.time().unscaledTime() + 1.0 / 60);
        const Transform& t = bike.transform();
        sink = std::max(sink, world.SinkDepth(body, t.position(), t.rotation()));
        rise = std::max(rise, t.position().y - startY);
        const Vec3 in = glm::inverse(wall.transform().rotation()) * (t.position() - site);
        inside = inside || (std::fabs(in.x) < 3 && std::fabs(in.y) < 1 && std::fabs(in.z) < 0.5f);
    }
    EXPECT_LT(sink, 0.1f) << "m the body got into the wall (or the field)";
    EXPECT_LT(rise, 1.0f) << "m thrown up";
    EXPECT_FALSE(inside) << "the bike's origin got into the wall";
    EXPECT_EQ(engine.log().Count(LogLevel::Error), 0);
}

INSTANTIATE_TEST_SUITE_P(FreeRideScenario, FreeRideIntoABox,
                         ::testing::Values(IntoABox{"d", 7, 0.4}, IntoABox{"d", 7, 2},
                                           IntoABox{"a", 10, 0.4}, IntoABox{"a", 10, 2},
                                           IntoABox{"d", 13, 0.4}, IntoABox{"d", 13, 2}),
                         [](const auto& info) {
                             return std::string(info.param.key[0] == 'a' ? "Left" : "Right") +
                                    "After" + std::to_string(int(info.param.at)) + "s" +
                                    (info.param.lean > 1 ? "Leaned" : "Leaning");
                         });

TEST(FreeRideScenario, MenuButtonLeadsInAndTheBackKeyLeadsOut) {
    const fs::path script =
        fs::temp_directory_path() / ("apex_ride_menu_" + std::to_string(::getpid()));
    // The menu's FREE RIDE button at (350, 706, 250, 60) of 1280 x 800, bottom-left origin.
    std::ofstream(script) << R"({"t":1.0,"touch":"begin","id":0,"x":475,"y":64})"
                             "\n"
                          << R"({"t":1.1,"touch":"end","id":0})"
                             "\n"
                          << R"({"t":4.0,"key":"down","name":"escape"})"
                             "\n"
                          << R"({"t":4.1,"key":"up","name":"escape"})"
                             "\n";
    Ride r("Menu", script.string());
    r.Until(0.2);
    EXPECT_EQ(r.Scene(), "Menu");
    // The showroom turns (Rotate, 25 degrees a second about y).
    Transform& showroom = r.app->engine().Find("Showroom")->transform();
    const float yaw = showroom.eulerAngles().y;
    r.Until(0.5);
    EXPECT_NEAR(DeltaAngle(yaw, showroom.eulerAngles().y), 25 * 0.3f, 0.5f);
    r.Until(2);
    EXPECT_EQ(r.Scene(), "FreeRide");
    EXPECT_EQ(r.app->input().sleepTimeout(), InputState::kNeverSleep) << "StayAwake";
    r.Until(5);
    EXPECT_EQ(r.Scene(), "Menu");
    fs::remove(script);
}

// The bike and rider bought and selected in the shops by tapping their buttons dress the
// player's bike in every race; the computer riders draw their looks from the same four.
TEST(ShopLooks, TheChosenBikeAndRiderDressThePlayerInEveryRace) {
    Ride r("PlayerSelection", "", [](SavedStore& s) {
        s.SetInt("Credits", 5000);
        s.SetString("ProfileName", "Bo");
    });
    {
        apex::test::AppFinger finger(*r.app);
        finger.Wait(1);
        // The middle of each named button where it stands, once the screen has slid in.
        for (const char* b : {"BikesButton", "NextBike", "NextBike", "BikeBuy_2", "BikeSelect_2",
                              "BikesBack", "RidersButton", "NextRider", "NextRider", "NextRider",
                              "RiderBuy_3", "RiderSelect_3", "RidersBack"}) {
            SCOPED_TRACE(b);
            GameObject* o = r.app->engine().Find(b);
            ASSERT_TRUE(o && o->activeInHierarchy()) << "not on the screen";
            finger.Tap(FollowObject(o->transform(), o->GetComponent<UiButton>()->rect), 0.8);
        }
    }
    SavedStore& store = *r.app->store();
    EXPECT_EQ(store.GetInt("SelectedIndex"), 2);
    EXPECT_EQ(store.GetInt("SelectedPlayer"), 3);
    EXPECT_EQ(store.GetInt("Credits"), 5000 - 1200 - 1600);

    for (const char* track : {"Track1", "Track2", "Track3"}) {
        SCOPED_TRACE(track);
        r.app->engine().Get<SceneManager>()->LoadScene(track);
        r.Until(r.app->engine().time().unscaledTime() + 1);
        ASSERT_EQ(r.Scene(), track);
        const nlohmann::json report = r.race.Report(r.app->engine());
        EXPECT_EQ(report["player_bike"], "ShopBike_2");
        EXPECT_EQ(report["player_rider"], "ShopRider_3");
        for (auto [bike, part] :
             {std::pair{"MotoEnemy_A", "Tank"}, {"MotoEnemy_B", "Rider/Head"}}) {
            const Transform* t = r.app->engine().Find(bike)->transform().Find(part);
            ASSERT_NE(t, nullptr) << bike;
            const auto* mr = t->gameObject().GetComponent<MeshRenderer>();
            ASSERT_TRUE(mr && mr->texture) << bike;
            EXPECT_TRUE(mr->texture->name().starts_with("Shop")) << mr->texture->name();
        }
        EXPECT_EQ(report["leader_by_distance"].is_string(), true);
    }
}

}  // namespace
