// The GUI display list and screen pictures on screen.
#include "RenderRig.h"
#include "platform/ui/ScreenPicture.h"

namespace render_test {
namespace {

const Rgb kRed{255, 0, 0}, kGreen{0, 255, 0}, kBlue{0, 0, 255}, kYellow{255, 255, 0};

// 2 x 2: red, green over blue, yellow (rows from the top, as Texture has them).
std::unique_ptr<Texture> Quadrants() {
    std::vector<uint8_t> px = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 0, 255};
    return std::make_unique<Texture>("Quadrants", 2, 2, std::move(px));
}

// Nine rows: three red, three green, three blue.
std::unique_ptr<Texture> Stripes() {
    std::vector<uint8_t> px;
    for (int row = 0; row < 9; ++row) {
        const Rgb c = row < 3 ? kRed : row < 6 ? kGreen : kBlue;
        px.insert(px.end(), {uint8_t(c.r), uint8_t(c.g), uint8_t(c.b), 255});
    }
    return std::make_unique<Texture>("Stripes", 1, 9, std::move(px));
}

GuiProbe& Probe(Rig& rig, std::function<void(Gui&)> draw) {
    GuiProbe& p = rig.engine.CreateObject("Probe").AddComponent<GuiProbe>();
    p.draw = std::move(draw);
    return p;
}

TEST(GuiRender, TextureFillsItsRectTheRightWayUp) {
    const Rect rects[] = {{40, 30, 120, 80}, {0, 0, 64, 64}, {200, 120, 120, 80}};
    Rig rig;
    OPEN_OR_SKIP(rig, 320, 200);
    Texture* tex = rig.Keep(Quadrants());
    Rect at;
    Probe(rig, [&](Gui& g) { g.DrawTexture(at, tex, ScaleMode::StretchToFill); });
    for (const Rect& r : rects) {
        at = r;
        rig.Frame();
        const Image img = rig.Shot();
        auto inside = [&](float fx, float fy) {
            return img.At(int(r.x + r.width * fx), int(r.y + r.height * fy));
        };
        EXPECT_TRUE(Near(inside(0.25f, 0.25f), kRed, 8)) << inside(0.25f, 0.25f);
        EXPECT_TRUE(Near(inside(0.75f, 0.25f), kGreen, 8)) << inside(0.75f, 0.25f);
        EXPECT_TRUE(Near(inside(0.25f, 0.75f), kBlue, 8)) << inside(0.25f, 0.75f);
        EXPECT_TRUE(Near(inside(0.75f, 0.75f), kYellow, 8)) << inside(0.75f, 0.75f);
        // Its edges are where the rect says, to the pixel.
        EXPECT_TRUE(Near(img.At(int(r.x), int(r.y)), kRed, 3));
        EXPECT_TRUE(Near(img.At(int(r.x + r.width) - 1, int(r.y + r.height) - 1), kYellow, 3));
        const Rgb black{0, 0, 0};
        if (r.x > 0) {
            EXPECT_TRUE(Near(img.At(int(r.x) - 1, int(r.y) + 5), black, 3));
        }
        if (r.y > 0) {
            EXPECT_TRUE(Near(img.At(int(r.x) + 5, int(r.y) - 1), black, 3));
        }
        if (r.x + r.width < 320) {
            EXPECT_TRUE(Near(img.At(int(r.x + r.width), int(r.y) + 5), black, 3));
        }
    }
}

TEST(GuiRender, ScaleModesShowThePartOfTheTextureTheListSays) {
    Rig rig;
    OPEN_OR_SKIP(rig, 320, 200);
    Texture* tex = rig.Keep(Stripes());
    ScaleMode mode = ScaleMode::StretchToFill;
    const Rect r{40, 80, 240, 60};
    Probe(rig, [&](Gui& g) { g.DrawTexture(r, tex, mode); });

    rig.Frame();
    Image img = rig.Shot();
    EXPECT_TRUE(Near(img.At(160, 82), kRed, 3));
    EXPECT_TRUE(Near(img.At(160, 137), kBlue, 3));

    // Cropped to the middle of the tall picture: green from top to bottom.
    mode = ScaleMode::ScaleAndCrop;
    rig.Frame();
    img = rig.Shot();
    for (int y : {81, 110, 138}) EXPECT_TRUE(Near(img.At(160, y), kGreen, 3)) << y;

    // Fitted: a thin upright strip in the middle, nothing at the sides.
    mode = ScaleMode::ScaleToFit;
    rig.Frame();
    img = rig.Shot();
    EXPECT_TRUE(Near(img.At(160, 110), kGreen, 3));
    EXPECT_TRUE(Near(img.At(60, 110), {0, 0, 0}, 3));
}

TEST(GuiRender, DrawTextureBlendsByAlphaUnlessToldNotTo) {
    Rig rig;
    OPEN_OR_SKIP(rig, 320, 200);
    Texture* back = rig.Keep(SolidTexture("Back", {0, 0, 255}));
    Texture* half = rig.Keep(SolidTexture("Half", {255, 0, 0}, 128));
    bool blend = true;
    Probe(rig, [&](Gui& g) {
        g.DrawTexture({0, 0, 320, 200}, back, ScaleMode::StretchToFill);
        g.DrawTexture({100, 50, 120, 100}, half, ScaleMode::StretchToFill, blend);
    });
    rig.Frame();
    EXPECT_TRUE(Near(rig.Shot().At(160, 100), {128, 0, 127}, 3)) << rig.Shot().At(160, 100);
    blend = false;
    rig.Frame();
    // Unblended, the premultiplied texel lands as it is.
    EXPECT_TRUE(Near(rig.Shot().At(160, 100), {128, 0, 0}, 3)) << rig.Shot().At(160, 100);
    // And blending is back on for what follows.
    EXPECT_TRUE(Near(rig.Shot().At(10, 10), {0, 0, 255}, 3));
}

// The box around pixels of roughly this colour.
struct Box {
    int x0 = 1 << 20, y0 = 1 << 20, x1 = -1, y1 = -1;
    bool empty() const { return x1 < 0; }
    float cx() const { return (x0 + x1) * 0.5f; }
    float cy() const { return (y0 + y1) * 0.5f; }
    int height() const { return y1 - y0 + 1; }
};
Box Find(const Image& img, Rgb c, int tolerance = 60) {
    Box b;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x)
            if (Near(img.At(x, y), c, tolerance)) {
                b.x0 = std::min(b.x0, x);
                b.y0 = std::min(b.y0, y);
                b.x1 = std::max(b.x1, x);
                b.y1 = std::max(b.y1, y);
            }
    return b;
}

TEST(GuiRender, LabelTextTakesTheStylesColourSizeAndAlignment) {
    struct Case {
        TextAnchor anchor;
        float fx, fy;  // where the text's middle should be, 0..1 across the rect
    } cases[] = {
        {TextAnchor::UpperLeft, 0, 0},     {TextAnchor::MiddleCenter, 0.5f, 0.5f},
        {TextAnchor::LowerRight, 1, 1},    {TextAnchor::UpperCenter, 0.5f, 0},
        {TextAnchor::MiddleLeft, 0, 0.5f}, {TextAnchor::LowerLeft, 0, 1},
    };
    Rig rig;
    OPEN_OR_SKIP(rig, 400, 300);
    GuiStyle style("Red");
    style.textColor = {1, 0, 0, 1};
    style.fontSize = 40;
    style.bold = true;
    const Rect r{40, 40, 320, 220};
    Probe(rig, [&](Gui& g) { g.Label(r, "HH", &style); });
    for (const Case& c : cases) {
        style.alignment = c.anchor;
        rig.Frame();
        const Box b = Find(rig.Shot(), kRed);
        ASSERT_FALSE(b.empty()) << int(c.anchor);
        // Capital letters of 40 px type stand about 29 px tall.
        EXPECT_NEAR(b.height(), 29, 4) << int(c.anchor);
        const float halfW = (b.x1 - b.x0) * 0.5f, halfH = b.height() * 0.5f;
        const float wantX = r.x + c.fx * r.width + (0.5f - c.fx) * 2 * halfW;
        const float wantY = r.y + c.fy * r.height + (0.5f - c.fy) * 2 * halfH;
        EXPECT_NEAR(b.cx(), wantX, 6) << int(c.anchor);
        // The line box holds space above the capitals and below the baseline.
        EXPECT_NEAR(b.cy(), wantY, 10) << int(c.anchor);
    }
    // The strokes' insides are the style's colour itself, not a blend of it.
    style.alignment = TextAnchor::MiddleCenter;
    rig.Frame();
    EXPECT_FALSE(Find(rig.Shot(), kRed, 8).empty());
}

TEST(GuiRender, TextGrowsWithTheFontSizeAndTheGuiMatrix) {
    Rig rig;
    OPEN_OR_SKIP(rig, 640, 400);
    GuiStyle style("Big");
    style.textColor = {0, 1, 0, 1};
    style.alignment = TextAnchor::MiddleCenter;
    float matrix = 1;
    Probe(rig, [&](Gui& g) {
        g.ScaleMatrix(matrix, matrix);
        g.Label({0, 0, 320, 200}, "8", &style);
    });
    auto height = [&](int size, float m) {
        style.fontSize = size;
        matrix = m;
        rig.Frame();
        return Find(rig.Shot(), kGreen, 110).height();
    };
    const int base = height(30, 1);
    EXPECT_NEAR(height(60, 1), base * 2, 4);
    EXPECT_NEAR(height(140, 1), base * 140 / 30, 8);  // the countdown's size
    EXPECT_NEAR(height(30, 2), base * 2, 4);
    EXPECT_NEAR(height(30, 0.5f), base / 2, 2);
}

TEST(GuiRender, ButtonShowsItsNormalPictureAndTheActiveOneWhileHeld) {
    Rig rig;
    OPEN_OR_SKIP(rig, 320, 200);
    GuiStyle style("Button");
    style.normal = rig.Keep(SolidTexture("Up", {0, 200, 0}));
    style.active = rig.Keep(SolidTexture("Down", {0, 0, 200}));
    const Rect r{100, 60, 120, 80};
    Probe(rig, [&](Gui& g) { g.Button(r, "", &style); });

    rig.Frame();
    EXPECT_TRUE(Near(rig.Shot().At(160, 100), {0, 200, 0}, 3));
    // A finger on it (touches count from the bottom of the screen).
    rig.input.TouchBegin(0, {160, 200 - 100});
    rig.Frame();
    EXPECT_TRUE(Near(rig.Shot().At(160, 100), {0, 0, 200}, 3)) << rig.Shot().At(160, 100);
    // Without a picture for it, holding darkens the normal one.
    style.active = nullptr;
    rig.Frame();
    const Rgb held = rig.Shot().At(160, 100);
    EXPECT_LT(held.g, 190);
    EXPECT_GT(held.g, 120);
    rig.input.TouchEnd(0);
    rig.Frame();
    rig.input.BeginFrame();
    rig.Frame();
    EXPECT_TRUE(Near(rig.Shot().At(160, 100), {0, 200, 0}, 3));

    // No style at all: a plate of its own with the text on it.
    Probe(rig, [&](Gui& g) { g.Button({10, 10, 80, 40}, "Go"); });
    rig.Frame();
    const Rgb plate = rig.Shot().At(14, 30);
    EXPECT_GT(plate.r + plate.g + plate.b, 60);
    EXPECT_FALSE(Find(rig.Shot(), {255, 255, 255}, 30).empty());
}

TEST(GuiRender, ScreenPicturesDrawTintedAtTheirScreenRectsByDepth) {
    Rig rig;
    OPEN_OR_SKIP(rig, 320, 200);
    Texture* white = rig.Keep(SolidTexture("White", {255, 255, 255}));
    auto picture = [&](Rect r, Vec4 color, int depth) -> ScreenPicture& {
        ScreenPicture& p = rig.engine.CreateObject("Picture").AddComponent<ScreenPicture>();
        p.texture = white;
        p.rect = r;
        p.color = color;
        p.depth = depth;
        return p;
    };
    // Virtual screen 1280 x 800 over 320 x 200: a quarter of each.
    ScreenPicture& red = picture({0, 0, 640, 400}, {1, 0, 0, 1}, 0);
    ScreenPicture& green = picture({320, 200, 640, 400}, {0, 1, 0, 1}, 1);
    rig.Frame();
    Image img = rig.Shot();
    EXPECT_TRUE(Near(img.At(40, 25), kRed, 3));
    EXPECT_TRUE(Near(img.At(140, 90), kGreen, 3));  // the overlap: the deeper one on top
    EXPECT_TRUE(Near(img.At(220, 140), kGreen, 3));
    EXPECT_TRUE(Near(img.At(300, 190), {0, 0, 0}, 3));

    red.depth = 2;
    rig.Frame();
    EXPECT_TRUE(Near(rig.Shot().At(140, 90), kRed, 3));

    red.SetEnabled(false);
    green.color = {0, 1, 0, 0.5f};
    rig.Frame();
    img = rig.Shot();
    EXPECT_TRUE(Near(img.At(40, 25), {0, 0, 0}, 3));
    EXPECT_TRUE(Near(img.At(140, 90), {0, 128, 0}, 3)) << img.At(140, 90);
}

// A picture mostly clear, as a gauge's needle is, is drawn over its shape's part of the quad
// only: the shape stays where the whole picture puts it, straight and turned.
TEST(GuiRender, PicturesWithClearMarginsShowTheirShapeWhereTheWholePictureWould) {
    Rig rig;
    OPEN_OR_SKIP(rig, 320, 200);
    // 20 x 20, clear but for a red block over texels x 12..15, y 2..9.
    std::vector<uint8_t> px(20 * 20 * 4, 0);
    for (int y = 2; y < 10; ++y)
        for (int x = 12; x < 16; ++x) {
            uint8_t* p = &px[size_t(y * 20 + x) * 4];
            p[0] = 255, p[3] = 255;
        }
    Texture* tex = rig.Keep(std::make_unique<Texture>("Needle", 20, 20, std::move(px)));
    const Rgb black{0, 0, 0};
    {
        // 10 pixels a texel across, 8 down: the block spans x 160..200, y 36..100.
        GuiProbe& probe = Probe(rig, [&](Gui& g) {
            g.DrawTexture({40, 20, 200, 160}, tex, ScaleMode::StretchToFill);
        });
        rig.Frame();
        const Image img = rig.Shot();
        for (const auto& [x, y] : {std::pair{168, 46}, {192, 46}, {168, 90}, {192, 90}})
            EXPECT_TRUE(Near(img.At(x, y), kRed, 8)) << x << "," << y << " " << img.At(x, y);
        for (const auto& [x, y] : {std::pair{154, 60}, {206, 60}, {180, 30}, {180, 106}})
            EXPECT_TRUE(Near(img.At(x, y), black, 8)) << x << "," << y << " " << img.At(x, y);
        probe.gameObject().SetActive(false);
    }
    // Turned a quarter clockwise about the centre of its rect: the block, right of the centre
    // and high up, goes right of it and low down.
    ScreenPicture& p = rig.engine.CreateObject("Picture").AddComponent<ScreenPicture>();
    p.texture = tex;
    p.rect = {0, 0, 800, 800};  // 200 x 200 on this screen, centre (100, 100)
    p.transform().SetLocalEulerAngles({0, 0, -90});
    rig.Frame();
    const Image img = rig.Shot();
    // Straight, the block would cover x 120..160, y 20..100; turned it covers x 100..180,
    // y 120..160.
    for (const auto& [x, y] : {std::pair{110, 128}, {170, 128}, {110, 152}, {170, 152}})
        EXPECT_TRUE(Near(img.At(x, y), kRed, 8)) << x << "," << y << " " << img.At(x, y);
    for (const auto& [x, y] : {std::pair{140, 60}, {140, 114}, {140, 166}, {94, 140}})
        EXPECT_TRUE(Near(img.At(x, y), black, 8)) << x << "," << y << " " << img.At(x, y);
}

// A picture shown straight at about its own size shows its texels where they belong; one
// shown bigger, or turned, blends them smoothly across their edges.
TEST(GuiRender, PicturesNearTheirOwnSizeKeepTheirTexelsAndBiggerOrTurnedOnesStaySmooth) {
    Rig rig;
    OPEN_OR_SKIP(rig, 320, 200);
    // 16 x 16: a chequer of 4 x 4 blocks, black and white; one copy for each use, as each
    // picture's filter follows how big it is shown.
    auto chequer = [&](const char* name) {
        std::vector<uint8_t> px;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) {
                const uint8_t v = (x / 4 + y / 4) % 2 ? 255 : 0;
                px.insert(px.end(), {v, v, v, 255});
            }
        return rig.Keep(std::make_unique<Texture>(name, 16, 16, std::move(px)));
    };
    Texture *own = chequer("Own"), *bigger = chequer("Bigger"), *turned = chequer("Turned");
    Probe(rig, [&](Gui& g) {
        g.DrawTexture({10, 10, 15, 15}, own, ScaleMode::StretchToFill);
        g.DrawTexture({40, 10, 64, 64}, bigger, ScaleMode::StretchToFill);
        g.DrawTextureTurned({130, 10, 16, 16}, turned, 30);
    });
    rig.Frame();
    const Image img = rig.Shot();
    for (int by = 0; by < 4; ++by)
        for (int bx = 0; bx < 4; ++bx) {
            const float x = 10 + (float(bx) * 4 + 2) * 15 / 16,
                        y = 10 + (float(by) * 4 + 2) * 15 / 16;
            const int v = (bx + by) % 2 ? 255 : 0;
            EXPECT_TRUE(Near(img.At(int(x), int(y)), {v, v, v}, 40))
                << "block " << bx << "," << by << ": " << img.At(int(x), int(y));
        }
    // Greys between the blocks, inside the picture (the turned one's inner disc).
    auto greys = [&](int cx, int cy, int radius) {
        int n = 0;
        for (int y = cy - radius; y <= cy + radius; ++y)
            for (int x = cx - radius; x <= cx + radius; ++x) {
                const int v = img.At(x, y).g;
                if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= radius * radius && v > 40 &&
                    v < 215)
                    ++n;
            }
        return n;
    };
    EXPECT_GT(greys(72, 42, 28), 150) << "bigger";
    EXPECT_GT(greys(138, 18, 6), 15) << "turned";
}

// One-colour pictures go through cheaper shaders than text and many-coloured ones; what they
// paint is the general shader's picture, white or tinted, at any size, turned or blended.
TEST(GuiRender, OneColourPicturesPaintWhatTheGeneralShaderPaints) {
    Rig rig;
    OPEN_OR_SKIP(rig, 320, 200);
    rig.AddCamera({0.2f, 0.5f, 0.7f, 1});
    // 16 x 16 of every hue, alpha falling from the top row to clear at the bottom; one copy
    // for each size it is shown at, as each picture's filter follows that.
    auto hues = [&](const char* name) {
        std::vector<uint8_t> px;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                px.insert(px.end(), {uint8_t(x * 17), uint8_t(255 - y * 13), uint8_t((x * y) % 256),
                                     uint8_t(255 - y * 17)});
        return rig.Keep(std::make_unique<Texture>(name, 16, 16, std::move(px)));
    };
    Texture *own = hues("Own"), *bigger = hues("Bigger"), *small = hues("Small"),
            *tinted = hues("Tinted"), *turned = hues("Turned");
    const Vec4 tint{1, 0.6f, 0.3f, 0.7f};
    Probe(rig, [&](Gui& g) {
        g.DrawTexture({10, 10, 15, 15}, own, ScaleMode::StretchToFill);
        g.DrawTexture({140, 10, 16, 16}, own, ScaleMode::StretchToFill, false);
        g.DrawTexture({40, 10, 64, 64}, bigger, ScaleMode::StretchToFill);
        g.DrawTexture({10, 100, 48, 48}, tinted, ScaleMode::StretchToFill, true, tint);
        g.DrawTextureTurned({200, 40, 64, 64}, turned, 30, tint);
        g.DrawTexture({120, 10, 6, 6}, small, ScaleMode::StretchToFill);
    });
    rig.Frame();
    const Image plain = rig.Shot();
    rig.renderer->PlainGuiPictures(false);
    rig.Frame();
    const Image general = rig.Shot();
    ASSERT_EQ(plain.rgba.size(), general.rgba.size());
    int worst = 0;
    for (size_t i = 0; i < plain.rgba.size(); ++i)
        worst = std::max(worst, std::abs(int(plain.rgba[i]) - int(general.rgba[i])));
    EXPECT_LE(worst, 2);
}

TEST(GuiRender, GuiStaysSharpOverTheBlurredScene) {
    Rig rig;
    OPEN_OR_SKIP(rig, 320, 200);
    Camera& cam = rig.AddCamera({0, 0, 0, 1});
    rig.AddBox({0, 0, 5}, {40, 40, 0.1f}, {0, 0, 0, 1});
    cam.gameObject().AddComponent<BlurEffect>();
    Texture* white = rig.Keep(SolidTexture("White", {255, 255, 255}));
    Probe(rig, [&](Gui& g) { g.DrawTexture({160, 0, 160, 200}, white, ScaleMode::StretchToFill); });
    rig.Frame();
    const Image img = rig.Shot();
    ASSERT_TRUE(rig.renderer->stats().blurred);
    EXPECT_TRUE(Near(img.At(159, 100), {0, 0, 0}, 12)) << img.At(159, 100);
    EXPECT_TRUE(Near(img.At(160, 100), {255, 255, 255}, 3));
}

}  // namespace
}  // namespace render_test
