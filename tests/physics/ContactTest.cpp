/*
 * Checks which trigger and collision callbacks are delivered, to which objects and how often. Each
 * test builds a small scene in a Sandbox, puts an EventLog on the objects of interest, runs some
 * seconds of simulation and compares the joined log with the exact text expected, so a missing,
 * repeated or misordered event fails. Crossing is the scene shared by three of the trigger tests,
 * and Spoiler takes a party away in the middle of a callback.
 */
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/testing/VehicleFixture.h"
#include "tests/physics/PhysicsTestUtil.h"

namespace apex {
namespace {

using test::EventLog;
using testbed::Sandbox;

// A ball flying at 5 m/s, without gravity, through a gate trigger 1 m thick.
struct Crossing {
    Sandbox s;
    // These four point at components of objects living in s; they must not be used once their
    // object is destroyed.
    SphereCollider* ball = nullptr;
    BoxCollider* gate = nullptr;
    EventLog* ballLog = nullptr;
    EventLog* gateLog = nullptr;

    // From x = -5 at 5 m/s the ball touches the gate at x = -0.8 (half its thickness, 0.5, plus
    // the radius, 0.3) after 0.84 s and clears it at x = 0.8 after 1.16 s.
    explicit Crossing(int ballLayer, const Vec3& from = {-5, 1, 0}) {
        gate = &s.Box("Gate", {0, 1, 0}, {1, 2, 4});
        gate->EditSettings().isTrigger = true;
        gateLog = &gate->gameObject().AddComponent<EventLog>();
        ball = &s.Ball("Ball", from, 0.3f, 1, ballLayer);
        ballLog = &ball->gameObject().AddComponent<EventLog>();
        body().EditSettings().useGravity = false;
    }
    RigidBody& body() { return *ball->attachedRigidbody(); }
};

TEST(Triggers, ABodyPassingThroughEntersAndLeavesOnce) {
    struct Case {
        const char* name;
        int ballLayer;
        bool ignoreLayers;  // the gate's layer 0 and the ball's do not meet
        const char* gateSees;
        const char* ballSees;
    };
    const std::vector<Case> cases = {
        {"same layer", 0, false, "enter Ball | leave Ball", "enter Gate | leave Gate"},
        {"another layer that meets it", 3, false, "enter Ball | leave Ball",
         "enter Gate | leave Gate"},
        {"a layer it ignores", 3, true, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Crossing x(c.ballLayer);
        // Set before the first step, so the pair is ignored from the start.
        if (c.ignoreLayers) x.s.world().SetLayerCollision(0, c.ballLayer, false);
        x.body().SetVelocity({5, 0, 0});
        x.s.Seconds(1);  // halfway: inside
        EXPECT_EQ(x.gateLog->events.size(), c.ignoreLayers ? 0u : 1u);
        x.s.Seconds(1.5f);
        EXPECT_EQ(x.gateLog->Joined(), c.gateSees);
        EXPECT_EQ(x.ballLog->Joined(), c.ballSees);
    }
}

TEST(Triggers, ABodyRestingInsideEntersOnlyOnce) {
    Crossing x(0, {0, 1, 0});
    x.s.Seconds(5);  // long enough to fall asleep in there
    EXPECT_TRUE(x.body().IsSleeping());
    // Neither lasting overlap nor falling asleep may count as a new entry or as leaving.
    EXPECT_EQ(x.gateLog->Joined(), "enter Ball");
    // Out along z the ball has 2 + 0.3 m to go, about 0.4 s at 6 m/s.
    x.body().SetVelocity({0, 0, 6});
    x.s.Seconds(1);
    EXPECT_EQ(x.gateLog->Joined(), "enter Ball | leave Ball");
}

TEST(Triggers, ATriggerOnAChildOfABodyTellsTheChildAndTheBody) {
    Sandbox s;
    auto& wall = s.Box("Wall", {0, 1, 6}, {4, 2, 0.5f});
    wall.gameObject().SetTag("Track");
    auto& wallLog = wall.gameObject().AddComponent<EventLog>();
    auto& hull = s.Box("Bike", {0, 1, 0}, {0.5f, 0.5f, 1.5f}, 100);
    auto& bikeLog = hull.gameObject().AddComponent<EventLog>();
    // Nose gets no rigid body of its own, so its sensor belongs to the Bike's body.
    GameObject& nose = s.engine.CreateObject("Nose", &hull.gameObject());
    nose.transform().SetLocalPosition({0, 0, 1.2f});
    auto& sensor = nose.AddComponent<SphereCollider>();
    sensor.EditSettings().radius = 0.3f;
    sensor.EditSettings().isTrigger = true;
    auto& noseLog = nose.AddComponent<EventLog>();
    RigidBody& body = *hull.attachedRigidbody();
    body.EditSettings().useGravity = false;
    body.SetVelocity({0, 0, 4});
    // The wall's face is at z = 5.75. The sensor's front starts at 1.5 and reaches it after about
    // 1.06 s, the hull's front starts at 0.75 and gets there after 1.25 s: hence enter before hit.
    s.Seconds(1.5f);
    EXPECT_EQ(sensor.attachedRigidbody(), &body);
    EXPECT_EQ(noseLog.Joined(), "enter Wall");
    EXPECT_EQ(bikeLog.Joined(), "enter Wall | hit Wall");
    // The wall is told of the object holding the collider: Nose for the sensor, Bike for the
    // hull's own box.
    EXPECT_EQ(wallLog.Joined(), "enter Nose | hit Bike");
}

TEST(Collisions, BeginOncePerTouchWithTheContactSeenFromEachSide) {
    Sandbox s;
    auto& ground = s.FlatGround();
    auto& groundLog = ground.gameObject().AddComponent<EventLog>();
    auto& box = s.Box("Box", {0, 2.5f, 0}, {1, 1, 1}, 3);
    auto& boxLog = box.gameObject().AddComponent<EventLog>();
    s.Seconds(4);
    // The fall takes about 0.64 s, so the box then lies there for some three seconds; a contact
    // that lasts must not be logged again.
    EXPECT_EQ(boxLog.Joined(), "hit Ground");
    EXPECT_EQ(groundLog.Joined(), "hit Box");
    ASSERT_EQ(boxLog.collisions.size(), 1u);
    const Collision& c = boxLog.collisions[0];
    EXPECT_EQ(c.collider, &ground);
    EXPECT_EQ(c.thisCollider, &box);
    EXPECT_EQ(c.gameObject, &ground.gameObject());
    EXPECT_EQ(c.rigidbody, nullptr);
    EXPECT_GT(c.normal.y, 0.99f);  // from the ground towards the box
    ASSERT_FALSE(c.contacts.empty());
    EXPECT_NEAR(c.contacts[0].point.y, 0, 0.02f);
    // Fell 2 m: hit at about 6.3 m/s; the ground is still, so it comes up at the box.
    EXPECT_NEAR(c.relativeVelocity.y, std::sqrt(2 * 9.81f * 2), 0.3f);
    EXPECT_GT(c.impulse.y, 0);
    const Collision& g = groundLog.collisions[0];
    EXPECT_EQ(g.rigidbody, box.attachedRigidbody());
    EXPECT_LT(g.normal.y, -0.99f);
    // Both sides describe the same touch, so normal and relative velocity are mirrored.
    EXPECT_NEAR(g.relativeVelocity.y, -c.relativeVelocity.y, 1e-4f);

    // Bouncing it off and letting it land again is a new touch.
    box.attachedRigidbody()->AddForce({0, 8, 0}, ForceMode::VelocityChange);
    // Thrown up at 8 m/s it is in the air for 2 x 8 / 9.81, about 1.6 s, which leaves time to
    // land.
    s.Seconds(3);
    EXPECT_EQ(boxLog.Joined(), "hit Ground | hit Ground");
}

TEST(Collisions, TheChildColliderThatTouchesIsTheOneReported) {
    // Creation order decides which side Bullet calls the first; both must name the same part.
    for (bool groundFirst : {true, false}) {
        SCOPED_TRACE(groundFirst);
        Sandbox s;
        if (groundFirst) s.FlatGround();
        GameObject& root = s.engine.CreateObject("Robot");
        root.transform().SetPosition({0, 3, 0});
        auto& rootLog = root.AddComponent<EventLog>();
        // The only rigid body here: the boxes of Head and Foot are parts of it, and the root has
        // no collider itself.
        root.AddComponent<RigidBody>().EditSettings().mass = 10;
        GameObject& head = s.engine.CreateObject("Head", &root);
        head.transform().SetLocalPosition({0, 1, 0});
        head.AddComponent<BoxCollider>();
        auto& headLog = head.AddComponent<EventLog>();
        GameObject& foot = s.engine.CreateObject("Foot", &root);
        foot.transform().SetLocalPosition({0, -1, 0});
        auto& footBox = foot.AddComponent<BoxCollider>();
        // A broad foot keeps the robot standing, so the head stays off the ground.
        footBox.EditSettings().size = {2, 0.5f, 2};
        auto& footLog = foot.AddComponent<EventLog>();
        if (!groundFirst) s.FlatGround();
        s.Seconds(3);
        EXPECT_EQ(footLog.Joined(), "hit Ground");
        EXPECT_EQ(rootLog.Joined(), "hit Ground");
        EXPECT_EQ(headLog.Joined(), "");
        ASSERT_EQ(rootLog.collisions.size(), 1u);
        // The root's log names the foot's box, which tells a body with several parts where it was
        // touched.
        EXPECT_EQ(rootLog.collisions[0].thisCollider, &footBox);
    }
}

// Switches its own or the other party's collider off from inside a callback.
class Spoiler : public Component {
    APEX_COMPONENT(Spoiler)
  public:
    // Chooses what happens to the other party: true destroys its whole object, false only disables
    // the collider that entered.
    bool destroyOther = false;
    void OnTriggerEnter(Collider& other) override {
        if (destroyOther)
            engine().Destroy(other.gameObject());
        else
            other.SetEnabled(false);
    }
};

TEST(Triggers, CallbacksMayTakeThePartiesAway) {
    for (bool destroy : {false, true}) {
        SCOPED_TRACE(destroy);
        Crossing x(0);
        x.gate->gameObject().AddComponent<Spoiler>().destroyOther = destroy;
        x.body().SetVelocity({5, 0, 0});
        x.s.Seconds(2.5f);
        // The gate's own log comes first on its object and still hears the entry; nothing
        // is reported for a party that has gone.
        EXPECT_EQ(x.gateLog->Joined(), "enter Ball");
        if (!destroy) {
            // The gate's callbacks ran first and disabled the ball's collider, so the ball hears
            // of neither entering nor leaving. After a destroy the log has gone with its object
            // and cannot be read.
            EXPECT_EQ(x.ballLog->Joined(), "");
        }
        EXPECT_EQ(x.s.engine.Find("Ball") != nullptr, !destroy);
    }
}

}  // namespace
}  // namespace apex
