// Parts that keep their places among one another drawn as merged meshes: the same picture as
// drawing each by itself, fewer draws, and a part that changes drawn as it now is.
#include <functional>

#include "RenderRig.h"
#include "platform/render/MeshMerge.h"

namespace render_test {
namespace {

// A vehicle of boxes over a lit floor: a body object that drives and turns, parts under it
// that lean together (as a bike's do, each posed on its own about the body), two of them
// textured with a checker, and a wheel that spins (a quarter turn a frame: it moves, but its
// square looks the same).
struct Vehicle {
    static constexpr int kLeaning = 6;  // parts that lean together: 2 textured, 4 coloured
    Rig& rig;
    GameObject* body = nullptr;
    std::vector<MeshRenderer*> parts;
    std::vector<Vec3> rest;
    MeshRenderer* wheel = nullptr;
    Texture* checker = nullptr;
    Texture* other = nullptr;
    std::unique_ptr<Mesh> ball = meshgen::Sphere(8, 4);  // no coarse copy
    int frame = 0;

    explicit Vehicle(Rig& r) : rig(r) {
        Camera& cam = rig.AddCamera({0.3f, 0.5f, 0.9f, 1});
        cam.transform().SetLocalPosition({0.8f, 2.2f, -1.8f});
        cam.transform().SetLocalEulerAngles({24, -12, 0});
        GameObject& sun = rig.engine.CreateObject("Sun");
        sun.AddComponent<DirectionalLight>();
        sun.transform().SetLocalRotation(LookRotation(glm::normalize(Vec3(-1, -2, 0.5f))));
        rig.AddBox({0, -0.5f, 2}, {30, 1, 30}, {0.8f, 0.8f, 0.8f, 1}, true).castShadows = false;

        std::vector<uint8_t> px;
        for (int i = 0; i < 16; ++i) {
            const bool light = ((i % 4) + (i / 4)) % 2 == 0;
            px.insert(px.end(), {uint8_t(light ? 250 : 40), uint8_t(light ? 200 : 30), 20, 255});
        }
        checker = rig.Keep(std::make_unique<Texture>("Checker", 4, 4, std::move(px)));
        other = rig.Keep(SolidTexture("Other", {30, 200, 240}));

        body = &rig.engine.CreateObject("Body");
        const struct {
            Vec3 at, size;
            Vec4 color;
            bool textured;
        } layout[kLeaning] = {
            {{0, 0.6f, 0}, {0.6f, 0.5f, 1.6f}, {1, 1, 1, 1}, true},
            {{0, 1.0f, 0.3f}, {0.5f, 0.3f, 0.6f}, {1, 0.8f, 0.8f, 1}, true},
            {{0, 1.0f, -0.5f}, {0.4f, 0.15f, 0.6f}, {0.1f, 0.1f, 0.1f, 1}, false},
            {{0, 0.9f, 0.9f}, {0.1f, 0.8f, 0.1f}, {0.7f, 0.7f, 0.75f, 1}, false},
            {{0.35f, 0.4f, -0.6f}, {0.15f, 0.15f, 0.8f}, {0.9f, 0.3f, 0.1f, 1}, false},
            {{0, 1.5f, -0.2f}, {0.5f, 0.7f, 0.3f}, {0.2f, 0.7f, 0.2f, 1}, false},
        };
        for (const auto& p : layout) {
            MeshRenderer& r = rig.AddBox(p.at, p.size, p.color, true);
            r.transform().SetParent(&body->transform(), false);
            if (p.textured) r.texture = checker;
            parts.push_back(&r);
            rest.push_back(p.at);
        }
        wheel = &rig.AddBox({0, 0.35f, 1.0f}, {0.15f, 0.7f, 0.7f}, {0.1f, 0.1f, 0.12f, 1}, true);
        wheel->transform().SetParent(&body->transform(), false);
    }

    // Drives on, turns, leans and spins its wheel a little.
    void Move() {
        ++frame;
        const float t = float(frame) / 60.0f;
        body->transform().SetLocalPosition({0.3f * std::sin(t), 0, 1 + t * 0.5f});
        body->transform().SetLocalEulerAngles({0, 20 * std::sin(t * 0.7f), 0});
        const Quat lean = EulerToQuat({0, 0, 15 * std::sin(t * 1.3f)});
        for (size_t i = 0; i < parts.size(); ++i) {
            parts[i]->transform().SetLocalPosition(lean * rest[i]);
            parts[i]->transform().SetLocalRotation(lean);
        }
        Spin();
    }
    void Spin() { wheel->transform().SetLocalEulerAngles({float(++turns % 4) * 90.0f, 0, 0}); }
    int turns = 0;

    void Ride(int frames) {
        for (int i = 0; i < frames; ++i) {
            Move();
            rig.Frame();
        }
    }
    // Stands where it is, its wheel spinning.
    void Hold(int frames) {
        for (int i = 0; i < frames; ++i) {
            Spin();
            rig.Frame();
        }
    }

    // The picture of the present state drawn part by part; merging is on again after it.
    Image Separate() {
        rig.renderer->MergeMeshes(false);
        rig.Frame();
        Image img = rig.Shot();
        rig.renderer->MergeMeshes(true);
        return img;
    }
};

// Pixels whose colour differs by more than a rounding step: at most a few along edges, where
// pre-transformed vertices may round to the neighbouring pixel.
int Differing(const Image& a, const Image& b) {
    int n = 0;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x)
            if (!Near(a.At(x, y), b.At(x, y), 6)) ++n;
    return n;
}

constexpr int kWidth = 240, kHeight = 160;
constexpr int kFewPixels = kWidth * kHeight / 500;

TEST(MeshMerge, PartsMovingTogetherDrawAsOneMeshWithTheSamePicture) {
    Rig rig;
    OPEN_OR_SKIP(rig, kWidth, kHeight);
    Vehicle v(rig);
    v.Ride(2);
    const RenderStats first = rig.renderer->stats();
    EXPECT_EQ(first.mergedParts, 0);  // not settled yet

    v.Ride(gl::MeshMerger::kSettleFrames + 2);
    const RenderStats merged = rig.renderer->stats();
    const Image picture = rig.Shot();
    // The leaning parts, in a textured mesh and a coloured one; the spinning wheel by itself.
    EXPECT_EQ(merged.mergedParts, Vehicle::kLeaning);
    const Image separate = v.Separate();
    const RenderStats alone = rig.renderer->stats();
    EXPECT_EQ(alone.mergedParts, 0);
    // Two meshes for six parts, in the scene and in the shadow map.
    EXPECT_EQ(alone.drawCalls - merged.drawCalls, 2 * (Vehicle::kLeaning - 2));
    EXPECT_EQ(alone.shadowCasters - merged.shadowCasters, Vehicle::kLeaning - 2);
    EXPECT_EQ(alone.triangles, merged.triangles);
    EXPECT_LE(Differing(picture, separate), kFewPixels);
    // The vehicle is really on the picture, in its colours and in shadow on the floor.
    v.body->SetActive(false);
    rig.Frame();
    EXPECT_GT(Differing(picture, rig.Shot()), 20 * kFewPixels);
}

// Scenery under one parent merges cell by cell, so what is out of view is still left out,
// and far from the parent's origin as well as near it.
TEST(MeshMerge, StillPartsMergePerCellOfTheirParent) {
    Rig rig;
    OPEN_OR_SKIP(rig, kWidth, kHeight);
    Camera& cam = rig.AddCamera();
    GameObject& scenery = rig.engine.CreateObject("Scenery");
    const float far = 3000;  // m from the parent's origin, where rounding shows
    for (float x :
         {far, far + 1.5f, far + gl::MeshMerger::kCell, far + gl::MeshMerger::kCell + 1.5f}) {
        Transform& t = rig.AddBox({x, 0, 6}, {1, 1, 1}, {0.9f, 0.5f, 0.2f, 1}).transform();
        t.SetParent(&scenery.transform(), false);
        t.SetLocalEulerAngles({0, 37, 0});
    }
    cam.transform().SetLocalPosition({far + 0.75f, 0, 0});
    for (int i = 0; i < gl::MeshMerger::kSettleFrames + 2; ++i) rig.Frame();
    const RenderStats merged = rig.renderer->stats();
    EXPECT_EQ(merged.mergedParts, 4);
    // Two meshes, one a cell; the camera sees the near one only.
    EXPECT_EQ(merged.meshesDrawn, 1);
    const Image picture = rig.Shot();
    rig.renderer->MergeMeshes(false);
    rig.Frame();
    EXPECT_EQ(rig.renderer->stats().meshesDrawn, 2);
    EXPECT_LE(Differing(picture, rig.Shot()), kFewPixels);
}

// A merged part that changes is drawn as it now is at once, and merged again once it keeps
// still; the picture is always the one of each part drawn by itself.
TEST(MeshMerge, APartThatChangesIsSplitOffAndMergedAgainAsItNowIs) {
    struct Case {
        const char* name;
        std::function<void(Vehicle&)> change;
        int mergedAfter;  // once it has kept still again
    } const cases[] = {
        {"moved", [](Vehicle& v) { v.rest[3] += Vec3(0.4f, 0.3f, 0); }, Vehicle::kLeaning},
        {"resized",
         [](Vehicle& v) {
             v.parts[3]->transform().SetLocalScale({0.6f, 0.3f, 0.2f});
         },
         Vehicle::kLeaning},
        {"recoloured",
         [](Vehicle& v) {
             v.parts[2]->color = {1, 0.1f, 0.1f, 1};
         },
         Vehicle::kLeaning},
        {"dressed",
         [](Vehicle& v) {
             v.parts[0]->texture = v.other;
             v.parts[1]->texture = v.other;
         },
         Vehicle::kLeaning},
        {"given another mesh", [](Vehicle& v) { v.parts[2]->mesh = v.ball.get(); },
         Vehicle::kLeaning},
        {"hidden", [](Vehicle& v) { v.parts[5]->gameObject().SetActive(false); },
         Vehicle::kLeaning - 1},
        {"unlit", [](Vehicle& v) { v.parts[4]->lit = false; }, Vehicle::kLeaning - 1},
        {"see-through", [](Vehicle& v) { v.parts[4]->color.w = 0.5f; }, Vehicle::kLeaning - 1},
        {"on another layer", [](Vehicle& v) { v.parts[4]->gameObject().SetLayer(9); },
         Vehicle::kLeaning},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig;
        OPEN_OR_SKIP(rig, kWidth, kHeight);
        Vehicle v(rig);
        v.Ride(gl::MeshMerger::kSettleFrames + 2);
        ASSERT_EQ(rig.renderer->stats().mergedParts, Vehicle::kLeaning);

        c.change(v);
        v.Move();
        rig.Frame();
        EXPECT_LT(rig.renderer->stats().mergedParts, Vehicle::kLeaning);
        const Image changed = rig.Shot();
        v.Hold(gl::MeshMerger::kSettleFrames + 2);
        EXPECT_EQ(rig.renderer->stats().mergedParts, c.mergedAfter);
        const Image again = rig.Shot();
        const Image separate = v.Separate();
        EXPECT_LE(Differing(changed, separate), kFewPixels);
        EXPECT_LE(Differing(again, separate), kFewPixels);
    }
}

}  // namespace
}  // namespace render_test
