#include <gtest/gtest.h>

#include "Probe.h"

using namespace apex;
using Journal = std::vector<std::string>;

TEST(Lifecycle, HooksRunInOrderAndStartComesBeforeTheFirstFrame) {
    Journal j;  // outlives the engine, whose teardown still writes to it
    Engine e;
    auto& o = e.CreateObject("A");
    o.AddComponent<Probe>(&j, "a");
    EXPECT_EQ(j, (Journal{"a:Create", "a:Enable"}));
    j.clear();
    // 1/60 s: no physics step is due yet in the first frame, two in the second (0.02, 0.04 ... ).
    e.Frame(kFrame);
    EXPECT_EQ(j, (Journal{"a:Start", "a:Frame", "a:LateFrame", "a:Gui"}));
    j.clear();
    e.Frame(kFrame);
    EXPECT_EQ(j, (Journal{"a:PhysicsStep", "a:Frame", "a:LateFrame", "a:Gui"}));
    j.clear();
    e.Destroy(o);
    EXPECT_EQ(e.Find("A"), &o) << "destroy waits for the end of the frame";
    e.Frame(kFrame);
    EXPECT_EQ(j.back(), "a:Destroy");
    EXPECT_EQ(j[j.size() - 2], "a:Disable");
    EXPECT_EQ(e.Find("A"), nullptr);
}

TEST(Lifecycle, BatchedObjectsComeToLifeTogetherAfterTheirFieldsAreSet) {
    Journal j;  // outlives the engine, whose teardown still writes to it
    Engine e;
    e.BeginBatch();
    auto& a = e.CreateObject("A");
    auto& pa = a.AddComponent<Probe>(&j, "a");
    auto& b = e.CreateObject("B", &a);
    b.AddComponent<Probe>(&j, "b");
    pa.count = 7;  // what a scene loader does between creation and life
    EXPECT_TRUE(j.empty());
    e.EndBatch();
    EXPECT_EQ(j, (Journal{"a:Create", "a:Enable", "b:Create", "b:Enable"}));
    e.Frame(kFrame);
    EXPECT_EQ(j[4], "a:Start");
    EXPECT_EQ(j[5], "b:Start");
}

TEST(Lifecycle, DisabledComponentsAndInactiveObjectsGetNoCalls) {
    Journal j;  // outlives the engine, whose teardown still writes to it
    Engine e;
    auto& parent = e.CreateObject("Parent");
    auto& child = e.CreateObject("Child", &parent);
    auto& p = child.AddComponent<Probe>(&j, "c");
    for (int i = 0; i < 6; ++i) e.Frame(kFrame);
    const int frames = p.frames, steps = p.physicsSteps, guis = p.guis;
    EXPECT_EQ(frames, 6);
    EXPECT_GT(steps, 0);

    p.SetEnabled(false);
    EXPECT_EQ(j.back(), "c:Disable");
    for (int i = 0; i < 6; ++i) e.Frame(kFrame);
    EXPECT_EQ(p.frames, frames);
    EXPECT_EQ(p.physicsSteps, steps);
    EXPECT_EQ(p.guis, guis);

    p.SetEnabled(true);
    EXPECT_EQ(j.back(), "c:Enable");
    parent.SetActive(false);  // the child goes with its parent
    EXPECT_EQ(j.back(), "c:Disable");
    EXPECT_TRUE(child.activeSelf());
    EXPECT_FALSE(child.activeInHierarchy());
    EXPECT_EQ(e.Find("Child"), nullptr) << "look-ups see active objects only";
    for (int i = 0; i < 6; ++i) e.Frame(kFrame);
    EXPECT_EQ(p.frames, frames);

    parent.SetActive(true);
    e.Frame(kFrame);
    EXPECT_EQ(p.frames, frames + 1);
    EXPECT_EQ(std::count(j.begin(), j.end(), "c:Start"), 1) << "Start runs once, ever";
}

TEST(Lifecycle, AnObjectBornInactiveIsCreatedWhenFirstActivated) {
    Journal j;  // outlives the engine, whose teardown still writes to it
    Engine e;
    e.BeginBatch();
    auto& o = e.CreateObject("Later");
    o.SetActive(false);
    o.AddComponent<Probe>(&j, "l");
    e.EndBatch();
    e.Frame(kFrame);
    EXPECT_TRUE(j.empty());
    o.SetActive(true);
    e.Frame(kFrame);
    EXPECT_EQ(j, (Journal{"l:Create", "l:Enable", "l:Start", "l:PhysicsStep", "l:Frame",
                          "l:LateFrame", "l:Gui"}));
}

TEST(Lifecycle, DestroyTakesChildrenAndComponentsAddedMidFrameWaitForTheirStart) {
    Journal j;  // outlives the engine, whose teardown still writes to it
    Engine e;
    auto& root = e.CreateObject("Root");
    auto& kid = e.CreateObject("Kid", &root);
    kid.AddComponent<Probe>(&j, "k");
    e.Frame(kFrame);
    e.Destroy(root);
    e.Frame(kFrame);
    EXPECT_EQ(e.Find("Kid"), nullptr);
    EXPECT_TRUE(e.AllObjects().empty());
    EXPECT_EQ(j.back(), "k:Destroy");

    // A component destroyed alone leaves its object in place.
    auto& keep = e.CreateObject("Keep");
    auto& p = keep.AddComponent<Probe>(&j, "x");
    e.Destroy(p);
    e.Frame(kFrame);
    EXPECT_EQ(e.Find("Keep"), &keep);
    EXPECT_EQ(keep.GetComponent<Probe>(), nullptr);
}

TEST(Lifecycle, FramesAndPhysicsStepsFollowTheClock) {
    Engine e;
    auto& p = e.CreateObject("A").AddComponent<Probe>();
    for (int i = 0; i < 300; ++i) e.Frame(kFrame);
    EXPECT_EQ(e.time().frameCount(), 300);
    EXPECT_EQ(e.time().physicsStepCount(), 250);
    EXPECT_EQ(p.physicsSteps, 250);
    EXPECT_NEAR(e.time().time(), 5.0, 1e-9);

    e.time().SetTimeScale(0);
    for (int i = 0; i < 60; ++i) e.Frame(kFrame);
    EXPECT_EQ(e.time().physicsStepCount(), 250) << "time scale 0 holds physics";
    EXPECT_NEAR(e.time().time(), 5.0, 1e-9);
    EXPECT_NEAR(e.time().unscaledTime(), 6.0, 1e-9);
    EXPECT_EQ(p.frames, 360) << "frames go on while paused";

    e.time().SetTimeScale(0.5f);
    for (int i = 0; i < 60; ++i) e.Frame(kFrame);
    EXPECT_NEAR(e.time().time(), 5.5, 1e-6);
    EXPECT_EQ(e.time().physicsStepCount(), 275);
}

TEST(Lifecycle, KeptObjectsSurviveASceneUnload) {
    Engine e;
    auto& keep = e.CreateObject("Music");
    e.CreateObject("Child", &keep);
    e.DontDestroyOnLoad(keep);
    e.CreateObject("Level");
    e.DestroySceneObjects();
    EXPECT_NE(e.Find("Music"), nullptr);
    EXPECT_NE(e.Find("Child"), nullptr);
    EXPECT_EQ(e.Find("Level"), nullptr);
}

namespace {
// A base without a name of its own that has a hook, and classes below it with one more hook or
// none: each pass must still reach them, in attach order among the others.
class Stepper : public Component {
  public:
    explicit Stepper(Journal* j) : journal(j) {}
    Journal* journal;

  protected:
    void OnPhysicsStep() override { journal->push_back("s:PhysicsStep"); }
};
class LateStepper : public Stepper {
    APEX_COMPONENT(LateStepper)
  public:
    using Stepper::Stepper;

  protected:
    void OnLateFrame() override { journal->push_back("s:LateFrame"); }
};
class PlainStepper : public Stepper {
    APEX_COMPONENT(PlainStepper)
  public:
    using Stepper::Stepper;
};
class Idle : public Component {
    APEX_COMPONENT(Idle)
};
}  // namespace

TEST(Lifecycle, EachPassReachesTheClassesThatHaveItsHookInAttachOrder) {
    EXPECT_EQ(Idle().FrameHooks(), 0u);
    Journal dummy;
    EXPECT_EQ(PlainStepper(&dummy).FrameHooks(), 1u << Component::kPhysicsStepHook);
    EXPECT_EQ(LateStepper(&dummy).FrameHooks(),
              (1u << Component::kPhysicsStepHook) | (1u << Component::kLateFrameHook));

    Journal j;
    Engine e;
    auto& o = e.CreateObject("A");
    o.AddComponent<Probe>(&j, "a");
    o.AddComponent<Idle>();
    auto& late = o.AddComponent<LateStepper>(&j);
    o.AddComponent<Probe>(&j, "b");
    e.Frame(kFrame);
    j.clear();
    e.Frame(kFrame);
    EXPECT_EQ(j, (Journal{"a:PhysicsStep", "s:PhysicsStep", "b:PhysicsStep", "a:Frame", "b:Frame",
                          "a:LateFrame", "s:LateFrame", "b:LateFrame", "a:Gui", "b:Gui"}));
    // Gone from the middle: the passes close up around it, and a newcomer joins at the end.
    e.Destroy(late);
    o.AddComponent<PlainStepper>(&j);
    e.Frame(kFrame);
    j.clear();
    e.Frame(kFrame);
    EXPECT_EQ(j, (Journal{"a:PhysicsStep", "b:PhysicsStep", "s:PhysicsStep", "a:Frame", "b:Frame",
                          "a:LateFrame", "b:LateFrame", "a:Gui", "b:Gui"}));
}

namespace {
// On its way out, asks who is still there by name.
class AsksOnDestroy : public apex::Component {
    APEX_COMPONENT(AsksOnDestroy)
  public:
    std::string name;
    GameObject** answer = nullptr;

  protected:
    void OnDestroy() override { *answer = engine().Find(name); }
};
}  // namespace

// Find keeps its answers between calls; each way an object can stop or start matching a name
// must show in the next answer, a remembered "nobody" included.
TEST(Lifecycle, FindFollowsNamesActivityAndDestructionOfObjectsItFoundBefore) {
    Engine e;
    EXPECT_EQ(e.Find("Bike"), nullptr);
    auto& a = e.CreateObject("Bike");
    EXPECT_EQ(e.Find("Bike"), &a) << "a new object answers a name that had none";
    auto& b = e.CreateObject("Bike");
    EXPECT_EQ(e.Find("Bike"), &a) << "the first made still answers";
    a.SetName("Old");
    EXPECT_EQ(e.Find("Bike"), &b);
    EXPECT_EQ(e.Find("Old"), &a);
    b.SetActive(false);
    EXPECT_EQ(e.Find("Bike"), nullptr);
    b.SetActive(true);
    EXPECT_EQ(e.Find("Bike"), &b);

    // A parent destroyed with its children is gone for the children's own last hooks.
    auto& parent = e.CreateObject("Parent");
    auto& child = e.CreateObject("Child", &parent);
    GameObject* seen = &child;
    auto& asks = child.AddComponent<AsksOnDestroy>();
    asks.name = "Parent";
    asks.answer = &seen;
    EXPECT_EQ(e.Find("Parent"), &parent);
    e.Destroy(parent);
    e.Frame(kFrame);
    EXPECT_EQ(seen, nullptr);
    EXPECT_EQ(e.Find("Parent"), nullptr);
    EXPECT_EQ(e.Find("Child"), nullptr);
}
