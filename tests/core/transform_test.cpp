/*
 * Checks the conversion between Euler angles and quaternions, and the transform hierarchy built on
 * it: local and world values, reparenting and turning. The rotations are mostly quarter or half
 * turns, so the expected vectors can be worked out by hand. Forward is +z, up is +y and right is
 * +x.
 */
#include <gtest/gtest.h>

#include "platform/core/Engine.h"

using namespace apex;

namespace {
// Compared with a tolerance, since the sines and cosines of quarter turns leave small remainders
// where the exact answer is 0.
void ExpectNear(const Vec3& a, const Vec3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}
}  // namespace

TEST(Euler, TurnsFollowTheAxesAndReadBackInRange) {
    struct Case {
        Vec3 euler, in, out;
    };
    // The combined turns pin down the order. For {90, 0, 90}, the roll takes (1, 0, 0) to (0, 1,
    // 0) and the pitch takes that to (0, 0, 1); pitching first would end at (0, 1, 0).
    const Case cases[] = {
        {{0, 90, 0}, {0, 0, 1}, {1, 0, 0}},    // yaw right: forward becomes right
        {{90, 0, 0}, {0, 0, 1}, {0, -1, 0}},   // pitch: forward goes down
        {{0, 0, 90}, {1, 0, 0}, {0, 1, 0}},    // roll: right goes up
        {{90, 90, 0}, {0, 0, 1}, {0, -1, 0}},  // z, then x, then y
        {{0, 90, 90}, {1, 0, 0}, {0, 1, 0}},  {{90, 0, 90}, {1, 0, 0}, {0, 0, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.euler.x << "," << c.euler.y << "," << c.euler.z);
        ExpectNear(EulerToQuat(c.euler) * c.in, c.out);
    }

    const Vec3 roundTrips[] = {{10, 20, 30}, {-30, -45, -60}, {350, 1, 359}, {80, 200, 10}};
    for (const Vec3& e : roundTrips) {
        const Vec3 back = QuatToEuler(EulerToQuat(e));
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(back[i], 0.0f);
            EXPECT_LT(back[i], 360.0f);
        }
        // Same rotation, even where the angles read back differently.
        const Quat a = EulerToQuat(e), b = EulerToQuat(back);
        // A quaternion and its negative are the same rotation, so a dot product of -1 is as good
        // as 1.
        EXPECT_NEAR(std::abs(glm::dot(a, b)), 1.0f, 1e-5f);
        // Both sides are wrapped because the input may be negative: -45 goes in and 315 comes
        // back.
        EXPECT_NEAR(WrapDegrees(back.y), WrapDegrees(e.y), 1e-3f) << "inside +-90 pitch";
    }
    // A tiny negative angle must not stay negative; the comparison is turned into 1 or 0 for the
    // float check.
    EXPECT_FLOAT_EQ(WrapDegrees(-0.0001f) >= 0 ? 1 : 0, 1);
    EXPECT_FLOAT_EQ(WrapDegrees(-90), 270);
    EXPECT_FLOAT_EQ(WrapDegrees(720), 0);
}

TEST(TransformTest, PointsAndDirectionsThroughAScaledRotatedParent) {
    Engine e;
    auto& parent = e.CreateObject("Parent");
    parent.transform().SetLocalPosition({10, 0, 0});
    parent.transform().SetLocalEulerAngles({0, 90, 0});
    parent.transform().SetLocalScale({2, 2, 2});
    auto& child = e.CreateObject("Child", &parent);
    child.transform().SetLocalPosition({0, 0, 1});

    // Child sits 1 forward of the parent, scaled by 2 and turned to the right.
    ExpectNear(child.transform().position(), {12, 0, 0});
    // Scale, then turn, then move: (1, 1, 0) becomes (2, 2, 0), then (0, 2, -2), then (10, 2, -2).
    ExpectNear(parent.transform().TransformPoint({1, 1, 0}), {10, 2, -2});
    ExpectNear(parent.transform().InverseTransformPoint({10, 2, -2}), {1, 1, 0});
    // A direction takes the rotation alone. TransformVector below applies the scale as well, which
    // gives the length of 2.
    ExpectNear(parent.transform().TransformDirection({0, 0, 1}), {1, 0, 0});
    ExpectNear(parent.transform().InverseTransformDirection({1, 0, 0}), {0, 0, 1});
    ExpectNear(parent.transform().TransformVector({0, 0, 1}), {2, 0, 0});
    ExpectNear(child.transform().forward(), {1, 0, 0});
    ExpectNear(child.transform().lossyScale(), {2, 2, 2});

    // World writes go through the parent.
    child.transform().SetPosition({10, 0, 4});
    // The parent's transform undone: (10, 0, 4) less its position is (0, 0, 4), turned back it is
    // (-4, 0, 0), and halved (-2, 0, 0).
    ExpectNear(child.transform().localPosition(), {-2, 0, 0});
    child.transform().SetEulerAngles({0, 0, 0});
    // The child has to cancel the parent's 90, and -90 reads back as 270.
    ExpectNear(child.transform().localEulerAngles(), {0, 270, 0});
}

TEST(TransformTest, ReparentingKeepsTheWorldPoseAndChildOrder) {
    Engine e;
    auto& a = e.CreateObject("A");
    a.transform().SetLocalPosition({5, 0, 0});
    a.transform().SetLocalEulerAngles({0, 180, 0});
    auto& b = e.CreateObject("B");
    b.transform().SetLocalPosition({1, 2, 3});
    auto& c = e.CreateObject("C");
    // By default the world pose is kept and the local one reworked: under A, B's local position
    // becomes (4, 2, -3).
    b.transform().SetParent(&a.transform());
    c.transform().SetParent(&a.transform());
    ExpectNear(b.transform().position(), {1, 2, 3});
    EXPECT_NEAR(b.transform().eulerAngles().y, 0, 1e-3f);
    ASSERT_EQ(a.transform().childCount(), 2);
    EXPECT_EQ(a.transform().GetChild(0), &b.transform());
    EXPECT_EQ(a.transform().GetChild(1), &c.transform());
    EXPECT_EQ(a.transform().Find("C"), &c.transform());
    EXPECT_EQ(b.Path(), "A/B");

    a.transform().SetParent(&b.transform());  // a loop is refused
    EXPECT_EQ(a.transform().parent(), nullptr);

    b.transform().SetParent(nullptr, false);  // keep local values instead
    // Without a parent, local and world are the same, so B now stands at its former local
    // position.
    ExpectNear(b.transform().position(), b.transform().localPosition());
    EXPECT_EQ(a.transform().childCount(), 1);
}

TEST(TransformTest, RotateAboutOwnAxesOrTheWorld) {
    Engine e;
    auto& o = e.CreateObject("O");
    o.transform().SetLocalEulerAngles({0, 0, 90});  // rolled: own up is world -x
    o.transform().Rotate({0, 90, 0});               // about own up
    // The yaw turns forward to the object's own right, which the roll has pointed at world up.
    ExpectNear(o.transform().forward(), {0, 1, 0});
    // The roll is set again because the first Rotate changed it.
    o.transform().SetLocalEulerAngles({0, 0, 90});
    o.transform().Rotate({0, 90, 0}, Transform::Space::World);
    // The world turn comes after the roll, which leaves forward where it was, so forward goes to
    // world right.
    ExpectNear(o.transform().forward(), {1, 0, 0});
}
