// The proving ground as the game loads it: the AI bike rides its waypoint loop, the player's
// keyboard bike rides, turned round it shows the wrong-way sign and a reset puts it back on
// the loop; the camera follows and switches to the fixed viewpoints.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "game/Register.h"
#include "game/player/BikeCamera.h"
#include "game/player/BikeControl.h"
#include "game/player/BikeResetAndWrongWay.h"
#include "platform/app/App.h"
#include "platform/fx/ParticleSystem.h"
#include "platform/input/Input.h"
#include "platform/physics/RigidBody.h"

using namespace apex;
namespace fs = std::filesystem;

namespace {

struct Ground {
    fs::path store = fs::temp_directory_path() / ("apex_proving_" + std::to_string(::getpid()));
    AppOptions options() const {
        AppOptions o;
        o.headless = true;
        o.content = APEX_CONTENT_DIR;
        o.store = store.string();
        o.scene = "ProvingGround";
        return o;
    }
    ~Ground() { fs::remove(store); }
};

// Presses and lets go of keys at the start of the next frame, after the app's own input feed.
class Keys : public Subsystem {
  public:
    explicit Keys(InputState& in) : in_(in) {}
    std::vector<std::string> down, up;
    void BeginFrame(Engine&) override {
        for (const std::string& k : down) in_.KeyDown(k);
        for (const std::string& k : up) in_.KeyUp(k);
        down.clear();
        up.clear();
    }

  private:
    InputState& in_;
};

TEST(ProvingGround, TheBikesRideTheLoopAndThePlayerIsPutBack) {
    Ground g;
    App app(g.options());
    RegisterGameComponents(app.components());
    Keys keys(app.input());
    app.engine().AddSubsystem(&keys);
    app.Open();
    app.Frame(App::kHeadlessFrame);
    auto seconds = [&](double s) {
        for (int i = 0; i < int(s * 60); ++i) app.Frame(App::kHeadlessFrame);
    };
    Engine& e = app.engine();
    GameObject* player = e.Find("Player");
    GameObject* ai = e.Find("AI_Motorbike");
    ASSERT_TRUE(player && ai);
    BikeControl& pc = *player->GetComponent<BikeControl>();
    BikeControl& ac = *ai->GetComponent<BikeControl>();
    BikeResetAndWrongWay& guard = *player->GetComponent<BikeResetAndWrongWay>();
    GameObject* sign = guard.WrongWayHUD;  // hidden, so not found by name
    ASSERT_NE(sign, nullptr);
    EXPECT_EQ(ac.waypoints.size(), 12u);
    EXPECT_TRUE(pc.CanControl && ac.CanControl) << "the scene hands the controls over";

    // The AI goes round: every waypoint of the loop is reached in a minute and a half.
    std::set<int> reached;
    for (int i = 0; i < 90 * 60 && reached.size() < 12; ++i) {
        app.Frame(App::kHeadlessFrame);
        reached.insert(ac.currentWaypoint);
    }
    EXPECT_EQ(reached.size(), 12u);
    EXPECT_LT(ac.speed, 400);
    EXPECT_LT(std::fabs(ai->transform().position().y - 0.45f), 0.3f) << "still on its wheels";

    // The player rides by the keyboard along the first stretch of the loop.
    const Vec3 start = player->transform().position();
    keys.down = {"up"};
    seconds(4);
    EXPECT_GT(glm::distance(player->transform().position(), start), 15);
    EXPECT_GE(guard.currentWaypoint, 1);
    keys.up = {"up"};
    EXPECT_FALSE(sign->activeSelf());

    // Turned round: the sign shows; a reset puts it on the last waypoint passed, facing along.
    RigidBody& body = *player->GetComponent<RigidBody>();
    body.SetRotation(body.rotation() * glm::angleAxis(3.14159265f, Vec3(0, 1, 0)));
    seconds(0.2);
    EXPECT_TRUE(sign->activeSelf());
    pc.ResetBike();
    ASSERT_NE(guard.wayPoint, nullptr);
    EXPECT_LT(glm::distance(body.position(), guard.wayPoint->position()), 1e-3f);
    seconds(0.2);
    EXPECT_FALSE(sign->activeSelf());

    // The camera chases from behind, and C walks through the three viewpoints back to it.
    BikeCamera& cam = *e.FindObjectOfType<BikeCamera>();
    EXPECT_EQ(cam.cameraSwitchView.size(), 3u);
    for (int press = 0; press < 4; ++press) {
        keys.down = {"c"};
        app.Frame(App::kHeadlessFrame);
        keys.up = {"c"};
        app.Frame(App::kHeadlessFrame);
        if (press < 3) {
            EXPECT_EQ(cam.transform().position(), cam.cameraSwitchView[press]->position());
        }
    }
    EXPECT_EQ(cam.Switch, 0);
    EXPECT_EQ(e.log().Count(LogLevel::Error), 0);
    app.engine().RemoveSubsystem(&keys);
}

// Shift held on the straight: once the boost runs the visible body turns about the rear axle,
// so the front wheel leaves the ground while the rear one stays on it, and both exhausts flame.
TEST(ProvingGround, TheBoostLiftsTheFrontWheelAndLightsTheFlames) {
    Ground g;
    App app(g.options());
    RegisterGameComponents(app.components());
    Keys keys(app.input());
    app.engine().AddSubsystem(&keys);
    app.Open();
    app.Frame(App::kHeadlessFrame);
    GameObject* player = app.engine().Find("Player");
    ASSERT_NE(player, nullptr);
    BikeControl& pc = *player->GetComponent<BikeControl>();
    const Transform& front = *pc.bikeWheels.wheels.wheelFront;
    const Transform& back = *pc.bikeWheels.wheels.wheelBack;
    auto rise = [&] {
        return glm::dot(front.position() - back.position(), player->transform().up());
    };
    const float level = rise();
    keys.down = {"up", "left shift"};
    int frames = 0;
    while (!pc.shifting && frames++ < 10 * 60) app.Frame(App::kHeadlessFrame);
    ASSERT_TRUE(pc.shifting) << "the boost started above 50";
    const float rearHeight = back.position().y;
    for (int i = 0; i < 60; ++i) app.Frame(App::kHeadlessFrame);
    EXPECT_GT(pc.Wheelie, 25);
    EXPECT_GT(rise() - level, 0.5f) << "the front wheel is up";
    EXPECT_LT(std::fabs(back.position().y - rearHeight), 0.1f) << "the rear wheel stays down";
    for (ParticleSystem* p : {pc.bikeParticles.shiftParticle1, pc.bikeParticles.shiftParticle2}) {
        ASSERT_NE(p, nullptr);
        EXPECT_GT(p->emissionRate, 40);
        EXPECT_GT(p->particleCount(), 5) << "flames in the air";
    }
    app.engine().RemoveSubsystem(&keys);
}

}  // namespace
