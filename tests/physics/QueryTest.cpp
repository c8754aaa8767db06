#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/testing/VehicleFixture.h"

namespace apex {
namespace {

using testbed::Sandbox;

// Along +z from the origin: a trigger "Fog" (layer 3) at 2 m, a box "Near" (layer 3) at 5 m and
// a box "Far" (layer 5) at 10 m, each 1 m deep.
struct Lane {
    Sandbox s;
    Lane() {
        s.Box("Fog", {0, 0, 2}, {2, 2, 1}, 0, 3).EditSettings().isTrigger = true;
        s.Box("Near", {0, 0, 5}, {1, 1, 1}, 0, 3);
        s.Box("Far", {0, 0, 10}, {1, 1, 1}, 0, 5);
    }
};

std::string NameOf(const std::optional<RaycastHit>& hit) {
    return hit ? hit->gameObject->name() : "";
}

TEST(Raycast, TheMaskAndTheTriggerChoiceDecideWhatIsHit) {
    struct Case {
        const char* name;
        LayerMask mask;
        TriggerQuery triggers;
        float length;
        const char* hit;
        float distance;
    };
    const std::vector<Case> cases = {
        {"everything", kAllLayers, TriggerQuery::Ignore, kUnlimitedDistance, "Near", 4.5f},
        {"everything with triggers", kAllLayers, TriggerQuery::Collide, 100, "Fog", 1.5f},
        {"only the far layer", LayerBit(5), TriggerQuery::Ignore, 100, "Far", 9.5f},
        {"a layer nothing is on", LayerBit(7), TriggerQuery::Collide, 100, "", 0},
        {"too short to reach", kAllLayers, TriggerQuery::Ignore, 4, "", 0},
        {"both box layers", LayerBit(3) | LayerBit(5), TriggerQuery::Ignore, 100, "Near", 4.5f},
        {"everything but the near layer", ~LayerBit(3), TriggerQuery::Collide, 100, "Far", 9.5f},
    };
    Lane lane;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto hit = lane.s.world().Raycast({0, 0, 0}, {0, 0, 2}, c.length, c.mask, c.triggers);
        ASSERT_EQ(NameOf(hit), c.hit);
        if (!hit) continue;
        EXPECT_NEAR(hit->distance, c.distance, 1e-3f);
        EXPECT_NEAR(hit->point.z, c.distance, 1e-3f);
        EXPECT_NEAR(hit->normal.z, -1, 1e-4f);
        EXPECT_EQ(hit->collider->gameObject().name(), c.hit);
        EXPECT_EQ(hit->rigidbody, nullptr);
    }
}

TEST(Linecast, StopsAtItsEndAndWorksBackwards) {
    Lane lane;
    PhysicsWorld& w = lane.s.world();
    EXPECT_EQ(NameOf(w.Linecast({0, 0, 0}, {0, 0, 4})), "");
    EXPECT_EQ(NameOf(w.Linecast({0, 0, 0}, {0, 0, 6})), "Near");
    const auto back = w.Linecast({0, 0, 12}, {0, 0, 0});
    ASSERT_EQ(NameOf(back), "Far");
    EXPECT_NEAR(back->normal.z, 1, 1e-4f);
    EXPECT_NEAR(back->distance, 1.5f, 1e-3f);
}

TEST(SphereQueries, FindWhatTheSphereTouches) {
    struct Case {
        Vec3 centre;
        float radius;
        LayerMask mask;
        TriggerQuery triggers;
        std::vector<std::string> touching;  // in the order they were made
    };
    const std::vector<Case> cases = {
        {{0, 0, 5}, 0.1f, kAllLayers, TriggerQuery::Ignore, {"Near"}},
        {{0, 0, 7}, 1.0f, kAllLayers, TriggerQuery::Collide, {}},
        {{0, 0, 7.5f}, 2.1f, kAllLayers, TriggerQuery::Ignore, {"Near", "Far"}},
        {{0, 0, 7.5f}, 2.1f, LayerBit(5), TriggerQuery::Ignore, {"Far"}},
        {{0, 0, 3}, 1.0f, kAllLayers, TriggerQuery::Ignore, {}},
        {{0, 0, 3}, 1.0f, kAllLayers, TriggerQuery::Collide, {"Fog"}},
        {{0, 0, 3.5f}, 1.1f, kAllLayers, TriggerQuery::Collide, {"Fog", "Near"}},
    };
    Lane lane;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.centre.z << " r " << c.radius);
        std::vector<std::string> names;
        for (Collider* k : lane.s.world().OverlapSphere(c.centre, c.radius, c.mask, c.triggers))
            names.push_back(k->gameObject().name());
        EXPECT_EQ(names, c.touching);
        EXPECT_EQ(lane.s.world().CheckSphere(c.centre, c.radius, c.mask, c.triggers),
                  !c.touching.empty());
    }
}

TEST(Raycast, ReportsThePartOfABodyAndTheMesh) {
    Sandbox s;
    auto& ground = s.FlatGround();
    GameObject& root = s.engine.CreateObject("Body");
    root.transform().SetPosition({0, 2, 0});
    RigidBody& body = root.AddComponent<RigidBody>();
    body.EditSettings().isKinematic = true;
    GameObject& left = s.engine.CreateObject("Left", &root);
    left.transform().SetLocalPosition({-1, 0, 0});
    left.AddComponent<BoxCollider>();
    GameObject& right = s.engine.CreateObject("Right", &root);
    right.transform().SetLocalPosition({1, 0, 0});
    right.SetLayer(4);
    auto& rightBox = right.AddComponent<SphereCollider>();

    auto hit = s.world().Raycast({1, 10, 0}, {0, -1, 0});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, &rightBox);
    EXPECT_EQ(hit->rigidbody, &body);
    EXPECT_NEAR(hit->point.y, 2.5f, 1e-3f);

    // The body's other part is on another layer: masking layer 4 out sees through to the mesh.
    hit = s.world().Raycast({1, 10, 0}, {0, -1, 0}, 100, ~LayerBit(4));
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, &ground);
    EXPECT_NEAR(hit->distance, 10, 1e-3f);
    EXPECT_NEAR(hit->normal.y, 1, 1e-4f);
}

TEST(Queries, SeeCollidersAsTheyAreEnabledMovedAndRemoved) {
    Sandbox s;
    auto& box = s.Box("Box", {0, 0, 5}, {1, 1, 1});
    PhysicsWorld& w = s.world();
    EXPECT_EQ(NameOf(w.Raycast({0, 0, 0}, {0, 0, 1})), "Box");
    box.SetEnabled(false);
    EXPECT_EQ(NameOf(w.Raycast({0, 0, 0}, {0, 0, 1})), "");
    box.SetEnabled(true);
    box.transform().SetPosition({0, 0, 8});  // a static collider moved by code
    s.Steps(1);
    const auto hit = w.Raycast({0, 0, 0}, {0, 0, 1});
    ASSERT_EQ(NameOf(hit), "Box");
    EXPECT_NEAR(hit->distance, 7.5f, 1e-3f);
    box.EditSettings().size = {1, 1, 3};  // grown by code: from the next step on
    s.Steps(1);
    EXPECT_NEAR(w.Raycast({0, 0, 0}, {0, 0, 1})->distance, 6.5f, 1e-3f);
    s.engine.Destroy(box.gameObject());
    s.Steps(1);
    EXPECT_EQ(NameOf(w.Raycast({0, 0, 0}, {0, 0, 1})), "");

    // A static collider moves with its parent, and with its parent's scale.
    GameObject& stand = s.engine.CreateObject("Stand");
    GameObject& sign = s.engine.CreateObject("Sign", &stand);
    sign.transform().SetLocalPosition({0, 0, 4});
    sign.AddComponent<BoxCollider>();
    EXPECT_NEAR(w.Raycast({0, 0, 0}, {0, 0, 1})->distance, 3.5f, 1e-3f);
    stand.transform().SetPosition({0, 0, 10});
    stand.transform().SetLocalScale({2, 2, 2});
    s.Steps(1);
    const auto moved = w.Raycast({0, 0, 0}, {0, 0, 1});
    ASSERT_EQ(NameOf(moved), "Sign");
    EXPECT_NEAR(moved->distance, 10 + 8 - 1, 1e-3f);
}

// Short rays over a still mesh (a wheel's) are answered from the leaves kept around recent rays;
// long ones walk the whole tree. Both must see the same surface, and the short ones must see the
// mesh as it is now, not where it was when its leaves were kept.
TEST(Raycast, ShortRaysOverStillMeshesAnswerAsLongOnesAndFollowTheirChanges) {
    Sandbox s;
    auto& hills = s.Ground(
        testbed::MakeGrid(
            60, 60,
            [](float x, float z) { return 0.8f * std::sin(0.7f * x) * std::cos(0.5f * z); }),
        "Hills");
    auto& kerb = s.Ground(testbed::MakeGrid(4, 4), "Kerb");
    kerb.transform().SetPosition({3, 1.2f, 0});  // above the hills over x 1..5, z -2..2
    PhysicsWorld& w = s.world();
    int onKerb = 0;
    for (int i = 0; i < 400; ++i) {
        // Off the grid lines: on an edge two triangles tie and either may answer.
        const float x = -20.037f + 0.1f * float(i), z = 0.013f + 4 * std::sin(0.05f * float(i));
        SCOPED_TRACE(testing::Message() << "at x " << x << " z " << z);
        const auto wheel = w.Raycast({x, 2, z}, {0, -1, 0}, 3.5f);
        const auto whole = w.Raycast({x, 12, z}, {0, -1, 0}, 30);
        ASSERT_TRUE(wheel && whole);
        EXPECT_EQ(NameOf(wheel), NameOf(whole));
        EXPECT_NEAR(wheel->point.y, whole->point.y, 1e-4f);
        EXPECT_NEAR(glm::length(wheel->normal - whole->normal), 0, 1e-4f);
        onKerb += NameOf(wheel) == "Kerb";
    }
    EXPECT_GT(onKerb, 0);

    const Vec3 overKerb{3, 2, 0};
    ASSERT_EQ(NameOf(w.Raycast(overKerb, {0, -1, 0}, 2.5f)), "Kerb");
    kerb.transform().SetPosition({3, 1.5f, 0});  // moved by code
    s.Steps(1);
    auto hit = w.Raycast(overKerb, {0, -1, 0}, 2.5f);
    ASSERT_EQ(NameOf(hit), "Kerb");
    EXPECT_NEAR(hit->point.y, 1.5f, 1e-4f);
    kerb.SetMesh(testbed::MakeGrid(4, 4, [](float, float) { return 0.25f; }).vertices,
                 testbed::MakeGrid(4, 4).indices);  // a new shape
    s.Steps(1);
    hit = w.Raycast(overKerb, {0, -1, 0}, 2.5f);
    ASSERT_EQ(NameOf(hit), "Kerb");
    EXPECT_NEAR(hit->point.y, 1.75f, 1e-4f);
    kerb.transform().SetPosition({100, 1.2f, 0});
    s.Steps(1);
    hit = w.Raycast(overKerb, {0, -1, 0}, 2.5f);
    ASSERT_EQ(NameOf(hit), "Hills");
    EXPECT_NEAR(hit->point.y, 0.8f * std::sin(0.7f * 3), 0.05f);
    hills.SetEnabled(false);
    EXPECT_EQ(NameOf(w.Raycast(overKerb, {0, -1, 0}, 2.5f)), "");
    hills.SetEnabled(true);
    hills.gameObject().SetLayer(6);
    EXPECT_EQ(NameOf(w.Raycast(overKerb, {0, -1, 0}, 2.5f, ~LayerBit(6))), "");
    EXPECT_EQ(NameOf(w.Raycast(overKerb, {0, -1, 0}, 2.5f)), "Hills");
}

// A 2 x 0.5 x 1 box body tried at poses over a flat static slab whose top is at y 0, beside a
// trigger, a second body and a wall: how deep it would sink, the body's own parts and triggers
// aside, and the shortest way out.
TEST(SinkDepth, HowDeepABodyWouldSinkAtAPoseItIsNotAt) {
    Sandbox s;
    s.Box("Slab", {0, -0.5f, 0}, {20, 1, 20});
    s.Box("Mist", {0, 0, 5}, {4, 4, 4}).EditSettings().isTrigger = true;
    s.Box("Crate", {0, 0.5f, -5}, {1, 1, 1}, 10, 4);
    s.Box("Wall", {10, 1, 0}, {1, 2, 4});  // its face at x 9.5
    GameObject& o = s.engine.CreateObject("Bike");
    o.transform().SetPosition({0, 3, 0});
    o.AddComponent<BoxCollider>().EditSettings().size = {2, 0.5f, 1};
    GameObject& tail = s.engine.CreateObject("Tail", &o);
    tail.transform().SetLocalPosition({-1, 0, 0});
    tail.AddComponent<SphereCollider>().EditSettings().radius = 0.1f;  // sticks out 0.1 more
    RigidBody& body = o.AddComponent<RigidBody>();
    body.EditSettings().useGravity = false;
    s.Steps(1);

    const Quat level(1, 0, 0, 0);
    const Quat noseUp = glm::angleAxis(30 * kDeg2Rad, Vec3(0, 0, 1));  // the tail goes down
    struct Case {
        const char* what;
        Vec3 at;
        Quat turn;
        LayerMask mask;
        float depth;
        Vec3 out;
    } cases[] = {
        {"high above", {0, 3, 0}, level, kAllLayers, 0, {0, 0, 0}},
        {"resting on it", {0, 0.25f, 0}, level, kAllLayers, 0, {0, 0, 0}},
        {"a tenth into it", {0, 0.15f, 0}, level, kAllLayers, 0.1f, {0, 0.1f, 0}},
        // The box's low back corner: 1 x sin 30 + 0.25 x cos 30 below its centre.
        {"nose up: the tail sinks",
         {0, 0.3f, 0},
         noseUp,
         kAllLayers,
         0.5f + 0.2165f - 0.3f,
         {0, 0.5f + 0.2165f - 0.3f, 0}},
        {"in the trigger only", {0, 2, 5}, level, kAllLayers, 0, {0, 0, 0}},
        {"into the other body", {0, 0.9f, -5}, level, LayerBit(4), 0.35f, {0, 0.35f, 0}},
        {"the other body's layer left out", {0, 0.9f, -5}, level, LayerBit(0), 0, {0, 0, 0}},
        {"nose into the wall", {8.6f, 1, 0}, level, kAllLayers, 0.1f, {-0.1f, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_NEAR(s.world().SinkDepth(body, c.at, c.turn, c.mask), c.depth, 0.01f);
        Vec3 out(9);
        EXPECT_NEAR(s.world().SinkDepth(body, c.at, c.turn, out, c.mask), c.depth, 0.01f);
        EXPECT_NEAR(glm::distance(out, c.out), 0, 0.01f);
    }
    EXPECT_EQ(body.position(), Vec3(0, 3, 0)) << "only asked, never moved";
}

}  // namespace
}  // namespace apex
