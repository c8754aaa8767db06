// Cost of one physics step of four geared motorbikes, each a BikeControl on two physics wheels
// with a seated rider of ten jointed ragdoll bodies (kinematic, colliders off), riding circles on
// a 20,000-triangle track: the engine's frame (BikeControl's hooks and one physics step) against
// the same world stepped by bare Bullet with the tyre work done by hand. Prints the ratio.
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "BareBullet.h"
#include "game/player/BikeControl.h"
#include "platform/physics/Joint.h"
#include "platform/physics/testing/VehicleFixture.h"

namespace {

using apex::Vec3;
using namespace apex;
using namespace apex::bench;
using namespace apex::testbed;

constexpr int kBikes = 4;
constexpr int kRiderParts = 10;
constexpr float kWarmUp = 3;  ///< s before timing starts
constexpr float kStep = Time::kFixedStep;
constexpr float kMass = 220, kRadius = 0.33f, kTravel = 0.2f, kSpring = 30000, kDamper = 3000;
constexpr float kFront = 0.75f, kBack = -0.72f;

// Both worlds start their bikes here, 0.6 m over the hills, so they drop onto their wheels and
// settle during the warm-up. Bike 1 of 4 starts at about x = 0, z = 60 with a RingHeading of -90
// degrees, which faces it along -x, the ring's tangent there.
Vec3 Start(int i) {
    Vec3 at = RingStart(i, kBikes);
    at.y = RollingHills(at.x, at.z) + 0.6f;
    return at;
}

// Where the rider's ten parts sit on the bike, and which part each hangs from.
struct RiderPart {
    const char* name;
    Vec3 at;
    // An index into kRider, so reordering the table means renumbering the parents.
    int parent;  // -1: the torso, joined to nothing
    bool hinge;
};
// Offsets are from the bike, not from the parent part. The torso alone has no parent, so a rider
// gets nine joints: four hinges for the lower arms and legs, and five cone twists.
constexpr RiderPart kRider[kRiderParts] = {
    {"Torso", {0, 0.9f, -0.1f}, -1, false},         {"Head", {0, 1.35f, 0.05f}, 0, false},
    {"UpperArmL", {-0.22f, 1.0f, 0.1f}, 0, false},  {"LowerArmL", {-0.22f, 0.9f, 0.35f}, 2, true},
    {"UpperArmR", {0.22f, 1.0f, 0.1f}, 0, false},   {"LowerArmR", {0.22f, 0.9f, 0.35f}, 4, true},
    {"UpperLegL", {-0.15f, 0.6f, 0.05f}, 0, false}, {"LowerLegL", {-0.15f, 0.35f, 0.2f}, 6, true},
    {"UpperLegR", {0.15f, 0.6f, 0.05f}, 0, false},  {"LowerLegR", {0.15f, 0.35f, 0.2f}, 8, true},
};

// --- through the engine: BikeControl and its physics wheels

struct Ours {
    Sandbox s;
    std::vector<BikeControl*> bikes;
    Ours() {
        s.Ground(Track());
        for (int i = 0; i < kBikes; ++i) {
            GameObject& o = s.engine.CreateObject("Bike" + std::to_string(i));
            o.transform().SetPosition(Start(i));
            o.transform().SetRotation(
                glm::angleAxis(RingHeading(i, kBikes) * kDeg2Rad, Vec3(0, 1, 0)));
            auto& box = o.AddComponent<BoxCollider>();
            box.EditSettings().size = {0.4f, 0.5f, 1.4f};
            box.EditSettings().center = {0, 0.45f, 0};
            auto& body = o.AddComponent<RigidBody>();
            body.EditSettings().mass = kMass;
            body.EditSettings().drag = 0.05f;
            auto child = [&](const char* n, GameObject& parent, const Vec3& p) -> Transform& {
                GameObject& c = s.engine.CreateObject(n, &parent);
                c.transform().SetLocalPosition(p);
                return c.transform();
            };
            Transform& mainBody = child("MainBody", o, Vec3(0));
            Transform& axleF = child("AxleFront", o, Vec3(0, 0, kFront));
            Transform& axleB = child("AxleBack", o, Vec3(0, 0, kBack));
            Transform& wheelF = child("WheelFront", axleF.gameObject(), Vec3(0));
            Transform& wheelB = child("WheelBack", axleB.gameObject(), Vec3(0));
            // The seated rider: kinematic bodies, colliders off, joined as the ragdoll will be.
            std::vector<RigidBody*> parts;
            for (const RiderPart& p : kRider) {
                Transform& t = child(p.name, mainBody.gameObject(), p.at);
                auto& c = t.gameObject().AddComponent<CapsuleCollider>();
                c.EditSettings().radius = 0.08f;
                c.EditSettings().height = 0.4f;
                c.SetEnabled(false);
                auto& rb = t.gameObject().AddComponent<RigidBody>();
                rb.EditSettings().mass = 6;
                rb.EditSettings().isKinematic = true;
                parts.push_back(&rb);
            }
            // A second pass, so a joint can name any part as its connected body, wherever that
            // part stands in the table.
            for (int k = 0; k < kRiderParts; ++k) {
                if (kRider[k].parent < 0) continue;
                GameObject& g = parts[size_t(k)]->gameObject();
                // As the game's rider: projected joints (nothing to do while seated).
                JointSettings& j =
                    kRider[k].hinge
                        ? static_cast<JointSettings&>(g.AddComponent<HingeJoint>().EditSettings())
                        : g.AddComponent<ConeTwistJoint>().EditSettings();
                j.connectedBody = parts[size_t(kRider[k].parent)];
                j.enableProjection = true;
                j.projectionDistance = 0.004f;
            }
            auto& bc = o.AddComponent<BikeControl>();
            bc.controlMode = BikeControl::ControlMode::touch;
            // Front wheel, back wheel, front axle, back axle: the order is all that tells them
            // apart, since the four have the same type and a swap would still compile.
            bc.bikeWheels.wheels = {&wheelF, &wheelB, &axleF, &axleB};
            bc.bikeWheels.setting = {kRadius, 12, kTravel};
            bc.bikeSetting.MainBody = &mainBody;
            bc.bikeSetting.springs = kSpring;
            bc.bikeSetting.dampers = kDamper;
            bc.bikeSetting.bikePower = 10;
            bc.bikeSetting.stiffness = 2;
            bc.bikeSetting.shiftCentre = {0, -0.3f, 0};
            bc.bikeSetting.gears = {-6, 7, 4.7f, 3.2f, 2.3f, 1.7f, 1.3f};
            bc.bikeSetting.shiftUpRPM = 2200;
            bc.bikeSetting.shiftDownRPM = 1300;
            bc.bikeSetting.idleRPM = 700;
            bikes.push_back(&bc);
        }
        s.engine.Frame(kStep);  // started: the wheels are made
        for (BikeControl* b : bikes) {
            b->EnableControls();
            // Set once and held: Frame() touches the throttle alone, so the bikes go on circling.
            b->BikeSteer(0.5f);
        }
        // Done in the constructor, so timing starts with rolling bikes. The last of these frames
        // also leaves the throttle that BM_GearedPhysicsStep rides on.
        for (int i = 0; i < int(kWarmUp / kStep); ++i) Frame();
    }
    void Frame() {
        // Hold a cruise: throttle below it, none above.
        for (BikeControl* b : bikes) b->BikeAccelForward(b->speed < 30 ? 1.0f : 0.0f);
        s.engine.Frame(kStep);
    }
};

void BM_GearedFrame(benchmark::State& state) {
    // Built outside the timed loop, so set-up and warm-up are not counted.
    Ours o;
    for (auto _ : state) o.Frame();
    float speed = 0;
    // Dividing each term by kBikes makes the sum a mean. The counter shows whether this side and
    // the bare one ride at similar speeds.
    for (const BikeControl* b : o.bikes) speed += b->speed / 2.7f / kBikes;
    state.counters["speed_m_s"] = speed;
}

// The physics step alone, the wheels holding the commands BikeControl last gave them.
void BM_GearedPhysicsStep(benchmark::State& state) {
    Ours o;
    // Bypasses Ours::Frame(), so the throttle stays as it was even when the speed drifts past the
    // threshold.
    for (auto _ : state) o.s.physics->Step();
}

// --- bare Bullet: the same bodies, mesh, rider bodies and joints; two rays and a simple
// tyre per bike, and the rider moved along with its bike

struct Bare {
    // Half extents: doubled, they give the 0.4 x 0.5 x 1.4 box of the engine's bikes.
    btBoxShape box{btVector3(0.2f, 0.25f, 0.7f)};
    // Bullet's capsule height leaves out the round ends: 0.24 + 2 * 0.08 = 0.4, the height set on
    // the engine's rider colliders.
    btCapsuleShape capsule{0.08f, 0.24f};
    std::vector<std::unique_ptr<btRigidBody>> parts;
    // Declared after the parts so that the joints, which refer to them, are destroyed first.
    std::vector<std::unique_ptr<btTypedConstraint>> joints;
    // Must stay the last member: it is destroyed first, and its destructor takes out joints and
    // bodies that the members above still own.
    BareWorld w;

    Bare() {
        for (int i = 0; i < kBikes; ++i) {
            const Vec3 at = Start(i);
            // A Bullet body's origin is the centre of its box, so the start is raised by the 0.45
            // that the engine's bikes have as their collider's centre.
            btRigidBody& b = w.AddBike(box, kMass, at + Vec3(0, 0.45f, 0), RingHeading(i, kBikes));
            std::vector<btRigidBody*> mine;
            for (const RiderPart& p : kRider) {
                // Zero mass and no motion state: Bullet neither moves the part nor asks anyone for
                // its pose, so Step() has to set it.
                btRigidBody::btRigidBodyConstructionInfo pi(0, nullptr, &capsule);
                pi.m_startWorldTransform =
                    b.getWorldTransform() * btTransform::getIdentity() *
                    btTransform(btQuaternion::getIdentity(), btVector3(p.at.x, p.at.y, p.at.z));
                auto r = std::make_unique<btRigidBody>(pi);
                r->setCollisionFlags(r->getCollisionFlags() |
                                     btCollisionObject::CF_KINEMATIC_OBJECT |
                                     btCollisionObject::CF_NO_CONTACT_RESPONSE);
                r->setActivationState(DISABLE_DEACTIVATION);
                // Group 0 also hides the part from the tyre rays. ApplyTyres skips hits on the
                // bike's own body but not on rider parts, so a leg in a ray's way would otherwise
                // count as ground.
                w.world.addRigidBody(r.get(), 0, 0);  // collides with nothing while seated
                mine.push_back(r.get());
                parts.push_back(std::move(r));
            }
            for (int k = 0; k < kRiderParts; ++k) {
                const int parent = kRider[k].parent;
                if (parent < 0) continue;
                // Identity frames pin the two body centres together, which does not match the
                // seated pose. That does no harm while both bodies are kinematic, as the solver
                // cannot move either.
                const btTransform frame = btTransform::getIdentity();
                std::unique_ptr<btTypedConstraint> c;
                if (kRider[k].hinge)
                    c = std::make_unique<btHingeConstraint>(*mine[size_t(k)], *mine[size_t(parent)],
                                                            frame, frame);
                else
                    c = std::make_unique<btConeTwistConstraint>(
                        *mine[size_t(k)], *mine[size_t(parent)], frame, frame);
                // The world keeps a plain pointer; ownership goes to joints on the next line. The
                // flag turns off collisions between the two linked bodies.
                w.world.addConstraint(c.get(), true);
                joints.push_back(std::move(c));
            }
        }
        for (int i = 0; i < int(kWarmUp / kStep); ++i) Step();
    }

    // Bullet clears the applied forces at the end of a step, so the tyre forces are worked out
    // afresh each time, before the world moves on.
    void Step() {
        // Drive is 200 N per m/s below cruise: the full 800 N up to 7 m/s, 400 N at 9 and none
        // from 11. On flat ground a wheel carries about 1079 N, which the spring gives at 0.1 +
        // 1079 / 30000, or about 0.136 m of compression.
        constexpr BareTyres kTyres{.spring = kSpring,
                                   .damper = kDamper,
                                   .travel = kTravel,
                                   .radius = kRadius,
                                   .front = kFront,
                                   .back = kBack,
                                   .rayY = 0,
                                   .cruise = 11,
                                   .maxDrive = 800};
        // About 4.17 degrees, or 0.073 rad. With 1.47 m between the wheels that is a circle of
        // roughly 20 m radius, if the tyres do not slip.
        const float steer = 0.5f * 25 * kDeg2Rad / 3;
        for (size_t i = 0; i < w.bodies.size(); ++i) {
            ApplyTyres(w.world, *w.bodies[i], kTyres, steer);
            // The seated rider rides along.
            const btTransform& t = w.bodies[i]->getWorldTransform();
            for (int k = 0; k < kRiderParts; ++k) {
                const Vec3 p = kRider[k].at;
                // parts is one flat list over all bikes, filled bike by bike in kRider order: part
                // 3 of bike 2 is at 23. The pose is taken before the world steps, so the rider
                // trails its bike by one step.
                parts[i * kRiderParts + size_t(k)]->setWorldTransform(
                    t * btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z)));
            }
        }
        // With 0 substeps Bullet takes exactly one step of the given length, without saving up or
        // interpolating time, so one call is one step to time.
        w.world.stepSimulation(kStep, 0, kStep);
    }
};

void BM_GearedBareBullet(benchmark::State& state) {
    Bare bare;
    for (auto _ : state) bare.Step();
    float speed = 0;
    for (auto& b : bare.w.bodies) speed += b->getLinearVelocity().length() / kBikes;
    state.counters["speed_m_s"] = speed;
}

// The medians come from the repetitions, and main() looks them up by these function names. The
// unit matters too: the reporter stores times in it, and main() prints them as us.
BENCHMARK(BM_GearedFrame)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(15)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_GearedPhysicsStep)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(15)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_GearedBareBullet)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(15)
    ->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
    return RunWithMedians(argc, argv, [](const Medians& m) {
        const auto frame = m.find("BM_GearedFrame");
        const auto step = m.find("BM_GearedPhysicsStep");
        const auto bare = m.find("BM_GearedBareBullet");
        // A benchmark left out by a command-line filter has no median, so no summary is printed.
        // The last test keeps the ratios from dividing by zero.
        if (frame == m.end() || step == m.end() || bare == m.end() || bare->second <= 0) return;
        std::printf(
            "median per step: physics %.2f us (ratio %.3f, goal <= 1.3), frame with BikeControl "
            "%.2f us (ratio %.3f), bare Bullet %.2f us\n",
            step->second, step->second / bare->second, frame->second, frame->second / bare->second,
            bare->second);
    });
}
