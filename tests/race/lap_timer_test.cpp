// The stand-alone lap timer: it stops on the third frame its wheel stands on "Finish" ground.
#include <gtest/gtest.h>

#include "game/common/NumberText.h"
#include "game/race/Timer.h"
#include "platform/core/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWheel.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "platform/ui/Ui.h"

using namespace apex;

namespace {

// A box on one wheel resting on a ground slab with the given tag.
struct Slab {
    Engine engine;
    // The engine is declared before the world built on it, so it is constructed first and
    // destroyed last. Keep that order.
    std::unique_ptr<PhysicsWorld> physics = PhysicsWorld::Install(engine);
    PhysicsWheel* wheel = nullptr;
    Timer* timer = nullptr;
    UiLabel* label = nullptr;

    explicit Slab(const char* tag) {
        GameObject& ground = engine.CreateObject("Ground");
        ground.SetTag(tag);
        ground.AddComponent<BoxCollider>().EditSettings().size = {50, 1, 50};
        // The slab is 1 thick and centred at y = -0.5, so its top lies at y = 0. The cart starts
        // at 0.6 and its wheel has a radius of 0.3, which leaves the wheel to come down onto the
        // ground over some frames.
        ground.transform().SetPosition({0, -0.5f, 0});
        GameObject& cart = engine.CreateObject("Cart");
        cart.transform().SetPosition({0, 0.6f, 0});
        cart.AddComponent<RigidBody>().EditSettings().mass = 50;
        cart.AddComponent<BoxCollider>().EditSettings().size = {0.5f, 0.2f, 0.5f};
        wheel = &engine.CreateObject("Wheel", &cart).AddComponent<PhysicsWheel>();
        wheel->EditSettings().radius = 0.3f;
        label = &engine.CreateObject("Time").AddComponent<UiLabel>();
        timer = &engine.CreateObject("Timer").AddComponent<Timer>();
        timer->myWC = wheel;
        timer->guiTime = label;
    }
    // The destructor body runs before the members are destroyed, so the scene objects go while the
    // engine and the physics world still exist.
    ~Slab() { engine.DestroySceneObjects(); }
    void Frame() { engine.Frame(1.0 / 60); }
};

}  // namespace

TEST(LapTimer, StopsInTheFrameOfTheThirdContactWithFinishGround) {
    Slab s("Finish");
    int contacts = 0;
    float before = 0;
    // The limit of 120 frames ends the loop even if the wheel never lands; the contact count below
    // then fails the test. After the loop, before holds the clock as it stood ahead of the last
    // frame run.
    for (int f = 0; f < 120 && contacts < 3; ++f) {
        before = s.timer->pastTime;
        s.Frame();
        WheelHit hit;
        if (s.wheel->GetGroundHit(hit)) ++contacts;
    }
    ASSERT_EQ(contacts, 3);
    EXPECT_TRUE(s.timer->isFinished);
    EXPECT_EQ(s.timer->pastTime, before) << "no time added in the third contact frame";
    const std::string shown = s.label->text;
    for (int f = 0; f < 60; ++f) s.Frame();
    EXPECT_EQ(s.timer->pastTime, before);
    EXPECT_EQ(s.label->text, shown);
    // The count goes on after the clock has stopped, so sixty more frames on the ground bring it
    // to 60 or more.
    EXPECT_GE(s.timer->hitCount, 60) << "every frame of contact counts";
}

TEST(LapTimer, OtherGroundLetsTheClockRun) {
    Slab s("Track");
    for (int f = 0; f < 120; ++f) s.Frame();
    EXPECT_FALSE(s.timer->isFinished);
    EXPECT_EQ(s.timer->hitCount, 0);
    // 120 frames of 1/60 s make 2.0 s.
    EXPECT_NEAR(s.timer->pastTime, 2.0f, 0.02f);
    EXPECT_EQ(s.label->text, NumberText(s.timer->pastTime));
}
