// The chase camera with its viewpoints, the wrong-way sign and the put-back at the last
// waypoint, on a geared bike built in code.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "game/common/Messages.h"
#include "game/player/BikeCamera.h"
#include "game/player/BikeResetAndWrongWay.h"
#include "game/player/DisableObject.h"
#include "game/player/MotoBike_01.h"
#include "platform/core/ClassWide.h"
#include "platform/render/Camera.h"
#include "tests/geared/GearedRig.h"

using namespace apex;
using namespace geared_test;

namespace {

// The only layer in the camera's line-of-sight mask; colliders on other layers must not move the
// camera.
constexpr int kWallLayer = 8;

// Hangs the bike at height 5 without gravity, so it holds still and camera distances can be
// checked closely. The rider is a child of the main body and moves with the bike until a test
// takes him off.
struct CameraRig : GearedRig {
    GearedBike bike;
    BikeCamera* cam = nullptr;
    GameObject* rider = nullptr;
    CameraRig() {
        Weightless();
        bike = MakeGeared({.at = Vec3(0, 5, 0)});
        rider = &engine.CreateObject("Rider", &bike.mainBody->gameObject());
        rider->transform().SetLocalPosition(Vec3(0, 1, 0));
        cam = &camera->AddComponent<BikeCamera>();
        cam->target = &bike.object->transform();
        cam->BikerMan = &rider->transform();
        cam->lineOfSightMask = LayerBit(kWallLayer);
    }
    float fov() const { return camera->GetComponent<Camera>()->fieldOfView; }
};

TEST(BikeCamera, FieldOfViewFollowsTheSpeedReading) {
    struct Case {
        float speed, fov;
    };
    // The cases fit 60 + speed / 10 kept within 60 to 90: 150 gives 75, 400 would give 100 and
    // stops at 90, and -50 would give 55 and stays at 60.
    for (const Case& c : std::vector<Case>{{0, 60}, {150, 75}, {400, 90}, {-50, 60}}) {
        EXPECT_FLOAT_EQ(BikeCamera::FieldOfView(c.speed), c.fov) << c.speed;
    }
    CameraRig r;
    // The reading is 2.7 times the velocity, so dividing by it sets up a reading of 150, for which
    // the table above expects 75.
    r.bike.body->SetVelocity(Vec3(0, 0, 150 / 2.7f));
    r.Frame();
    EXPECT_NEAR(r.fov(), 75, 0.05f) << "the camera itself, from the bike's reading";
}

TEST(BikeCamera, ChaseViewBehindAndPulledInByAWallOnABlockingLayer) {
    CameraRig r;
    r.Seconds(3);  // the heading has settled behind the bike, facing +z
    const Vec3 aim = r.bike.position() + Vec3(0, 1, 0);
    // A unit vector out of the back of the camera; as the camera looks at the aim point, it also
    // runs from there to the camera.
    const Vec3 back = r.camera->transform().rotation() * Vec3(0, 0, -1);
    EXPECT_NEAR(glm::distance(r.camera->transform().position(), aim), 5, 1e-3f);
    EXPECT_NEAR(r.camera->transform().eulerAngles().x, 20, 0.01f);
    EXPECT_LT(back.z, -0.9f);

    // A wall 2 units behind the aim point: on a blocking layer it pulls the camera in; on
    // another layer it does not.
    for (bool blocking : {false, true}) {
        auto& wall = r.engine.CreateObject(blocking ? "Wall" : "Glass");
        wall.SetLayer(blocking ? kWallLayer : 3);
        // Upright, its face through the point 2 units back along the line of sight.
        const Vec3 across = glm::normalize(Vec3(back.x, 0, back.z));
        // The box is 1 thick, so moving its centre half a unit further back puts the near face,
        // not the middle, 2 units behind the aim point.
        wall.transform().SetPosition(aim + back * 2.0f + across * 0.5f);
        wall.transform().SetRotation(LookRotation(across));
        wall.AddComponent<BoxCollider>().EditSettings().size = {20, 20, 1};
        r.Frame();
        const float d =
            glm::distance(r.camera->transform().position(), r.bike.position() + Vec3(0, 1, 0));
        EXPECT_NEAR(d, blocking ? 2 : 5, 1e-2f) << (blocking ? "wall" : "other layer");
        // The first box has to go before the wall is placed at the same spot. The frame after it
        // lets the camera settle on the cleared view.
        if (!blocking) r.engine.Destroy(wall);
        r.Frame();
    }
}

TEST(BikeCamera, CFourTimesWithThreeViewpointsIsTheChaseViewAgain) {
    CameraRig r;
    std::vector<Transform*> views;
    for (int i = 0; i < 3; ++i) {
        auto& v = r.engine.CreateObject("View" + std::to_string(i));
        v.transform().SetPosition(Vec3(10.0f * (i + 1), 3, 0));
        // Turned away from the chase heading, so the rotation check cannot pass with a camera that
        // never turned.
        v.transform().SetRotation(bike_test::Turn(-90, Vec3(0, 1, 0)));
        views.push_back(&v.transform());
    }
    r.cam->cameraSwitchView = views;
    r.Frame();
    for (int press = 1; press <= 4; ++press) {
        // Press and release get a frame each, so each round counts as one new key press.
        r.Frame([](InputState& in) { in.KeyDown("c"); });
        r.Frame([](InputState& in) { in.KeyUp("c"); });
        // 0 is the chase view and 1 to 3 are the viewpoints, so the fourth press wraps round to 0.
        EXPECT_EQ(r.cam->Switch, press % 4);
        if (press < 4) {
            // The position jumps at once, but the rotation eases in, hence the two seconds before
            // it is compared. The absolute value is taken because a quaternion and its negative
            // are the same rotation.
            EXPECT_EQ(r.camera->transform().position(), views[press - 1]->position());
            r.Seconds(2);
            EXPECT_GT(
                std::fabs(glm::dot(r.camera->transform().rotation(), views[press - 1]->rotation())),
                0.9999f)
                << "turned to the viewpoint";
        }
    }
    r.Frame();
    EXPECT_NEAR(glm::distance(r.camera->transform().position(), r.bike.position() + Vec3(0, 1, 0)),
                5, 1e-3f);
    r.cam->CameraSwitch();  // the on-screen button does the same
    EXPECT_EQ(r.cam->Switch, 1);
}

TEST(BikeCamera, AfterACrashItStaysAndWatchesTheRider) {
    CameraRig r;
    r.Seconds(1);
    r.bike.control->crash = true;
    // The rider is thrown off to the side.
    r.rider->transform().SetParent(nullptr);
    r.rider->transform().SetPosition(r.bike.position() + Vec3(4, -1, 3));
    const Vec3 at = r.camera->transform().position();
    for (int i = 0; i < 30; ++i) {
        // Over 30 frames the bike moves 15 units on, so a camera still following it could not keep
        // its exact position. The rider has no parent by now and stays where he was put.
        r.bike.body->SetPosition(r.bike.position() + Vec3(0, 0, 0.5f));
        r.Frame();
        EXPECT_EQ(r.camera->transform().position(), at);
        const Vec3 want = glm::normalize(r.rider->transform().position() - at);
        EXPECT_GT(glm::dot(r.camera->transform().forward(), want), 0.9999f);
    }
}

// Sets out the waypoints before the guard is added and ends with a frame, so a test begins with
// the guard started and the bike at the origin, short of the first waypoint.
struct WrongWayRig : GearedRig {
    GearedBike bike;
    BikeResetAndWrongWay* guard = nullptr;
    GameObject* sign = nullptr;
    WrongWayRig() {
        Weightless();
        // A track along +z, then turning towards +x; each waypoint faces along it.
        Point(Vec3(0, 0, 20), 0);
        Point(Vec3(0, 0, 40), 0);
        Point(Vec3(20, 0, 60), 90);
        bike = MakeGeared({.at = Vec3(0, 1, 0)});
        sign = &engine.CreateObject("WrongWay");
        guard = &bike.object->AddComponent<BikeResetAndWrongWay>();
        guard->WrongWayHUD = sign;
        Frame();
    }
    // Turns the body about y, in degrees, and runs a frame so that the guard works out its angle
    // anew.
    void Face(float heading) {
        bike.body->SetRotation(bike_test::Turn(heading, Vec3(0, 1, 0)));
        Frame();
    }
};

TEST(WrongWay, SignOnlyPastTheMaxAngle) {
    WrongWayRig r;
    ASSERT_EQ(r.guard->waypoints.size(), 3u);
    struct Case {
        float heading;
        int angle;
        bool sign;
    };
    // The angle is a whole number without sign: 90.9 is cut to 90 and shows no sign, 91 does, and
    // -120 counts as 120. Ending on 45 shows that the sign goes away again.
    const std::vector<Case> cases = {{0, 0, false},     {90.9f, 90, false}, {91, 91, true},
                                     {-120, 120, true}, {180, 180, true},   {45, 45, false}};
    for (const Case& c : cases) {
        r.Face(c.heading);
        EXPECT_EQ(r.guard->angle, c.angle) << c.heading;
        EXPECT_EQ(r.sign->activeSelf(), c.sign) << c.heading;
    }
}

TEST(WrongWay, ResetPutsTheBikeAtTheLastWaypointWithItsWorldRotation) {
    WrongWayRig r;
    // Before the first waypoint is reached, the first one is the put-back point.
    r.bike.control->ResetBike();
    EXPECT_NEAR(glm::distance(r.bike.position(), Vec3(0, 0, 20)), 0, 1e-4f);
    // Ride the bike past the first two waypoints, then turned round and off to the side.
    for (float z : {20.0f, 40.0f}) {
        r.bike.body->SetPosition(Vec3(0, 0, z));
        r.Frame();
    }
    // Both values name the waypoint to reach next, so after two passed it is 2 and the put-back
    // point is the one before, waypoints[1].
    EXPECT_EQ(r.guard->currentWaypoint, 2);
    EXPECT_EQ(r.guard->myWayPoint, 2);
    r.bike.body->SetPosition(Vec3(-30, 2, 10));
    r.Face(200);
    EXPECT_TRUE(r.sign->activeSelf());
    // A parent turns the waypoint, so its world rotation differs from its local one.
    Transform& wp = *r.guard->waypoints[1];
    r.container->transform().SetRotation(bike_test::Turn(10, Vec3(0, 1, 0)));
    // Read after the container has turned, since the turn moves the waypoint as well as rotating
    // it.
    const Vec3 p = wp.position();
    const Quat q = wp.rotation();
    ASSERT_GT(std::fabs(glm::dot(q, wp.localRotation())), 0.0f);
    // The 10 degree turn gives a dot product of cos 5 = 0.996, so world and local rotation are far
    // enough apart for the check below to tell which was used.
    ASSERT_LT(std::fabs(glm::dot(q, wp.localRotation())), 0.999f);
    r.bike.body->SetVelocity(Vec3(1, 0, 0));
    r.engine.Send(*r.bike.object, msg::ResetBikeNew);
    EXPECT_NEAR(glm::distance(r.bike.position(), p), 0, 1e-4f);
    EXPECT_GT(std::fabs(glm::dot(r.bike.body->rotation(), q)), 0.99999f);
    // No frame runs between the reset and this check, so neither drag nor steering can have
    // changed the velocity.
    EXPECT_EQ(r.bike.body->velocity(), Vec3(1, 0, 0)) << "velocities are kept";
}

TEST(DisableObject, HiddenOnlyWithTiltSteering) {
    for (const char* controls : {"Sensor", "Touch", ""}) {
        ResetClassWideValues();
        GearedRig r;
        // Set after the reset, which would otherwise undo it, and before the first frame, in which
        // the component makes its choice.
        MotoBike_01::Controls = controls;
        auto& o = r.engine.CreateObject("Buttons");
        o.AddComponent<DisableObject>();
        r.Frame();
        EXPECT_EQ(o.activeSelf(), std::string(controls) != "Sensor") << controls;
        // Would hide the buttons if the setting were read each frame; the choice made at the start
        // has to stand.
        MotoBike_01::Controls = "Sensor";
        r.Frames(3);
        EXPECT_EQ(o.activeSelf(), std::string(controls) != "Sensor") << "not followed later";
    }
    // Leaves no control setting behind for tests that run later in the same process.
    ResetClassWideValues();
}

}  // namespace
