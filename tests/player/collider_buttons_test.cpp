// 3D buttons pressed through a ray from the main camera: press and release scale, one press
// slot for every finger, the mouse path, and one manager per level.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/player/GUIManagerJS.h"
#include "game/player/InputManagerJS.h"
#include "platform/core/ClassWide.h"
#include "tests/player/BikeRig.h"

using namespace apex;
using namespace bike_test;

namespace {

// The camera at the origin looks along +z; button A is straight ahead (the screen's middle),
// button B to the right of it.
struct ButtonScene {
    // Screen points in pixels, picked by hand to fall on or beside the buttons; they depend on
    // where the constructor puts the camera's targets.
    static constexpr Vec2 kOnA{640, 400};
    static constexpr Vec2 kOnB{1000, 400};
    static constexpr Vec2 kOnNothing{640, 780};

    Rig rig;
    // These point at things that live in the rig's engine, so they hold only until a test destroys
    // the object.
    Transform* a = nullptr;
    Transform* b = nullptr;
    InputManagerJS* input = nullptr;
    GUIManagerJS* manager = nullptr;

    // Class-wide values are reset before anything is created, because the manager count and the
    // registered manager outlive a scene and would carry over from an earlier test. The closing
    // frame gives the new components one update before a test presses anything.
    explicit ButtonScene(bool touch) {
        ResetClassWideValues();
        rig.Weightless();
        auto button = [&](const char* name, Vec3 at) {
            GameObject& o = rig.engine.CreateObject(name);
            o.transform().SetPosition(at);
            // The press is found by a ray, so a button needs a collider and nothing to draw.
            o.AddComponent<BoxCollider>().EditSettings().size = {1, 1, 1};
            return &o.transform();
        };
        a = button("A", {0, 0, 10});
        b = button("B", {5, 0, 10});
        GameObject& m = rig.engine.CreateObject("GUIManager");
        manager = &m.AddComponent<GUIManagerJS>();
        input = &m.AddComponent<InputManagerJS>();
        input->useTouch = touch;
        rig.Frame();
    }
    // Runs before the rig member is destroyed, as a destructor's body precedes the destruction of
    // members.
    ~ButtonScene() { ResetClassWideValues(); }
    // Reads the size along x as the state of the button: 1 at rest, 0.8 after one press.
    float A() const { return a->localScale().x; }
    float B() const { return b->localScale().x; }
};

using Step = std::function<void(InputState&)>;
Step Down(int id, Vec2 p) {
    // Captured by value, since the steps are stored in a table and run later, when the arguments
    // are gone.
    return [=](InputState& in) { in.TouchBegin(id, p); };
}
// Moves and lifts within one frame, so a finger can be released somewhere other than where it was
// pressed.
Step Up(int id, Vec2 p) {
    return [=](InputState& in) {
        in.TouchMove(id, p);
        in.TouchEnd(id);
    };
}
Step MouseDown(Vec2 p) {
    return [=](InputState& in) {
        in.MouseMove(p);
        in.MouseDown(0, p);
    };
}
Step MouseUp(Vec2 p) {
    return [=](InputState& in) { in.MouseUp(0, p); };
}

// A press multiplies the size by 0.8 and a release by 1.25, and a release goes to whatever the one
// slot holds. With A pressed, then B, the slot holds B: two lifts take B from 0.8 to 1 and on to
// 1.25, while A stays at 0.8. Two fingers on A balance out: 0.8 x 0.8 x 1.25 x 1.25 = 1.
TEST(ColliderButtons, PressAndReleaseTableWithTouchAndMouse) {
    using V = ButtonScene;
    struct Case {
        const char* what;
        bool touch;
        std::vector<Step> steps;
        float a, b;
        // On by default, so just the row that switches clicks off has to name it.
        bool canClick = true;
    } cases[] = {
        {"press shrinks", true, {Down(0, V::kOnA)}, 0.8f, 1},
        {"press and release give the size back", true, {Down(0, V::kOnA), Up(0, V::kOnA)}, 1, 1},
        {"lifted away still releases", true, {Down(0, V::kOnA), Up(0, V::kOnNothing)}, 1, 1},
        {"a second finger on nothing clears the slot",
         true,
         {Down(0, V::kOnA), Down(1, V::kOnNothing), Up(0, V::kOnA), Up(1, V::kOnA)},
         0.8f,
         1},
        {"two fingers on one button",
         true,
         {Down(0, V::kOnA), Down(1, V::kOnA), Up(0, V::kOnA), Up(1, V::kOnA)},
         1,
         1},
        {"one slot: the last press is released twice",
         true,
         {Down(0, V::kOnA), Down(1, V::kOnB), Up(0, V::kOnA), Up(1, V::kOnB)},
         0.8f,
         1.25f * 1.25f * 0.8f},
        {"canClick off", true, {Down(0, V::kOnA)}, 1, 1, false},
        {"mouse press", false, {MouseDown(V::kOnB)}, 1, 0.8f},
        {"mouse press and release", false, {MouseDown(V::kOnB), MouseUp(V::kOnNothing)}, 1, 1},
        {"touches ignored on the mouse path", false, {Down(0, V::kOnA)}, 1, 1},
        {"mouse ignored on the touch path", true, {MouseDown(V::kOnA)}, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ButtonScene s(c.touch);
        s.manager->canClick = c.canClick;
        // One frame per step; presses and lifts put into a single frame would not test their
        // order.
        for (const Step& step : c.steps) s.rig.Frame(step);
        EXPECT_NEAR(s.A(), c.a, 1e-5f);
        EXPECT_NEAR(s.B(), c.b, 1e-5f);
    }
}

// canClick holds back the shrinking but not the search: the ray, the hit and the slot are still
// updated. The z of the direction towards B is 10 / sqrt(125), about 0.894.
TEST(ColliderButtons, ThePressSlotFollowsTheRayEvenWithClicksOff) {
    ButtonScene s(true);
    s.manager->canClick = false;
    s.rig.Frame(Down(0, ButtonScene::kOnB));
    EXPECT_EQ(s.input->button, s.b);
    ASSERT_TRUE(s.input->hit.has_value());
    EXPECT_NEAR(s.input->ray.direction.z, glm::normalize(Vec3(5, 0, 10)).z, 0.02f);
    // Finger 0 is still down on B, yet the miss by finger 1 empties the shared slot.
    s.rig.Frame(Down(1, ButtonScene::kOnNothing));
    EXPECT_EQ(s.input->button, nullptr);
}

// Both managers are counted, but Instance keeps returning the one registered first. A warning in
// the log is the sole sign of the second.
TEST(ColliderButtons, ASecondManagerWarnsAndTheFirstKeepsServing) {
    ButtonScene s(true);
    auto& second = s.rig.engine.CreateObject("Another").AddComponent<GUIManagerJS>();
    s.rig.Frame();
    EXPECT_EQ(GUIManagerJS::instances, 2);
    EXPECT_EQ(GUIManagerJS::Instance(s.rig.engine), s.manager);
    EXPECT_NE(GUIManagerJS::Instance(s.rig.engine), &second);
    EXPECT_TRUE(
        s.rig.engine.log().Contains("Warning: There are more than one GUIManager at the level"));

    // The registered one gone, the scene search finds the other.
    s.rig.engine.Destroy(s.manager->gameObject());
    // Lets the destruction take effect before the manager is asked for again.
    s.rig.Frame();
    EXPECT_EQ(GUIManagerJS::Instance(s.rig.engine), &second);
}

}  // namespace
