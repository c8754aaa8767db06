// The 3D picture: cameras, materials, the sky, the blur, uploads, screenshots.
#include <algorithm>
#include <cmath>

#include "RenderRig.h"

namespace render_test {
namespace {

TEST(SceneRender, UnlitBoxShowsItsColourAtTheCentre) {
    const Vec4 colours[] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0.2f, 0.4f, 0.9f, 1}, {1, 1, 1, 1}};
    Rig rig;
    OPEN_OR_SKIP(rig);
    rig.AddCamera();
    MeshRenderer& box = rig.AddBox({0, 0, 3}, {1, 1, 1}, colours[0]);
    for (const Vec4& c : colours) {
        box.color = c;
        rig.Frame();
        const Image img = rig.Shot();
        const Rgb want{int(c.x * 255 + 0.5f), int(c.y * 255 + 0.5f), int(c.z * 255 + 0.5f)};
        EXPECT_TRUE(Near(img.At(0.5f, 0.5f), want, 4)) << img.At(0.5f, 0.5f) << " vs " << want;
        // The corners are sky, not box.
        EXPECT_FALSE(Near(img.At(0.02f, 0.02f), want, 40)) << img.At(0.02f, 0.02f);
    }
}

// The engine's axes: x right, y up, z forward. A mirrored view would put things on the wrong side.
TEST(SceneRender, ObjectsAppearOnTheSideOfTheScreenTheyAreOn) {
    struct Case {
        Vec3 at;
        float fx, fy;  // where on the screen, 0..1 from the top-left
    } cases[] = {
        {{1.2f, 0, 4}, 0.8f, 0.5f},
        {{-1.2f, 0, 4}, 0.2f, 0.5f},
        {{0, 1.2f, 4}, 0.5f, 0.22f},
        {{0, -1.2f, 4}, 0.5f, 0.78f},
    };
    Rig rig;
    OPEN_OR_SKIP(rig, 400, 400);
    rig.AddCamera();
    MeshRenderer& box = rig.AddBox({0, 0, 4}, {0.5f, 0.5f, 0.5f}, {1, 0, 0, 1});
    for (const Case& c : cases) {
        box.transform().SetLocalPosition(c.at);
        rig.Frame();
        const Image img = rig.Shot();
        EXPECT_TRUE(Near(img.At(c.fx, c.fy), {255, 0, 0}, 6))
            << "box at " << c.at.x << "," << c.at.y << ": " << img.At(c.fx, c.fy);
        EXPECT_FALSE(Near(img.At(1 - c.fx, 1 - c.fy), {255, 0, 0}, 60));
    }
    // Behind the camera: nothing of it shows.
    box.transform().SetLocalPosition({0, 0, -4});
    rig.Frame();
    EXPECT_FALSE(Near(rig.Shot().At(0.5f, 0.5f), {255, 0, 0}, 60));
}

TEST(SceneRender, CameraFieldOfViewAndClipsAreHonoured) {
    Rig rig;
    OPEN_OR_SKIP(rig, 400, 400);
    Camera& cam = rig.AddCamera();
    rig.AddBox({0, 0, 10}, {2, 2, 2}, {0, 1, 0, 1});
    // At 60 degrees a 2 m box 9 m away spans about a fifth of the screen; at 10 degrees all.
    cam.fieldOfView = 60;
    rig.Frame();
    Image img = rig.Shot();
    EXPECT_TRUE(Near(img.At(0.5f, 0.5f), {0, 255, 0}, 8));
    EXPECT_FALSE(Near(img.At(0.3f, 0.5f), {0, 255, 0}, 60));
    cam.fieldOfView = 10;
    rig.Frame();
    img = rig.Shot();
    EXPECT_TRUE(Near(img.At(0.05f, 0.5f), {0, 255, 0}, 8)) << img.At(0.05f, 0.5f);
    // Past the far clip it is gone; so it is in front of the near one.
    cam.fieldOfView = 60;
    cam.farClip = 8;
    rig.Frame();
    EXPECT_FALSE(Near(rig.Shot().At(0.5f, 0.5f), {0, 255, 0}, 60));
    cam.farClip = 100;
    cam.nearClip = 12;
    rig.Frame();
    EXPECT_FALSE(Near(rig.Shot().At(0.5f, 0.5f), {0, 255, 0}, 60));
}

TEST(SceneRender, MaterialIsColourTimesTexture) {
    struct Case {
        Rgb texel;
        Vec4 colour;
        Rgb want;
    } cases[] = {
        {{255, 255, 255}, {0, 0.5f, 1, 1}, {0, 128, 255}},
        {{255, 128, 0}, {1, 1, 1, 1}, {255, 128, 0}},
        {{255, 128, 0}, {0.5f, 1, 1, 1}, {128, 128, 0}},
    };
    Rig rig;
    OPEN_OR_SKIP(rig);
    rig.AddCamera();
    MeshRenderer& box = rig.AddBox({0, 0, 3}, {1, 1, 1}, {1, 1, 1, 1});
    for (const Case& c : cases) {
        box.texture = rig.Keep(SolidTexture("T", c.texel));
        box.color = c.colour;
        rig.Frame();
        EXPECT_TRUE(Near(rig.Shot().At(0.5f, 0.5f), c.want, 5))
            << rig.Shot().At(0.5f, 0.5f) << " vs " << c.want;
    }
}

TEST(SceneRender, SunLightsFacesTowardItAndLeavesOthersToTheAmbient) {
    Rig rig;
    OPEN_OR_SKIP(rig);
    rig.AddCamera();
    rig.AddBox({0, 0, 3}, {1, 1, 1}, {1, 1, 1, 1}, true);
    GameObject& sunObject = rig.engine.CreateObject("Sun");
    DirectionalLight& sun = sunObject.AddComponent<DirectionalLight>();
    sun.color = {1, 1, 1, 1};
    sun.intensity = 0.5f;
    sun.ambient = {0.2f, 0.2f, 0.2f, 1};
    sun.shadows = false;

    auto centre = [&](Vec3 lightForward) {
        sunObject.transform().SetLocalRotation(LookRotation(lightForward));
        rig.Frame();
        return rig.Shot().At(0.5f, 0.5f);
    };
    // The face seen is the box's -z face; the sun shining along +z lights it head on.
    const Rgb lit = centre({0, 0, 1});
    const Rgb behind = centre({0, 0, -1});
    const Rgb grazing = centre(glm::normalize(Vec3(1, 0, 1)));
    EXPECT_GT(lit.r, behind.r + 80) << lit << " " << behind;
    EXPECT_GT(grazing.r, behind.r + 30);
    EXPECT_LT(grazing.r, lit.r - 30);
    // Ambient alone, a little weaker on a face that looks sideways: about 0.2 * 0.8.
    EXPECT_NEAR(behind.r, 41, 8);
    EXPECT_TRUE(lit.r == lit.g && lit.g == lit.b) << lit;

    // Coloured light tints; unlit ignores the sun.
    sun.color = {1, 0, 0, 1};
    const Rgb red = centre({0, 0, 1});
    EXPECT_GT(red.r, red.g + 80);
    for (MeshRenderer* r : rig.engine.FindObjectsOfType<MeshRenderer>()) r->lit = false;
    EXPECT_TRUE(Near(centre({0, 0, 1}), {255, 255, 255}, 4));
}

TEST(SceneRender, CastersShadowWhatIsBehindThemFromTheSun) {
    Rig rig;
    OPEN_OR_SKIP(rig, 400, 400);
    Camera& cam = rig.AddCamera();
    // Looking down on a white floor with a small block hovering over its middle.
    cam.transform().SetLocalPosition({0, 10, 0});
    cam.transform().SetLocalEulerAngles({90, 0, 0});
    MeshRenderer& floor = rig.AddBox({0, -0.5f, 0}, {20, 1, 20}, {1, 1, 1, 1}, true);
    floor.castShadows = false;
    MeshRenderer& block = rig.AddBox({0, 2, 0}, {1.5f, 0.2f, 1.5f}, {1, 1, 1, 1}, true);
    GameObject& sunObject = rig.engine.CreateObject("Sun");
    DirectionalLight& sun = sunObject.AddComponent<DirectionalLight>();
    // Slanting in from +x: the shadow falls at -x of the block.
    sunObject.transform().SetLocalRotation(LookRotation(glm::normalize(Vec3(-1, -1, 0))));

    rig.Frame();
    Image img = rig.Shot();
    // The block covers the middle; its shadow lies 2 m to the left, over open floor.
    const Rgb shade = img.At(0.5f - 0.12f, 0.5f);
    const Rgb open = img.At(0.5f + 0.25f, 0.5f);
    EXPECT_LT(shade.r + 60, open.r) << shade << " " << open;

    sun.shadows = false;
    rig.Frame();
    img = rig.Shot();
    EXPECT_NEAR(img.At(0.5f - 0.12f, 0.5f).r, img.At(0.5f + 0.25f, 0.5f).r, 6);

    sun.shadows = true;
    block.castShadows = false;
    rig.Frame();
    img = rig.Shot();
    EXPECT_NEAR(img.At(0.5f - 0.12f, 0.5f).r, img.At(0.5f + 0.25f, 0.5f).r, 6);
}

// Across the row through the middle: how many pixels lie between the two sides' colours.
int InBetween(const Image& img, int lo, int hi) {
    int n = 0;
    for (int x = 0; x < img.width; ++x) {
        const int v = img.At(x, img.height / 2).r;
        if (v > lo + 12 && v < hi - 12) ++n;
    }
    return n;
}

TEST(SceneRender, BlurTurnsASharpEdgeIntoAGradientWhileEnabled) {
    Rig rig;
    OPEN_OR_SKIP(rig, 320, 200);
    Camera& cam = rig.AddCamera({0, 0, 0, 1});
    // A white wall over the right half, in front of a dark wall over everything.
    rig.AddBox({0, 0, 5}, {40, 40, 0.1f}, {0, 0, 0, 1});
    rig.AddBox({5, 0, 3}, {10, 10, 0.1f}, {1, 1, 1, 1});
    BlurEffect& blur = cam.gameObject().AddComponent<BlurEffect>();
    blur.SetEnabled(false);

    rig.Frame();
    Image img = rig.Shot();
    ASSERT_LT(img.At(0.25f, 0.5f).r, 10);
    ASSERT_GT(img.At(0.75f, 0.5f).r, 245);
    EXPECT_LE(InBetween(img, 0, 255), 2);
    EXPECT_FALSE(rig.renderer->stats().blurred);

    blur.SetEnabled(true);
    rig.Frame();
    img = rig.Shot();
    EXPECT_TRUE(rig.renderer->stats().blurred);
    const int spread = InBetween(img, 0, 255);
    EXPECT_GE(spread, 8);
    // A gradient: it climbs steadily from the dark side to the light one.
    int last = -1;
    for (int x = 0; x < img.width; ++x) {
        const int v = img.At(x, img.height / 2).r;
        EXPECT_GE(v, last - 2) << "at x " << x;
        last = std::max(last, v);
    }
    // Far from the edge the two sides keep their colours.
    EXPECT_LT(img.At(0.05f, 0.5f).r, 12);
    EXPECT_GT(img.At(0.95f, 0.5f).r, 243);

    // More iterations spread it wider.
    blur.iterations = 6;
    blur.blurSpread = 1.0f;
    rig.Frame();
    EXPECT_GT(InBetween(rig.Shot(), 0, 255), spread);

    blur.SetEnabled(false);
    rig.Frame();
    EXPECT_LE(InBetween(rig.Shot(), 0, 255), 2);
}

TEST(SceneRender, SkyShadesFromHorizonToTheCameraBackgroundOverhead) {
    Rig rig;
    OPEN_OR_SKIP(rig, 200, 400);
    Camera& cam = rig.AddCamera({0.2f, 0.4f, 0.8f, 1});
    cam.fieldOfView = 120;
    rig.Frame();
    const Image img = rig.Shot();
    const Rgb top = img.At(0.5f, 0.02f), middle = img.At(0.5f, 0.5f);
    // Bluer and darker overhead, paler at the horizon; blue throughout.
    EXPECT_GT(middle.r, top.r + 30);
    EXPECT_GT(top.b, top.r + 60);
    EXPECT_GT(middle.b, middle.r);
    // Looking down at nothing: the haze below the horizon, one colour, the same as just below
    // the horizon further down, where the sky is still shaded.
    cam.fieldOfView = 60;
    cam.transform().SetLocalEulerAngles({30, 0, 0});
    rig.Frame();
    const Rgb shaded = rig.Shot().At(0.5f, 0.9f);  // some 25 degrees down
    cam.transform().SetLocalEulerAngles({80, 0, 0});
    rig.Frame();
    const Image down = rig.Shot();
    for (const float y : {0.05f, 0.5f, 0.95f})
        EXPECT_TRUE(Near(down.At(0.5f, y), shaded, 3)) << y << " " << down.At(0.5f, y) << shaded;
}

// A sky picture of six faces, each a colour of its own; the +z face's top quarter another, to
// show which way up the faces are; the -z face clear.
std::unique_ptr<Texture> FacesTexture(const Rgb faces[6], Rgb upperFront, int n = 8) {
    std::vector<uint8_t> px;
    for (int y = 0; y < n; ++y)
        for (int face = 0; face < 6; ++face)
            for (int x = 0; x < n; ++x) {
                const Rgb c = face == 4 && y < n / 4 ? upperFront : faces[face];
                px.insert(px.end(),
                          {uint8_t(c.r), uint8_t(c.g), uint8_t(c.b), uint8_t(face == 5 ? 0 : 255)});
            }
    return std::make_unique<Texture>("Faces", n * 6, n, std::move(px));
}

// The sky picture shows where nothing was drawn (the sky is drawn only where the view looks
// up), each face toward its own axis, the right way up; geometry hides it; where the picture is
// clear, and without a picture of the right shape, the gradient shows.
TEST(SceneRender, SkyPictureShowsWhereNoGeometryIsAlongItsFacesAxes) {
    const Rgb faces[6] = {{200, 40, 40},  {40, 200, 40},  {40, 40, 200},
                          {200, 200, 40}, {200, 40, 200}, {0, 0, 0}};
    const Rgb upperFront{40, 200, 200}, boxColour{255, 255, 255};
    Rig rig;
    OPEN_OR_SKIP(rig, 200, 200);
    Camera& cam = rig.AddCamera({0.2f, 0.4f, 0.8f, 1});
    cam.fieldOfView = 90;
    rig.Frame();
    const Image gradient = rig.Shot();
    cam.skybox = rig.Keep(FacesTexture(faces, upperFront));
    rig.AddBox({-1.5f, 0, 3}, {2, 6, 1}, {1, 1, 1, 1});  // over the left third, looking +z

    struct Case {
        Vec3 look;  // where the camera looks
        float fx, fy;
        Rgb want;
    } cases[] = {
        {{0, 0, 1}, 0.8f, 0.4f, faces[4]},  // +z, a little up
        {{0, 0, 1}, 0.8f, 0.1f, upperFront},    {{0, 0, 1}, 0.15f, 0.4f, boxColour},
        {{1, 0, 0.001f}, 0.5f, 0.4f, faces[0]}, {{-1, 0, 0.001f}, 0.5f, 0.4f, faces[1]},
        {{0, 1, 0.001f}, 0.5f, 0.5f, faces[2]},
    };
    for (const Case& c : cases) {
        cam.transform().LookAt(c.look * 10.0f);
        rig.Frame();
        const Image img = rig.Shot();
        EXPECT_TRUE(Near(img.At(c.fx, c.fy), c.want, 12))
            << "looking " << c.look.x << "," << c.look.y << "," << c.look.z << ": "
            << img.At(c.fx, c.fy) << " vs " << c.want;
    }
    // Clear: the gradient, as it looks without a picture (the view is level both times).
    cam.transform().LookAt({0, 0, -10});
    rig.Frame();
    EXPECT_TRUE(Near(rig.Shot().At(0.5f, 0.3f), gradient.At(0.5f, 0.3f), 6))
        << rig.Shot().At(0.5f, 0.3f) << " vs " << gradient.At(0.5f, 0.3f);
    // A picture that is not six squares wide: the gradient.
    cam.skybox = rig.Keep(SolidTexture("Square", {255, 0, 0}));
    cam.transform().LookAt({10, 0, 0});
    rig.Frame();
    EXPECT_TRUE(Near(rig.Shot().At(0.5f, 0.3f), gradient.At(0.5f, 0.3f), 6))
        << rig.Shot().At(0.5f, 0.3f) << " vs " << gradient.At(0.5f, 0.3f);
}

// The sun's disc is shaded where the sun stands, in a view that holds it, and nowhere else.
TEST(SceneRender, SunShowsItsDiscWhereItStandsInTheSky) {
    Rig rig;
    OPEN_OR_SKIP(rig, 200, 200);
    Camera& cam = rig.AddCamera({0.2f, 0.4f, 0.8f, 1});
    GameObject& sun = rig.engine.CreateObject("Sun");
    sun.transform().LookAt({0.3f, -0.8f, 0.5f});  // shining down that way
    sun.AddComponent<DirectionalLight>();
    const Vec3 toSun = -glm::normalize(Vec3(0.3f, -0.8f, 0.5f));
    auto brightness = [](Rgb c) { return c.r + c.g + c.b; };
    // Straight at it: a white disc in the middle, sky around it.
    cam.transform().LookAt(toSun * 10.0f);
    rig.Frame();
    Image img = rig.Shot();
    EXPECT_GT(img.At(0.5f, 0.5f).r, 240) << img.At(0.5f, 0.5f);
    EXPECT_GT(brightness(img.At(0.5f, 0.5f)), brightness(img.At(0.5f, 0.3f)) + 60);
    // Turned so the sun is just off the left of the view: nothing bright at the left edge.
    const Vec3 side = glm::normalize(glm::cross(Vec3(0, 1, 0), toSun));
    cam.transform().LookAt(toSun * 10.0f + side * 12.0f);
    rig.Frame();
    img = rig.Shot();
    EXPECT_LT(img.At(0.01f, 0.5f).r, 240) << img.At(0.01f, 0.5f);
}

TEST(SceneRender, NoCameraGivesABlackFrameAndDisabledMeshesAreNotDrawn) {
    Rig rig;
    OPEN_OR_SKIP(rig);
    MeshRenderer& box = rig.AddBox({0, 0, 3}, {1, 1, 1}, {1, 0, 0, 1});
    rig.Frame();
    EXPECT_TRUE(Near(rig.Shot().At(0.5f, 0.5f), {0, 0, 0}, 0));

    rig.AddCamera();
    rig.Frame();
    EXPECT_TRUE(Near(rig.Shot().At(0.5f, 0.5f), {255, 0, 0}, 4));
    box.SetEnabled(false);
    rig.Frame();
    EXPECT_FALSE(Near(rig.Shot().At(0.5f, 0.5f), {255, 0, 0}, 60));
    box.SetEnabled(true);
    box.gameObject().SetActive(false);
    rig.Frame();
    EXPECT_FALSE(Near(rig.Shot().At(0.5f, 0.5f), {255, 0, 0}, 60));
}

TEST(SceneRender, TranslucentColourBlendsOverWhatIsBehind) {
    Rig rig;
    OPEN_OR_SKIP(rig);
    rig.AddCamera();
    rig.AddBox({0, 0, 6}, {20, 20, 0.1f}, {0, 0, 1, 1});
    rig.AddBox({0, 0, 3}, {1, 1, 0.1f}, {1, 0, 0, 0.5f});
    rig.Frame();
    EXPECT_TRUE(Near(rig.Shot().At(0.5f, 0.5f), {128, 0, 128}, 6)) << rig.Shot().At(0.5f, 0.5f);

    // A lone face turned to the camera shows; turned away, it does not.
    auto face = meshgen::Box();
    const Vec3 n = face->normals[face->indices[0]];
    ASSERT_EQ(n, Vec3(-1, 0, 0));
    face->indices.resize(6);  // the -x side alone
    MeshRenderer& sheet = rig.AddBox({0, 0, 2}, {1, 1, 1}, {0, 1, 0, 0.5f});
    sheet.mesh = face.get();
    sheet.transform().SetLocalEulerAngles({0, 270, 0});  // -x turns to face -z: the camera
    rig.Frame();
    EXPECT_GT(rig.Shot().At(0.5f, 0.5f).g, 100) << rig.Shot().At(0.5f, 0.5f);
    sheet.transform().SetLocalEulerAngles({0, 90, 0});
    rig.Frame();
    EXPECT_TRUE(Near(rig.Shot().At(0.5f, 0.5f), {128, 0, 128}, 6)) << rig.Shot().At(0.5f, 0.5f);
    // Mirrored by a negative scale, the face it turned away is the one that looks back.
    sheet.transform().SetLocalScale({-1, 1, 1});
    rig.Frame();
    EXPECT_GT(rig.Shot().At(0.5f, 0.5f).g, 100) << rig.Shot().At(0.5f, 0.5f);
    rig.engine.DestroyAllObjects();
}

TEST(SceneRender, MeshesAndTexturesUploadOnceAndAgainForANewRenderer) {
    auto mesh = meshgen::Box();
    auto tex = SolidTexture("T", {0, 255, 0});
    for (int round = 0; round < 2; ++round) {
        Rig rig;
        OPEN_OR_SKIP(rig);
        rig.AddCamera();
        MeshRenderer& box = rig.AddBox({0, 0, 3}, {1, 1, 1}, {1, 1, 1, 1});
        box.mesh = mesh.get();
        box.texture = tex.get();
        const uint32_t before = mesh->gpuHandle;
        rig.Frame();
        const uint32_t handle = mesh->gpuHandle;
        EXPECT_NE(handle, 0u);
        EXPECT_NE(handle, before);  // the last renderer's handle means nothing to this one
        EXPECT_NE(tex->gpuHandle, 0u);
        rig.Frame();
        EXPECT_EQ(mesh->gpuHandle, handle);
        EXPECT_TRUE(Near(rig.Shot().At(0.5f, 0.5f), {0, 255, 0}, 4));
    }
}

TEST(SceneRender, MeshWithoutNormalsOrUvsStillDraws) {
    Rig rig;
    OPEN_OR_SKIP(rig);
    rig.AddCamera();
    auto bare = meshgen::Box();
    bare->normals.clear();
    bare->uvs.clear();
    MeshRenderer& box = rig.AddBox({0, 0, 3}, {1, 1, 1}, {1, 1, 0, 1}, true);
    box.mesh = bare.get();
    rig.Frame();
    const Rgb c = rig.Shot().At(0.5f, 0.5f);
    EXPECT_GT(c.r, 20);
    EXPECT_NEAR(c.r, c.g, 10);
    EXPECT_LT(c.b, 10);
    EXPECT_TRUE(bare->normals.empty());  // the asset is left as it was
    rig.engine.DestroyAllObjects();
}

TEST(SceneRender, ScreenshotNeedsADrawnFrameAndAWritablePath) {
    Rig rig;
    OPEN_OR_SKIP(rig, 256, 160);
    const std::string path = (rig.dir / "a.png").string();
    EXPECT_FALSE(rig.renderer->Screenshot(path));
    rig.Frame();
    EXPECT_TRUE(rig.renderer->Screenshot(path));
    const Image img = rig.Shot();
    EXPECT_EQ(img.width, 256);
    EXPECT_EQ(img.height, 160);
    EXPECT_FALSE(rig.renderer->Screenshot((rig.dir / "no/such/dir/a.png").string()));
}

}  // namespace
}  // namespace render_test

namespace render_test {
namespace {

// A flat sheet of side `size` metres made of n x n quads, facing up.
std::unique_ptr<Mesh> Sheet(float size, int n) {
    auto m = std::make_unique<Mesh>("Sheet");
    for (int z = 0; z <= n; ++z)
        for (int x = 0; x <= n; ++x) {
            m->positions.push_back({(float(x) / n - 0.5f) * size, 0, (float(z) / n - 0.5f) * size});
            m->normals.push_back({0, 1, 0});
            m->uvs.push_back({float(x) / n, float(z) / n});
        }
    for (int z = 0; z < n; ++z)
        for (int x = 0; x < n; ++x) {
            const uint32_t a = uint32_t(z * (n + 1) + x), b = a + 1, c = a + uint32_t(n + 1),
                           d = c + 1;
            m->indices.insert(m->indices.end(), {a, c, d, a, d, b});
        }
    return m;
}

TEST(SceneRender, BigMeshesDrawOnlyTheirPartsInViewWithoutHoles) {
    Rig rig;
    OPEN_OR_SKIP(rig, 320, 200);
    Camera& cam = rig.AddCamera();
    auto ground = Sheet(500, 80);
    MeshRenderer& r = rig.AddBox({0, 0, 0}, {1, 1, 1}, {1, 0, 0, 1});
    r.mesh = ground.get();
    r.castShadows = false;  // the count below is of the view's triangles alone
    cam.fieldOfView = 30;
    const int all = int(ground->triangleCount());
    // Looking across it and down from a few places: the sheet fills the lower part.
    const struct {
        Vec3 at, euler;
    } views[] = {
        {{0, 3, -240}, {20, 0, 0}}, {{200, 3, 200}, {20, 225, 0}}, {{0, 3, 0}, {30, 90, 0}}};
    for (const auto& v : views) {
        cam.transform().SetLocalPosition(v.at);
        cam.transform().SetLocalEulerAngles(v.euler);
        rig.Frame();
        const Image img = rig.Shot();
        int holes = 0;
        for (int y = img.height * 6 / 10; y < img.height; y += 3)
            for (int x = 0; x < img.width; x += 3)
                if (img.At(x, y).r < 150) ++holes;
        EXPECT_EQ(holes, 0) << v.at.x << "," << v.at.z;
        EXPECT_LT(rig.renderer->stats().triangles, all / 2);
        EXPECT_GT(rig.renderer->stats().triangles, 0);
    }
    // Scaled up, the cells grow with it: still no holes.
    r.transform().SetLocalScale({3, 1, 3});
    rig.Frame();
    const Image img = rig.Shot();
    EXPECT_GT(img.At(0.5f, 0.9f).r, 150);
    EXPECT_GT(img.At(0.02f, 0.98f).r, 150);
    EXPECT_GT(img.At(0.98f, 0.98f).r, 150);
}

// Far off, a big mesh's chunks are drawn coarse; where one meets a chunk drawn whole no crack
// opens, however bumpy the ground. Seen from high above, every chunk is far.
TEST(SceneRender, FarChunksOfBigMeshesDrawCoarseWithoutCracksAtNearOnes) {
    Rig rig;
    OPEN_OR_SKIP(rig, 320, 200);
    Camera& cam = rig.AddCamera();
    cam.fieldOfView = 60;
    auto ground = Sheet(480, 120);
    for (Vec3& p : ground->positions) p.y = 4 * std::sin(p.x * 0.15f) * std::cos(p.z * 0.2f);
    ground->normals.clear();
    MeshRenderer& r = rig.AddBox({0, 0, 0}, {1, 1, 1}, {1, 0, 0, 1});
    r.mesh = ground.get();
    r.castShadows = false;
    const int all = int(ground->triangleCount());

    cam.transform().SetLocalPosition({0, 500, 0});
    cam.transform().SetLocalEulerAngles({90, 0, 0});
    rig.Frame();
    EXPECT_LT(rig.renderer->stats().triangles, all / 2);

    // Looking down across it, the sheet filling the view: the near chunks whole, the far ones
    // coarse, and nothing of the background between them.
    cam.transform().SetLocalPosition({0, 40, -230});
    cam.transform().SetLocalEulerAngles({40, 0, 0});
    rig.Frame();
    const int drawn = rig.renderer->stats().triangles;
    EXPECT_LT(drawn, all / 2);
    EXPECT_GT(drawn, all / 10);
    const Image img = rig.Shot();
    int holes = 0;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x)
            if (img.At(x, y).r < 150) ++holes;
    EXPECT_EQ(holes, 0);
}

// Far off, a detailed ball is drawn from its coarse copy: far fewer triangles, and still a
// ball of about the pixels the whole mesh would cover. Near, it is drawn whole.
TEST(SceneRender, SmallDetailedMeshesFarOffDrawCoarseButKeepTheirShape) {
    Rig rig;
    OPEN_OR_SKIP(rig, 320, 200);
    Camera& cam = rig.AddCamera();
    cam.fieldOfView = 60;
    auto ball = meshgen::Sphere(48, 24);
    const int all = int(ball->triangleCount());
    MeshRenderer& r = rig.AddBox({0, 0, 0}, {1, 1, 1}, {1, 0, 0, 1});
    r.mesh = ball.get();
    r.castShadows = false;
    // Pixels across the ball's radius at distance d: 100 / tan(30 degrees) * 0.5 / d.
    const float pixelsAt1 = 100 / std::tan(30 * kDeg2Rad) * 0.5f;
    for (const float radiusPixels : {5.0f, 10.0f}) {
        r.transform().SetLocalPosition({0, 0, pixelsAt1 / radiusPixels});
        rig.Frame();
        EXPECT_LT(rig.renderer->stats().triangles, all / 3) << radiusPixels;
        const Image img = rig.Shot();
        int covered = 0;
        for (int y = 0; y < img.height; ++y)
            for (int x = 0; x < img.width; ++x)
                if (img.At(x, y).r > 128 && img.At(x, y).g < 80) ++covered;
        const float disc = glm::pi<float>() * radiusPixels * radiusPixels;
        EXPECT_NEAR(float(covered), disc, disc * 0.25f) << radiusPixels;
    }
    r.transform().SetLocalPosition({0, 0, pixelsAt1 / 60});
    rig.Frame();
    EXPECT_EQ(rig.renderer->stats().triangles, all);
}

}  // namespace
}  // namespace render_test

#include "platform/fx/Light.h"
#include "platform/fx/ParticleSystem.h"

namespace render_test {
namespace {

// Where on the 320 x 200 test screen (0..1 across) a point at x, z of the rig's camera falls.
float AcrossAt(float x, float z) {
    return 0.5f + 0.5f * (x / z) / (std::tan(30 * kDeg2Rad) * 1.6f);
}

// Dust covers what is behind it with its colour; flames and lamps add theirs to it.
TEST(SceneRender, ParticlesAndLightGlowsAreDrawnAsRoundQuadsFacingTheCamera) {
    Rig rig;
    OPEN_OR_SKIP(rig);
    rig.AddCamera();
    rig.AddBox({0, 0, 6}, {20, 20, 0.1f}, {0.2f, 0.2f, 0.2f, 1});  // a dark wall behind
    GameObject& dust = rig.engine.CreateObject("Dust");
    dust.transform().SetPosition({-0.6f, 0, 3});
    auto& ps = dust.AddComponent<ParticleSystem>();
    ps.startSpeed = 0;
    ps.startSize = 0.6f;
    ps.fadeOut = false;
    ps.startColor = {0.9f, 0.8f, 0.1f, 1};
    ps.emissionRate = 0;
    ps.Emit(1);
    GameObject& lamp = rig.engine.CreateObject("BrakeLight");
    lamp.transform().SetPosition({0.6f, 0, 3});
    auto& light = lamp.AddComponent<Light>();
    light.color = {1, 0, 0, 1};
    light.glowSize = 0.3f;
    light.intensity = 8;
    rig.Frame();
    Image img = rig.Shot();
    const Rgb atDust = img.At(AcrossAt(-0.6f, 3), 0.5f);
    const Rgb atLamp = img.At(AcrossAt(0.6f, 3), 0.5f);
    EXPECT_GT(atDust.r, 150) << atDust;
    EXPECT_GT(atDust.g, 130) << atDust;
    EXPECT_GT(atLamp.r, 200) << atLamp;
    EXPECT_LT(atLamp.g, 80) << atLamp;
    EXPECT_TRUE(Near(img.At(0.5f, 0.5f), {51, 51, 51}, 12)) << "the wall between them";

    light.intensity = 0;  // brake released
    rig.Frame();
    img = rig.Shot();
    EXPECT_LT(img.At(AcrossAt(0.6f, 3), 0.5f).r, 80);
}

}  // namespace
}  // namespace render_test

namespace render_test {
namespace {

// Below full scale the 3D scene is drawn smaller and stretched over the window; the GUI is
// drawn over it at the window's own size, so its edges stay sharp.
TEST(SceneRender, ARenderScaleShrinksTheSceneButNotTheGui) {
    Rig rig;
    OPEN_OR_SKIP(rig, 400, 400);
    rig.AddCamera();
    rig.AddBox({0, 0, 3}, {1, 1, 1}, {0, 0, 1, 1});
    Texture* red = rig.Keep(SolidTexture("Red", {255, 0, 0}));
    GuiProbe& probe = rig.engine.CreateObject("Probe").AddComponent<GuiProbe>();
    probe.draw = [red](Gui& g) {
        g.DrawTexture({101, 101, 50, 50}, red, ScaleMode::StretchToFill);
    };
    for (float scale : {1.0f, 0.5f}) {
        SCOPED_TRACE(scale);
        rig.renderer->SetRenderScale(scale);
        rig.Frame();
        EXPECT_FLOAT_EQ(rig.renderer->stats().renderScale, scale);
        const Image img = rig.Shot();
        ASSERT_EQ(img.width, 400);
        ASSERT_EQ(img.height, 400);
        EXPECT_TRUE(Near(img.At(0.5f, 0.5f), {0, 0, 255}, 4)) << img.At(0.5f, 0.5f);
        EXPECT_TRUE(Near(img.At(101, 101), {255, 0, 0}, 2)) << img.At(101, 101);
        EXPECT_TRUE(Near(img.At(150, 150), {255, 0, 0}, 2)) << img.At(150, 150);
        EXPECT_FALSE(Near(img.At(100, 100), {255, 0, 0}, 60)) << img.At(100, 100);
        EXPECT_FALSE(Near(img.At(151, 151), {255, 0, 0}, 60)) << img.At(151, 151);
    }
    rig.renderer->SetRenderScale(0.1f);  // no lower than the floor
    rig.Frame();
    EXPECT_FLOAT_EQ(rig.renderer->renderScale(), Renderer::kMinRenderScale);
}

// The scene drawn at half size and stretched over the window is that same half-size picture
// filtered bilinearly: nothing flipped, shifted, blocky or bled in from the opposite edge.
TEST(SceneRender, HalfScaleSceneIsTheHalfSizePictureStretchedBilinearly) {
    auto shoot = [](int size, float scale) {
        Rig rig;
        if (!rig.Open(size, size)) return Image{};
        rig.AddCamera({0.1f, 0.1f, 0.1f, 1});
        // Slanted edges, corners of other colours at the window's edges and a white strip.
        rig.AddBox({-0.6f, 0.5f, 3}, {1.5f, 1.3f, 0.1f}, {1, 0, 0, 1})
            .transform()
            .SetLocalEulerAngles({0, 0, 17});
        rig.AddBox({1.3f, -1.3f, 3}, {1.4f, 1.4f, 0.1f}, {0, 0.8f, 0.3f, 1});
        rig.AddBox({0.4f, -0.1f, 2.9f}, {0.07f, 3, 0.1f}, {1, 1, 1, 1});
        rig.renderer->SetRenderScale(scale);
        rig.Frame();
        return rig.Shot();
    };
    const Image half = shoot(100, 1);
    if (half.width == 0) GTEST_SKIP() << "no GL context";
    const Image full = shoot(200, 0.5f);
    ASSERT_EQ(full.width, 200);
    // Bilinear at two to one: a pixel's centre lies a quarter texel off the nearest texels'.
    auto texel = [&](int x, int y) {
        return half.At(std::clamp(x, 0, half.width - 1), std::clamp(y, 0, half.height - 1));
    };
    int worst = 0, wx = 0, wy = 0;
    for (int y = 0; y < full.height; ++y)
        for (int x = 0; x < full.width; ++x) {
            const float sx = (float(x) + 0.5f) / 2 - 0.5f, sy = (float(y) + 0.5f) / 2 - 0.5f;
            const int x0 = int(std::floor(sx)), y0 = int(std::floor(sy));
            const float fx = sx - float(x0), fy = sy - float(y0);
            const Rgb a = texel(x0, y0), b = texel(x0 + 1, y0), c = texel(x0, y0 + 1),
                      d = texel(x0 + 1, y0 + 1);
            auto mix = [&](int Rgb::*ch) {
                const float top = float(a.*ch) + (float(b.*ch) - float(a.*ch)) * fx;
                const float bottom = float(c.*ch) + (float(d.*ch) - float(c.*ch)) * fx;
                return int(std::lround(top + (bottom - top) * fy));
            };
            const Rgb want{mix(&Rgb::r), mix(&Rgb::g), mix(&Rgb::b)}, got = full.At(x, y);
            const int off = std::max(
                {std::abs(got.r - want.r), std::abs(got.g - want.g), std::abs(got.b - want.b)});
            if (off > worst) worst = off, wx = x, wy = y;
        }
    EXPECT_LE(worst, 3) << "at " << wx << "," << wy << ": " << full.At(wx, wy);
}

}  // namespace
}  // namespace render_test

namespace render_test {
namespace {

// A lamp lights the wall it reaches, per pixel, brightest nearest it; a wall out of its range
// is left as the sun and sky light it alone.
TEST(SceneRender, LocalLightsLightWhatTheyReachAndNothingElse) {
    Rig rig;
    OPEN_OR_SKIP(rig);
    rig.AddCamera();
    rig.AddBox({-1.2f, 0, 5}, {2, 2, 0.1f}, {1, 1, 1, 1}, true);
    rig.AddBox({1.2f, 0, 5}, {2, 2, 0.1f}, {1, 1, 1, 1}, true);
    GameObject& sunObject = rig.engine.CreateObject("Sun");
    DirectionalLight& sun = sunObject.AddComponent<DirectionalLight>();
    sun.intensity = 0;
    sun.ambient = {0.2f, 0.2f, 0.2f, 1};
    rig.Frame();
    const Image dark = rig.Shot();

    GameObject& lamp = rig.engine.CreateObject("Lamp");
    lamp.transform().SetPosition({-1.2f, 0, 4.2f});
    Light& light = lamp.AddComponent<Light>();
    light.kind = Light::Kind::Point;
    light.color = {1, 0.5f, 0, 1};
    light.range = 1.5f;
    light.intensity = 3;
    light.glowSize = 0;
    rig.Frame();
    const Image lit = rig.Shot();
    const float left = AcrossAt(-1.2f, 5), right = AcrossAt(1.2f, 5);
    const Rgb nearLamp = lit.At(left, 0.5f), offCentre = lit.At(left, 0.3f);
    EXPECT_GT(nearLamp.r, dark.At(left, 0.5f).r + 100) << nearLamp;
    EXPECT_GT(nearLamp.r, nearLamp.b + 100) << "the lamp's colour";
    EXPECT_GT(nearLamp.r, offCentre.r + 20) << "fading with distance, pixel by pixel";
    EXPECT_TRUE(Near(lit.At(right, 0.5f), dark.At(right, 0.5f), 2)) << lit.At(right, 0.5f);
}

}  // namespace
}  // namespace render_test

#include <epoxy/gl.h>

namespace render_test {
namespace {

// What the window itself holds before it is shown, top row first as a screenshot has it.
Image WindowPixels(int w, int h) {
    Image img;
    img.width = w;
    img.height = h;
    std::vector<unsigned char> px(size_t(w) * size_t(h) * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    const size_t row = size_t(w) * 4;
    for (int y = h - 1; y >= 0; --y)
        img.rgba.insert(img.rgba.end(), px.begin() + long(size_t(y) * row),
                        px.begin() + long(size_t(y + 1) * row));
    return img;
}

// Without kept frames the scene, scaled or not, and the GUI over it go straight into the
// window; there is then nothing to shoot until frames are kept again.
TEST(SceneRender, WithoutKeptFramesThePictureIsDrawnIntoTheWindow) {
    Rig rig;
    OPEN_OR_SKIP(rig, 400, 400);
    rig.AddCamera();
    rig.AddBox({0, 0, 3}, {1, 1, 1}, {0, 0, 1, 1});
    Texture* red = rig.Keep(SolidTexture("Red", {255, 0, 0}));
    GuiProbe& probe = rig.engine.CreateObject("Probe").AddComponent<GuiProbe>();
    probe.draw = [red](Gui& g) {
        g.DrawTexture({101, 101, 50, 50}, red, ScaleMode::StretchToFill);
    };
    rig.Frame();
    const Image kept = rig.Shot();
    rig.renderer->KeepFrames(false);
    for (float scale : {1.0f, 0.5f}) {
        SCOPED_TRACE(scale);
        rig.renderer->SetRenderScale(scale);
        rig.renderer->PollEvents(rig.input);
        rig.engine.Frame(1.0 / 60.0);
        const Image img = WindowPixels(400, 400);
        rig.renderer->Present();
        EXPECT_TRUE(Near(img.At(0.5f, 0.5f), {0, 0, 255}, 4)) << img.At(0.5f, 0.5f);
        EXPECT_TRUE(Near(img.At(0.1f, 0.1f), kept.At(0.1f, 0.1f), 6)) << "the sky";
        EXPECT_TRUE(Near(img.At(150, 150), {255, 0, 0}, 2)) << img.At(150, 150);
        EXPECT_FALSE(Near(img.At(100, 100), {255, 0, 0}, 60)) << img.At(100, 100);
    }
    EXPECT_FALSE(rig.renderer->Screenshot((rig.dir / "none.png").string()));
    rig.renderer->KeepFrames(true);
    EXPECT_FALSE(rig.renderer->Screenshot((rig.dir / "none.png").string())) << "not drawn yet";
    rig.Frame();
    const Image again = rig.Shot();
    EXPECT_TRUE(Near(again.At(0.5f, 0.5f), {0, 0, 255}, 4)) << again.At(0.5f, 0.5f);
    EXPECT_TRUE(Near(again.At(120, 120), {255, 0, 0}, 2)) << again.At(120, 120);
}

}  // namespace
}  // namespace render_test
