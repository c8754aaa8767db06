// The geared bike's rider on the proving ground as the game loads it: pinned to the bar and
// pegs while riding, thrown off as a ragdoll by an obstacle at speed, seated again after its
// rest on the motorbike put back at its last waypoint.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <string>

#include "game/Register.h"
#include "game/player/BikeAnimation.h"
#include "game/player/BikeControl.h"
#include "game/player/BikeResetAndWrongWay.h"
#include "platform/anim/Animator.h"
#include "platform/app/App.h"
#include "platform/input/Input.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"

using namespace apex;
namespace fs = std::filesystem;

namespace {

constexpr float kReading = 2.7f;  // speed reading per m/s

// Runs something at the start of every frame, before its physics steps.
class EachFrame : public Subsystem {
  public:
    // An empty function leaves the frame alone. The ragdoll test sets it to nullptr after the
    // crash, so the bike is no longer driven while the rider lies on the ground.
    std::function<void()> run;
    void BeginFrame(Engine&) override {
        if (run) run();
    }
};

// Member order matters here: store comes before app, whose initialiser reads it, and hook comes
// after app, so it is destroyed first. The destructor takes hook out of the engine while both
// still exist.
struct Ground {
    // The process id keeps test programs that run at the same time out of each other's store.
    fs::path store = fs::temp_directory_path() / ("apex_rider_" + std::to_string(::getpid()));
    App app{[&] {
        AppOptions o;
        o.headless = true;
        o.content = APEX_CONTENT_DIR;
        o.store = store.string();
        o.scene = "ProvingGround";
        return o;
    }()};
    EachFrame hook;
    GameObject* player = nullptr;
    GameObject* ai = nullptr;
    BikeControl* pc = nullptr;
    BikeAnimation* ba = nullptr;
    RigidBody* body = nullptr;

    // The component types are registered before Open loads the scene that uses them, and one frame
    // runs before the objects are looked up.
    Ground() {
        RegisterGameComponents(app.components());
        app.engine().AddSubsystem(&hook);
        app.Open();
        app.Frame(App::kHeadlessFrame);
        player = app.engine().Find("Player");
        ai = app.engine().Find("AI_Motorbike");
        pc = player->GetComponent<BikeControl>();
        ba = player->GetComponent<BikeAnimation>();
        body = player->GetComponent<RigidBody>();
        // The computer's bike stands still out of the way unless a test moves it.
        ai->GetComponent<BikeControl>()->DisableControls();
    }
    ~Ground() {
        app.engine().RemoveSubsystem(&hook);
        fs::remove(store);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) app.Frame(App::kHeadlessFrame);
    }
    // Rounds to the nearest frame at 60 a second, so a product a hair under a whole number does
    // not lose one; 1.5 s is 90 frames.
    void Seconds(double s) { Frames(int(std::lround(s * 60))); }
    // Keeps the player's bike going straight ahead at this speed reading (negative: backwards).
    void Hold(float reading) {
        // The whole velocity is replaced every frame along the current heading, so whatever the
        // last frame's forces did to it does not add up. A reading of 40 gives 40 / 2.7, about
        // 14.8 m/s.
        hook.run = [this, reading] {
            body->SetVelocity(player->transform().forward() * (reading / kReading));
        };
    }
    // The path starts below the rider's own root, not the bike's, so the same path finds the bone
    // whether the rider is seated or thrown off.
    Transform& bone(const std::string& path) {
        Transform* t = ba->player->Find(path);
        EXPECT_NE(t, nullptr) << path;
        return *t;
    }
    // A static crate, 1 m high on the ground, whose near face stands `ahead` m in front of the
    // crash ray's start; a thrown rider flies over it.
    GameObject& Obstacle(float ahead, const std::string& name = "Crate", bool trigger = false) {
        GameObject& o = app.engine().CreateObject(name);
        const Transform& ep = *ba->eventPoint;
        // The box is 1 m deep, so its centre goes half a metre beyond the near face: with ahead =
        // 1.3 the centre is 1.8 m from the event point. Taking the player's rotation keeps that
        // face square to the road.
        Vec3 at = ep.position() + ep.forward() * (ahead + 0.5f);
        at.y = 0.5f;
        o.transform().SetPosition(at);
        o.transform().SetRotation(player->transform().rotation());
        auto& box = o.AddComponent<BoxCollider>();
        box.EditSettings().size = {3, 1, 1};
        box.EditSettings().isTrigger = trigger;
        return o;
    }
};

float Gap(const Transform& a, const Transform& b) {
    return glm::distance(a.position(), b.position());
}

TEST(Rider, WhileRidingHandsAndFeetAreOnTheBarAndPegs) {
    Ground g;
    ASSERT_TRUE(g.ba && g.ba->ikActive && g.ba->animator);
    g.Hold(40);
    g.Seconds(1.5);
    ASSERT_GT(g.pc->speed, 30);
    EXPECT_TRUE(g.ba->player->parent()) << "still seated";
    const auto& t = g.ba->IKPoints;
    EXPECT_LT(Gap(g.bone("Hips/UpperArmL/LowerArmL/HandL"), *t.leftHand), 0.02f);
    EXPECT_LT(Gap(g.bone("Hips/UpperArmR/LowerArmR/HandR"), *t.rightHand), 0.02f);
    EXPECT_LT(Gap(g.bone("Hips/UpperLegL/LowerLegL/FootL"), *t.leftFoot), 0.02f);
    EXPECT_LT(Gap(g.bone("Hips/UpperLegR/LowerLegR/FootR"), *t.rightFoot), 0.02f);
    EXPECT_NEAR(g.ba->animator->GetFloat("speed"), g.pc->speed, 1e-3f);
}

TEST(Rider, InReverseTheRightHandIsFree) {
    Ground g;
    // The gear is set again every frame along with the velocity, so a gear change made during one
    // frame does not last into the next.
    g.hook.run = [&] {
        g.body->SetVelocity(g.player->transform().forward() * (-5 / kReading));
        g.pc->currentGear = 0;  // reverse
    };
    g.Seconds(1);
    // The control's speed is a magnitude and stays positive in reverse; the sign appears only in
    // the animation's copy, which is what the animator receives.
    EXPECT_NEAR(g.pc->speed, 5, 0.2f);
    EXPECT_NEAR(g.ba->speed, -g.pc->speed, 1e-4f);
    EXPECT_NEAR(g.ba->animator->GetFloat("speed"), g.ba->speed, 1e-4f);
    const auto& t = g.ba->IKPoints;
    EXPECT_LT(Gap(g.bone("Hips/UpperArmL/LowerArmL/HandL"), *t.leftHand), 0.02f);
    // The right hand's goal stayed where the animation put the hand, not on the grip.
    Animator& a = *g.ba->animator;
    // The two limits are far apart on purpose: the left goal must match its grip to a tenth of a
    // millimetre, while the right one must miss its grip by more than a centimetre.
    EXPECT_GT(glm::distance(a.GetIKPosition(IKGoal::RightHand), t.rightHand->position()), 0.01f);
    EXPECT_LT(glm::distance(a.GetIKPosition(IKGoal::LeftHand), t.leftHand->position()), 1e-4f);
}

// What the crash ray in front of a motorbike at speed does with what it finds.
TEST(Rider, WhatIsAheadDecidesBetweenCrashBrakeAndNothing) {
    // Here crash also stands for the rider being thrown off, and saysBike for a new "Bike" line in
    // the log.
    struct Case {
        const char* what;
        float reading;
        bool crash, brake, saysBike;
    };
    // The crate at 60 and at 50 brackets the crash speed, with exactly 50 still harmless. The bike
    // cases show that the name decides: "(2)" is treated like a crate, while the other three names
    // make the player brake.
    const Case cases[] = {
        {"Crate", 60, true, false, false},           {"Crate", 50, false, false, false},
        {"AI_Motorbike", 60, false, true, true},     {"AI_Motorbike (1)", 60, false, true, true},
        {"AI_Motorbike (3)", 60, false, true, true}, {"AI_Motorbike (2)", 60, true, false, false},
        {"BrakeZone", 60, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.what << " at " << c.reading);
        // Each case loads the scene afresh, because a crash, a brake or a renamed bike would carry
        // over into the next one.
        Ground g;
        g.hook.run = [&] {
            // The reading is taken from the velocity at the start of the step: exactly this.
            const Vec3 f = g.player->transform().forward();
            // 50 / 2.7 is not exact in floating point, and multiplying back could land just above
            // 50 and turn the harmless case into a crash. The loop steps down one float at a time
            // until the reading is no higher than asked.
            float v = c.reading / kReading;
            while (kReading * glm::length(f * v) > c.reading) v = std::nextafter(v, 0.0f);
            g.body->SetVelocity(f * v);
        };
        // The bike gets up to speed with the road still clear, so the single frame after the
        // obstacle is placed is the one that decides.
        g.Frames(3);
        // Lines logged before the obstacle appears are counted first, so that only a new one
        // satisfies saysBike.
        const int bikeLines = [&] {
            int n = 0;
            for (const auto& l : g.app.engine().log().Lines())
                if (l.text == "Bike") ++n;
            return n;
        }();
        // rfind with position 0 is a prefix test, so all four bike names take this branch and the
        // crate and brake zone take the other.
        if (std::string(c.what).rfind("AI_Motorbike", 0) == 0) {
            // The computer's bike itself, turned across the road ahead.
            g.ai->SetName(c.what);
            RigidBody& aiBody = *g.ai->GetComponent<RigidBody>();
            const Transform& ep = *g.ba->eventPoint;
            aiBody.SetPosition(ep.position() + ep.forward() * (0.9f + 0.225f + 0.4f) -
                               Vec3(0, 0.3f, 0));
            aiBody.SetRotation(g.player->transform().rotation() *
                               glm::angleAxis(1.5707963f, Vec3(0, 1, 0)));
        } else {
            // The near face starts 1.3 m ahead. At a reading of 60 the bike covers about 22.2 / 60
            // = 0.37 m in a frame, so it closes in on the face without reaching it.
            GameObject& o = g.Obstacle(0.9f + 0.4f, c.what, std::string(c.what) == "BrakeZone");
            if (std::string(c.what) == "BrakeZone") o.SetTag("BrakeZone");
        }
        g.Frames(1);
        EXPECT_EQ(g.pc->crash, c.crash);
        EXPECT_EQ(g.ba->player->parent() == nullptr, c.crash) << "thrown off";
        EXPECT_EQ(g.pc->brake, c.brake);
        int now = 0;
        for (const auto& l : g.app.engine().log().Lines())
            if (l.text == "Bike") ++now;
        EXPECT_EQ(now > bikeLines, c.saysBike);
        if (c.crash) {
            // Exact equality holds because the rest has only just been set and no time has been
            // taken off it yet.
            EXPECT_EQ(g.ba->timer, g.ba->RestTime);
        }
    }
}

TEST(Rider, ThrownOffTheRagdollFallsInOnePieceRestsAndSitsAgainAtTheLastWaypoint) {
    Ground g;
    BikeResetAndWrongWay& guard = *g.player->GetComponent<BikeResetAndWrongWay>();
    g.Hold(60);
    g.Frames(3);
    // Pairs of neighbouring joints, parent first. A joint that gives way shows up as a change in
    // the distance between its pair.
    const std::vector<std::pair<std::string, std::string>> limbs = {
        {"Hips", "Hips/Head"},
        {"Hips/UpperArmL", "Hips/UpperArmL/LowerArmL"},
        {"Hips/UpperArmL/LowerArmL", "Hips/UpperArmL/LowerArmL/HandL"},
        {"Hips/UpperArmR", "Hips/UpperArmR/LowerArmR"},
        {"Hips/UpperLegL", "Hips/UpperLegL/LowerLegL"},
        {"Hips/UpperLegL/LowerLegL", "Hips/UpperLegL/LowerLegL/FootL"},
        {"Hips/UpperLegR", "Hips/UpperLegR/LowerLegR"},
        {"Hips", "Hips/UpperArmL"},
        {"Hips", "Hips/UpperArmR"},
        {"Hips", "Hips/UpperLegL"},
        {"Hips", "Hips/UpperLegR"}};
    std::vector<float> lengths;
    // Measured while the rider is still seated, as the reference for every later length.
    for (const auto& [a, b] : limbs) lengths.push_back(Gap(g.bone(a), g.bone(b)));
    Transform& hips = g.bone("Hips");
    const float seatedHeight = hips.position().y;

    g.Obstacle(0.9f + 0.4f);
    g.Frames(1);
    ASSERT_TRUE(g.pc->crash);
    ASSERT_EQ(g.ba->player->parent(), nullptr);
    // Without this the hook would go on pushing the bike forward at 60 throughout the rest.
    g.hook.run = nullptr;
    RigidBody& hipsBody = *hips.gameObject().GetComponent<RigidBody>();
    EXPECT_FALSE(hipsBody.settings().isKinematic);
    // The bike was doing 60 / 2.7, about 22 m/s, so 10 leaves room for what the first frame takes
    // away.
    EXPECT_GT(glm::length(hipsBody.velocity()), 10) << "thrown with the bike's speed";

    float lowest = seatedHeight, worst = 0;
    const int restFrames = int(std::lround(g.ba->RestTime * 60));
    // Stops 12 frames, or 0.2 s, before the rest ends, so the rider must still be lying in every
    // frame checked here.
    for (int i = 0; i < restFrames - 12; ++i) {
        g.Frames(1);
        lowest = std::min(lowest, hips.position().y);
        for (size_t k = 0; k < limbs.size(); ++k) {
            const float l = Gap(g.bone(limbs[k].first), g.bone(limbs[k].second));
            // The relative change in length, stretched or squeezed: a 0.40 m limb measured at 0.42
            // m gives 0.05, which is already too much.
            worst = std::max(worst, std::abs(l / lengths[k] - 1));
        }
        ASSERT_EQ(g.ba->player->parent(), nullptr) << "lies until the rest is over, frame " << i;
    }
    EXPECT_LT(worst, 0.05f) << "joints hold through the blow and the fall";
    // Checks the final pose limb by limb, so that a failure names the limb, which the single worst
    // value cannot do.
    for (size_t k = 0; k < limbs.size(); ++k)
        EXPECT_NEAR(Gap(g.bone(limbs[k].first), g.bone(limbs[k].second)) / lengths[k], 1, 0.05f)
            << limbs[k].second << ": lying, the limb has its length";
    EXPECT_LT(lowest, seatedHeight - 0.4f) << "fell to the ground";
    EXPECT_LT(lowest, 0.6f);

    // From 12 frames before the end of the rest to 12 after it, which leaves some slack around the
    // exact frame of the reset.
    g.Frames(24);
    EXPECT_EQ(g.ba->timer, 0);
    EXPECT_FALSE(g.pc->crash);
    EXPECT_EQ(g.ba->player->parent(), g.pc->bikeSetting.MainBody) << "seated again";
    EXPECT_EQ(g.ba->player->localPosition(), g.ba->myPosition);
    EXPECT_TRUE(hipsBody.settings().isKinematic);
    ASSERT_NE(guard.wayPoint, nullptr);
    // Only the horizontal distance counts, as the bike and the waypoint may differ in height.
    const Vec3 d = g.player->transform().position() - guard.wayPoint->position();
    EXPECT_LT(std::hypot(d.x, d.z), 0.3f) << "put back at the last waypoint";
    // The y of the up vector is the cosine of the tilt: 0.99 allows about 8 degrees, and 0.98 a
    // second later about 11.
    EXPECT_GT(g.player->transform().up().y, 0.99f) << "standing upright";
    g.Seconds(1);
    EXPECT_GT(g.player->transform().up().y, 0.98f) << "and stays up";
    EXPECT_LT(Gap(g.bone("Hips/UpperArmL/LowerArmL/HandL"), *g.ba->IKPoints.leftHand), 0.02f);
}

}  // namespace
