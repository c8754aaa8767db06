/*
 * Checks the geometry a screen picture works out for itself, without running a frame. Its rect is
 * in units of the virtual 1280 x 800 screen; the picture stretches it to the pixels of the current
 * screen and tests touch points against the result. The screen size comes from the InputState
 * given to the engine, so it has to be set there before the picture is asked. One test loads a
 * picture from scene text instead and reads its fields back.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "platform/input/Input.h"
#include "platform/scene/Registry.h"
#include "platform/scene/SceneLoader.h"
#include "platform/ui/ScreenPicture.h"
#include "tests/ui/UiRig.h"

using namespace apex;

namespace {

// The engine keeps a pointer to input, so input is declared first and goes last. The picture
// belongs to its object in the engine; the pointer here is only a shortcut to it.
struct PictureRig {
    InputState input;
    Engine engine;
    ScreenPicture* picture = nullptr;
    PictureRig() {
        engine.Provide<InputState>(&input);
        picture = &engine.CreateObject("Throttle").AddComponent<ScreenPicture>();
        picture->rect = {100, 600, 200, 100};  // virtual units
    }
};

struct HitCase {
    int width, height;
    Vec2 point;  // pixels, bottom-left origin
    bool hit;
};

TEST(ScreenPicture, HitTestStretchesTheVirtualScreenAndFlipsY) {
    // At 2560 x 800 the picture covers x in [200,600) and, from the top, y in [600,700):
    // from the bottom that is y in (100,200].
    const std::vector<HitCase> cases = {
        {2560, 800, {300, 150}, true},  {2560, 800, {599, 199}, true},
        {2560, 800, {600, 150}, false}, {2560, 800, {300, 100}, false},
        {2560, 800, {150, 150}, false},  // inside the picture only if x were not stretched
        {2560, 800, {300, 650}, false},  // inside only if y were taken from the top
        {640, 400, {60, 75}, true},      // the same picture at half size
        {640, 400, {300, 150}, false},
    };
    PictureRig rig;
    // One picture serves every case, so a new screen size must show in the very next HitTest.
    for (const HitCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " at (" << c.point.x
                                        << ", " << c.point.y << ")");
        rig.input.SetScreenSize(c.width, c.height);
        EXPECT_EQ(rig.picture->HitTest(c.point), c.hit);
    }
    rig.input.SetScreenSize(2560, 800);
    // ScreenRect counts y from the top, unlike the points HitTest takes: x and width double, while
    // y stays 600.
    EXPECT_EQ(rig.picture->ScreenRect(), (Rect{200, 600, 400, 100}));
}

TEST(ScreenPicture, DisabledOrInactivePictureIsNotHit) {
    PictureRig rig;
    rig.input.SetScreenSize(1280, 800);
    const Vec2 inside{150, 150};
    // Proves the point hits while the picture is live; otherwise the misses below would prove
    // nothing.
    ASSERT_TRUE(rig.picture->HitTest(inside));
    rig.picture->SetEnabled(false);
    EXPECT_FALSE(rig.picture->HitTest(inside));
    // Enabled again so that the inactive object alone accounts for the next miss.
    rig.picture->SetEnabled(true);
    rig.picture->gameObject().SetActive(false);
    EXPECT_FALSE(rig.picture->HitTest(inside));
}

TEST(ScreenPicture, SceneSetsItsFieldsOnceRegistered) {
    Engine engine;
    ComponentRegistry components;
    // Has to come before LoadText, which looks up "ScreenPicture" by its registered name.
    RegisterUiComponents(components);
    AssetRegistry assets;
    assets.Add(std::make_unique<Texture>("Pad", 4, 4));
    SceneLoader loader(engine, components, assets);
    loader.LoadText(R"({"objects": [{"name": "Brake", "components": [{"type": "ScreenPicture",
        "fields": {"texture": {"asset": "Pad"}, "rect": [1000, 600, 200, 150],
                   "color": [1, 1, 1, 0.5], "depth": 2}}]}]})",
                    "hud.scene.json");
    auto* p = engine.Find("Brake")->GetComponent<ScreenPicture>();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->texture, assets.Find("Pad"));
    EXPECT_EQ(p->rect, (Rect{1000, 600, 200, 150}));
    EXPECT_EQ(p->color, Vec4(1, 1, 1, 0.5f));
    EXPECT_EQ(p->depth, 2);
}

}  // namespace

TEST(ScreenPicture, ItsObjectsScaleStretchesFromThePivotAndItsTurnIsReported) {
    PictureRig rig;
    rig.input.SetScreenSize(1280, 800);
    ScreenPicture& bar = *rig.picture;
    bar.pivot = {0, 0.5f};  // a bar that fills from its left end
    bar.transform().SetLocalScale({0.25f, 1, 1});
    // The width becomes 200 * 0.25 = 50 and the pivot at x 0 holds the left edge at 100. The touch
    // at x 175 below was inside the full [100,300) but is past the new end at 150.
    EXPECT_EQ(bar.ScreenRect(), (Rect{100, 600, 50, 100}));
    EXPECT_FALSE(bar.HitTest({175, 150})) << "the part scaled away takes no touch";
    bar.pivot = {0.5f, 1};  // a needle turning about its foot
    bar.transform().SetLocalScale({1, 1, 1});
    bar.transform().SetLocalEulerAngles({0, 0, 75});
    // x is 100 + 0.5 * 200 and y is 600 + 1 * 100: y runs downwards here, so a pivot y of 1 is the
    // bottom edge.
    EXPECT_EQ(bar.ScreenPivot(), Vec2(200, 700));
    EXPECT_NEAR(bar.ScreenAngle(), -75, 1e-3) << "counter-clockwise as seen";
    bar.transform().SetLocalEulerAngles({0, 0, -90});
    EXPECT_NEAR(bar.ScreenAngle(), 90, 1e-3);
}
