// The free-ride cameras: mouse orbit, scroll zoom and its limits, the swing behind the bike,
// falling back with speed, pulling in behind an obstacle; and the phone's chase camera.
#include <gtest/gtest.h>

#include <cmath>

#include "game/player/MotorBike_CameraMobile.h"
#include "game/player/MotorBike_CameraStandalone.h"
#include "game/player/MotorBike_Engine.h"
#include "platform/core/ClassWide.h"
#include "tests/player/BikeRig.h"

using namespace apex;
using namespace bike_test;

namespace {

// A camera and a plain box in place of a bike, with no engine script, so tests write the speed
// themselves. Class-wide values are reset at both ends, because the speed the camera reads belongs
// to a class and would leak into the next test.
struct CameraScene {
    Rig rig;
    GameObject* bike = nullptr;
    MotorBike_CameraStandalone* cam = nullptr;

    CameraScene() {
        ResetClassWideValues();
        rig.Weightless();
        bike = &rig.engine.CreateObject("Bike");
        // The camera skips this layer when it looks for obstacles; otherwise the bike's own box
        // would pull it in.
        bike->SetLayer(MotorBike_CameraStandalone::kIgnoredLayer);
        bike->AddComponent<BoxCollider>().EditSettings().size = {1, 1, 2};  // in the ignored layer
        GameObject& c = rig.engine.CreateObject("Orbit");
        cam = &c.AddComponent<MotorBike_CameraStandalone>();
        cam->target = &bike->transform();
        rig.Frame();
    }
    ~CameraScene() { ResetClassWideValues(); }
    float Back() const {  // how far behind the aim point, along the view
        // The aim point lies above the bike by targetHeight, so the result is comparable with the
        // camera's distance setting.
        const Vec3 aim = bike->transform().position() + Vec3(0, cam->targetHeight, 0);
        return glm::length(cam->transform().position() - aim);
    }
};

// Sideways movement adds 5 x 250 x 0.02 = 25 degrees. The vertical axis counts with the opposite
// sign, so -2 adds 2 x 120 x 0.02 = 4.8 degrees, held between -20 and 80.
TEST(OrbitCamera, EitherButtonOrbitsByTheMouseAxes) {
    for (int button : {0, 1}) {
        CameraScene s;
        const float x0 = s.cam->x, y0 = s.cam->y;
        s.rig.Frame([&](InputState& in) {
            in.MouseMove({100, 100});
            in.MouseDown(button, {100, 100});
        });
        s.rig.Frame([](InputState& in) { in.MouseMove({150, 80}); });  // Mouse X 5, Mouse Y -2
        EXPECT_NEAR(s.cam->x, x0 + 5 * 250 * 0.02f, 1e-3f);
        EXPECT_NEAR(s.cam->y, std::clamp(y0 + 2 * 120 * 0.02f, -20.0f, 80.0f), 1e-3f);
        const Vec3 e = s.cam->transform().eulerAngles();
        // Compared as a difference of angles, because the Euler angle and x may differ by full
        // turns.
        EXPECT_NEAR(DeltaAngle(e.y, s.cam->x), 0, 1e-2f);
    }
}

// At distance 10, a scroll of 2.5 brings the camera to 7.5. Larger scrolls stop at the limits, 5
// when zooming in and 20 when zooming out.
TEST(OrbitCamera, ScrollZoomsWithinLimitsAndPitchWrapsThenClamps) {
    struct Case {
        float distance, scroll, want;
    } cases[] = {{10, 10, 5}, {10, 2.5f, 7.5f}, {10, -30, 20}, {6, 0, 6}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scroll);
        CameraScene s;
        s.cam->distance = c.distance;
        s.rig.Frame([&](InputState& in) {
            if (c.scroll != 0) in.Scroll(c.scroll);
        });
        EXPECT_FLOAT_EQ(s.cam->distance, c.want);
        EXPECT_NEAR(s.Back(), c.want, 1e-3f) << "the camera stands that far back";
    }
    CameraScene s;
    // 370 first loses a full turn and becomes 10, which is within the limits. 200 is no full turn,
    // so it is clamped to 80.
    s.cam->y = 370;
    s.rig.Frame();
    EXPECT_FLOAT_EQ(s.cam->y, 10);
    s.cam->y = 200;
    s.rig.Frame();
    EXPECT_FLOAT_EQ(s.cam->y, 80);
}

// Releasing the right button arms the swing and releasing the left one does not. The swing covers
// 3 x 0.02 = 6 percent of the remaining angle in a frame: from 0 towards 90 that is 5.4 degrees.
TEST(OrbitCamera, RidingSwingsBehindOnlyAfterTheRightButton) {
    for (int lastReleased : {0, 1}) {
        CameraScene s;
        s.bike->transform().SetEulerAngles({0, 90, 0});
        s.rig.Frame([&](InputState& in) { in.MouseDown(lastReleased, {0, 0}); });
        s.rig.Frame([&](InputState& in) { in.MouseUp(lastReleased, {0, 0}); });
        EXPECT_EQ(s.cam->prevButtonRight, lastReleased == 1);
        const float before = s.cam->transform().eulerAngles().y;
        s.rig.Frame([](InputState& in) { in.SetAxis("Vertical", 1); });
        const float want = lastReleased == 1 ? LerpAngle(before, 90, 3 * 0.02f) : before;
        EXPECT_NEAR(s.cam->x, want, 1e-3f);
    }
}

TEST(OrbitCamera, FallsBackWithSpeed) {
    CameraScene s;
    const float still = s.Back();
    // One unit back per 15 of speed: 75 / 15 = 5.
    MotorBike_Engine::SpeedFloat = 75;
    s.rig.Frame();
    EXPECT_NEAR(s.Back() - still, 5, 1e-3f);
}

TEST(OrbitCamera, PullsInBehindAnObstacleAndBackOutOnceClear) {
    CameraScene s;
    s.cam->distance = 10;
    s.rig.Frame();
    // A wall between the bike and the camera (which looks along +z from behind the bike).
    GameObject& wall = s.rig.engine.CreateObject("Wall");
    // The camera is 10 behind the bike, so a wall at z = -4 stands between them.
    wall.transform().SetPosition({0, 2, -4});
    wall.AddComponent<BoxCollider>().EditSettings().size = {20, 20, 0.5f};
    float last = 0;
    for (int i = 0; i < 5; ++i) {
        s.rig.Frame();
        // Closes 4 percent of the gap to 10 in each frame: 0.4, then 0.784, and so on.
        EXPECT_NEAR(s.cam->distmod, last + (10 - last) * 0.04f, 1e-3f) << i;
        last = s.cam->distmod;
    }
    // Long enough for distmod to come close to its target.
    for (int i = 0; i < 300; ++i) s.rig.Frame();
    EXPECT_GT(s.cam->distmod, 5);
    EXPECT_LT(s.Back(), 10 - 5);

    s.rig.engine.Destroy(wall);
    // The wall has to be gone before the shrinking is measured, so the next frame is the one
    // compared.
    s.rig.Frame();
    const float pulled = s.cam->distmod;
    s.rig.Frame();
    EXPECT_NEAR(s.cam->distmod, pulled * 0.96f, 1e-3f) << "shrinks the same way";
    // Shrinking from 10 to 0.1 at 4 percent a frame takes about 113 frames, so 400 are ample.
    // Without the snap the value would stay above 0 and the exact comparison would fail.
    for (int i = 0; i < 400; ++i) s.rig.Frame();
    EXPECT_EQ(s.cam->distmod, 0) << "and snaps to 0 below 0.1";
}

// No scene struct here, so the class-wide values are reset by hand at the start and the end.
TEST(MobileCamera, FollowsTheHeadingAndFallsBackFourUnitsAtSixty) {
    ResetClassWideValues();
    Rig rig;
    rig.Weightless();
    GameObject& bike = rig.engine.CreateObject("Bike");
    bike.transform().SetEulerAngles({0, 90, 0});
    auto& cam = rig.engine.CreateObject("Chase").AddComponent<MotorBike_CameraMobile>();
    cam.target = &bike.transform();
    cam.height = 2;
    // The camera turns after the bike gradually, so it needs time to settle before its place is
    // measured.
    rig.Seconds(3);
    EXPECT_NEAR(cam.transform().eulerAngles().y, 90, 2) << "settled behind the bike";
    const Vec3 behind = cam.transform().position();
    // Heading 90 faces +x, so behind the bike is -x, at a distance of 5.
    EXPECT_NEAR(behind.x, -5, 0.3f);
    MotorBike_Engine::SpeedFloat = 60;
    rig.Frame();
    // The bike is at the origin, so the level length of the camera's position is its distance: 5 +
    // 60 / 15 = 9.
    EXPECT_NEAR(glm::length(Vec2(cam.transform().position().x, cam.transform().position().z)), 9,
                0.3f);
    ResetClassWideValues();
}

}  // namespace
