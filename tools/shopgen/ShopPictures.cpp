/*
 * Paints the front-end pictures from signed distance shapes and saves them as PNG files. A shape
 * function gives a negative value inside, zero on the edge and a positive value outside, so min
 * joins shapes, max with a negated shape cuts a hole, and a constant -1 covers the whole canvas.
 * The builders layer fills from back to front, so the order of their Fill calls is part of the
 * drawing. MakeShopPictures runs them with fixed sizes and file names, and the scene and style
 * files refer to pictures by those names.
 */
#include "ShopPictures.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <utility>
#include <vector>

#include "draw/Canvas.h"

namespace {

constexpr float kPi = 3.14159265f;

using draw::Canvas;
using draw::Font;
using draw::Sdf;
using Rgba = draw::Colour;

Rgba Mix(Rgba a, Rgba b, float t) {
    return draw::Lerp(a, b, t);
}
using draw::Shade;
float RoundRect(float x, float y, float x0, float y0, float x1, float y1, float r) {
    return draw::RoundBox(x, y, x0, y0, x1, y1, r);
}
float Circle(float x, float y, float cx, float cy, float r) {
    return draw::Disc(x, y, cx, cy, r);
}
// The absolute value leaves a band `half` wide on either side of radius `r`: with r 30 and half 7
// it runs from 23 to 37.
float Ring(float x, float y, float cx, float cy, float r, float half) {
    return std::abs(Circle(x, y, cx, cy, r)) - half;
}
using draw::Segment;
// A closed curve through `points`, stroked `half` either side.
float Stroke(float x, float y, const std::vector<std::pair<float, float>>& points, float half) {
    float d = 1e9f;
    for (size_t i = 0; i < points.size(); ++i) {
        const auto [ax, ay] = points[i];
        // The index wraps, so the last of 96 points joins back to the first. An empty list skips
        // the loop and keeps the huge distance, which paints nothing.
        const auto [bx, by] = points[(i + 1) % points.size()];
        d = std::min(d, Segment(x, y, ax, ay, bx, by, half));
    }
    return d;
}

const Rgba kWhite{1, 1, 1, 1}, kRim{1, 1, 1, 0.9f}, kInk{0.06f, 0.07f, 0.1f, 0.9f},
    kGlass{0.16f, 0.18f, 0.24f, 0.94f}, kOrange{1.0f, 0.45f, 0.08f, 1}, kGold{1.0f, 0.8f, 0.2f, 1},
    kGreen{0.2f, 0.75f, 0.3f, 1}, kBlue{0.2f, 0.5f, 0.95f, 1};

// A dark glassy panel with a bright rim.
Canvas Panel(int w, int h, float radius) {
    Canvas c(w, h);
    c.Fill([&](float x, float y) { return RoundRect(x, y, 2, 2, w - 2.f, h - 2.f, radius); }, kRim);
    // Inset 4 further than the rim to leave a 4 pixel border; the radius shrinks by the same 4 so
    // the border stays even round the corners. A `radius` below 4 would go negative here.
    c.Fill([&](float x, float y) { return RoundRect(x, y, 6, 6, w - 6.f, h - 6.f, radius - 4); },
           [&](float, float y) { return Mix(kGlass, kInk, y / h); });
    return c;
}

// A rounded button face; captions are drawn by the UI over it.
Canvas Button(int w, int h, Rgba top) {
    Canvas c(w, h);
    const float r = h * 0.3f;
    c.Fill([&](float x, float y) { return RoundRect(x, y, 2, 2, w - 2.f, h - 2.f, r); },
           Rgba{1, 1, 1, 0.95f});
    c.Fill([&](float x, float y) { return RoundRect(x, y, 6, 6, w - 6.f, h - 6.f, r - 4); },
           [&](float, float y) { return Mix(top, Shade(top, 0.45f), y / h); });
    return c;
}

// A hub tile: a button face with an icon in its left part.
Canvas Tile(int w, int h, Rgba top, const Sdf& icon) {
    Canvas c = Button(w, h, top);
    c.Fill(icon, Rgba{1, 1, 1, 0.92f});
    return c;
}

Canvas PriceTag(int w, int h) {
    Canvas c(w, h);
    c.Fill(
        [&](float x, float y) {
            // Max with the negated disc punches a hole: at 440 by 80 it is centred at (36, 40)
            // with radius 9.6.
            return std::max(RoundRect(x, y, 2, 2, w - 2.f, h - 2.f, h * 0.25f),
                            -Circle(x, y, h * 0.45f, h / 2.f, h * 0.12f));
        },
        [&](float, float y) { return Mix(kOrange, Shade(kOrange, 0.6f), y / h); });
    return c;
}

Canvas Check(int s) {
    Canvas c(s, s);
    const float m = s / 2.f;
    c.Fill([&](float x, float y) { return Circle(x, y, m, m, m - 2); }, kGreen);
    c.Fill(
        [&](float x, float y) {
            return std::min(Segment(x, y, s * 0.27f, s * 0.52f, s * 0.44f, s * 0.7f, s * 0.06f),
                            Segment(x, y, s * 0.44f, s * 0.7f, s * 0.75f, s * 0.32f, s * 0.06f));
        },
        kWhite);
    return c;
}

Canvas Coin(int s, const Font& f) {
    Canvas c(s, s);
    const float m = s / 2.f;
    c.Fill([&](float x, float y) { return Circle(x, y, m, m, m - 1); }, Shade(kGold, 0.7f));
    c.Fill([&](float x, float y) { return Circle(x, y, m, m, m - 5); }, kGold);
    f.Draw(c, "$", m, m, s * 0.6f, Shade(kGold, 0.55f));
    return c;
}

Canvas Lock(int w, int h) {
    Canvas c(w, h);
    c.Fill([&](float x, float y) { return RoundRect(x, y, 0, 0, float(w), float(h), 18); },
           Rgba{0, 0, 0, 0.55f});
    const float cx = w / 2.f, cy = h / 2.f;
    // The shackle is a whole ring, and the body, painted next in the same white, swallows its
    // lower part. At 300 high the ring reaches down to y 165 and the body covers 138 to 208.
    c.Fill([&](float x, float y) { return Ring(x, y, cx, cy - 22, 30, 7); }, kWhite);
    c.Fill(
        [&](float x, float y) { return RoundRect(x, y, cx - 48, cy - 12, cx + 48, cy + 58, 10); },
        kWhite);
    c.Fill([&](float x, float y) { return Circle(x, y, cx, cy + 18, 9); },
           Rgba{0.1f, 0.1f, 0.1f, 1});
    return c;
}

// A track seen from above on grass: its outline stroked as tarmac with a white edge.
Canvas TrackCard(int w, int h, const std::function<std::pair<float, float>(float)>& shape) {
    Canvas c = Panel(w, h, 24);
    c.Fill([&](float x, float y) { return RoundRect(x, y, 14, 14, w - 14.f, h - 14.f, 16); },
           Rgba{0.22f, 0.5f, 0.18f, 1});
    std::vector<std::pair<float, float>> pts;
    for (int i = 0; i < 96; ++i) {
        // Even steps of the angle; the full turn itself is left out because Stroke closes the
        // curve. Step 24 is a quarter turn.
        auto [u, v] = shape(2 * kPi * i / 96);
        // `shape` works in units of about -1 to 1. On a 480 by 360 card the track reaches 182
        // either side of x 240 and 108 either side of y 151, which keeps the bottom strip free for
        // the caption.
        pts.push_back({w / 2.f + u * w * 0.38f, h * 0.42f + v * h * 0.3f});
    }
    c.Fill([&](float x, float y) { return Stroke(x, y, pts, 13); }, kWhite);
    // The same curve, 3 narrower on each side, so the white below it shows as the track's edge.
    c.Fill([&](float x, float y) { return Stroke(x, y, pts, 10); }, Rgba{0.3f, 0.31f, 0.33f, 1});
    return c;
}

// A motorbike livery: base colour, two racing stripes and a number.
Canvas Livery(Rgba base, Rgba stripe, const Font& f, const std::string& number) {
    const int s = 128;
    Canvas c(s, s);
    c.Fill([&](float, float) { return -1.0f; }, base);
    // The stripes cover x 43 to 57 and 71 to 85. The disc painted after them spans 40 to 88, just
    // enough to hide both behind the number.
    c.Fill([&](float x, float) { return std::abs(x - 50) - 7; }, stripe);
    c.Fill([&](float x, float) { return std::abs(x - 78) - 7; }, stripe);
    c.Fill([&](float x, float y) { return Circle(x, y, 64, 64, 24); }, kWhite);
    f.Draw(c, number, 64, 64, 34, Shade(base, 0.6f));
    return c;
}

// A rider's suit: base colour with chevrons.
Canvas Suit(Rgba base, Rgba trim) {
    const int s = 128;
    Canvas c(s, s);
    c.Fill([&](float, float) { return -1.0f; }, base);
    for (int k = 0; k < 3; ++k) {
        // Chevrons start at y 28, 58 and 88 and dip by 20, so the last one, 5 thick either side,
        // ends at 113, inside the canvas.
        const float y0 = 28.f + k * 30;
        c.Fill(
            [&](float x, float y) {
                return std::min(Segment(x, y, 10, y0, 64, y0 + 20, 5),
                                Segment(x, y, 64, y0 + 20, 118, y0, 5));
            },
            trim);
    }
    return c;
}

Canvas Floor() {
    const int s = 128;
    Canvas c(s, s);
    for (int y = 0; y < s; ++y)
        for (int x = 0; x < s; ++x) {
            // Integer division makes cells 16 wide, eight each way. The even count gives opposite
            // edges different shades, so the checks carry on across the seam when the picture
            // repeats.
            const bool dark = ((x / 16) + (y / 16)) % 2 == 0;
            c.Set(x, y, dark ? Rgba{0.2f, 0.21f, 0.24f, 1} : Rgba{0.3f, 0.31f, 0.35f, 1});
        }
    return c;
}

// A settings toggle: a tick box at the left of a long strip; the caption sits to its right.
Canvas ToggleBox(int w, int h) {
    Canvas c = Panel(w, h, h * 0.25f);
    c.Fill([&](float x, float y) { return RoundRect(x, y, 20, 16, 20.f + h - 32, h - 16.f, 10); },
           kWhite);
    c.Fill([&](float x, float y) { return RoundRect(x, y, 26, 22, 14.f + h - 32, h - 22.f, 6); },
           Rgba{0.12f, 0.13f, 0.17f, 1});
    return c;
}
Canvas ToggleTick(int w, int h) {
    Canvas c(w, h);
    // The same square as in ToggleBox: side h - 32, corner at (20, 16). The tick is a separate
    // picture shown over the box, so moving one means moving the other.
    const float s = h - 32.f, x0 = 20, y0 = 16;
    c.Fill(
        [&](float x, float y) {
            return std::min(
                Segment(x, y, x0 + s * 0.2f, y0 + s * 0.52f, x0 + s * 0.42f, y0 + s * 0.76f, 6),
                Segment(x, y, x0 + s * 0.42f, y0 + s * 0.76f, x0 + s * 0.82f, y0 + s * 0.24f, 6));
        },
        kGreen);
    return c;
}

Canvas Background(int w, int h) {
    Canvas c(w, h);
    c.Fill([&](float, float) { return -1.0f; },
           [&](float x, float y) {
               // Darkens from top to bottom. The remainder test below picks bands 6 wide and 160
               // apart, which shift 60 left for each 100 down.
               Rgba p = Mix(Rgba{0.08f, 0.1f, 0.16f, 1}, Rgba{0.02f, 0.02f, 0.05f, 1}, y / h);
               // Speed lines.
               if (std::fmod(x + y * 0.6f, 160.0f) < 6) p = Mix(p, kOrange, 0.25f);
               return p;
           });
    return c;
}

Canvas Bar(int w, int h, Rgba top) {
    Canvas c(w, h);
    // The radius is half the height of the box, 21 for a bar 44 high, so the ends are full half
    // circles.
    c.Fill([&](float x, float y) { return RoundRect(x, y, 1, 1, w - 1.f, h - 1.f, h / 2.f - 1); },
           [&](float, float y) { return Mix(top, Shade(top, 0.55f), y / h); });
    return c;
}

}  // namespace

// A font that does not load is reported but not counted as a failure; the pictures are still made.
int MakeShopPictures(const std::string& outDir, const std::string& fontPath) {
    const Font bold(fontPath);
    if (!bold.ok()) std::fprintf(stderr, "shopgen: no font; pictures will have no text\n");
    int failed = 0;
    // A failed write is reported and counted, and the remaining pictures are still tried.
    auto save = [&](const Canvas& c, const std::string& name) {
        if (!c.SavePng(outDir + "/" + name + ".png")) {
            std::fprintf(stderr, "shopgen: cannot write %s/%s.png\n", outDir.c_str(), name.c_str());
            ++failed;
        }
    };

    {
        Canvas bar(1280, 96);
        bar.Fill([&](float, float) { return -1.0f; },
                 [&](float, float y) { return Mix(kGlass, kInk, y / 96); });
        bar.Fill([&](float, float y) { return std::abs(y - 93) - 3; }, kOrange);
        save(bar, "ShopTopBar");
    }
    save(Panel(520, 560, 40), "ShopPanel");
    save(Button(320, 90, kBlue), "ShopButton");
    save(Button(320, 90, kGreen), "ShopButtonGreen");
    save(Button(320, 90, kOrange), "ShopButtonOrange");
    save(Button(320, 90, Rgba{0.3f, 0.32f, 0.38f, 1}), "ShopButtonDark");

    // Tile size and icon centre. The icons stay in the left 190 by 190 square, clear of the rest
    // of the tile.
    const float tw = 480, th = 190, ix = 95, iy = 95;
    save(Tile(int(tw), int(th), kBlue,
              [&](float x, float y) {
                  // Wheels and bars are joined into one shape, so the slightly translucent white
                  // is laid once and overlaps do not look brighter.
                  return std::min({Ring(x, y, ix - 40, iy + 20, 22, 6),
                                   Ring(x, y, ix + 40, iy + 20, 22, 6),
                                   Segment(x, y, ix - 40, iy + 20, ix, iy - 10, 6),
                                   Segment(x, y, ix, iy - 10, ix + 40, iy + 20, 6),
                                   Segment(x, y, ix - 10, iy - 10, ix + 26, iy - 10, 6),
                                   Segment(x, y, ix + 26, iy - 10, ix + 40, iy + 20, 6)});
              }),
         "ShopTileBikes");
    save(Tile(int(tw), int(th), Rgba{0.75f, 0.2f, 0.25f, 1},
              [&](float x, float y) {
                  // A helmet with its visor cut out.
                  const float helmet = std::max(Circle(x, y, ix, iy, 45), y - (iy + 28));
                  // The visor box ends at x 141, one past the helmet's edge at 140, so the opening
                  // runs out through the front.
                  return std::max(helmet, -RoundRect(x, y, ix - 5, iy - 14, ix + 46, iy + 6, 6));
              }),
         "ShopTileRiders");
    save(Tile(int(tw), int(th), kGreen,
              [&](float x, float y) {
                  return std::abs(RoundRect(x, y, ix - 55, iy - 35, ix + 55, iy + 35, 30)) - 6;
              }),
         "ShopTileTracks");
    save(Tile(int(tw), int(th), Rgba{0.45f, 0.35f, 0.75f, 1},
              [&](float x, float y) {
                  const float a = std::atan2(y - iy, x - ix);
                  // cos(8a) is positive in eight sectors of 22.5 degrees, where the radius is 48
                  // instead of 40: eight teeth.
                  const float teeth = 40 + 8 * (std::cos(8 * a) > 0 ? 1.f : 0.f);
                  return std::max(std::hypot(x - ix, y - iy) - teeth, -Circle(x, y, ix, iy, 16));
              }),
         "ShopTileSettings");

    save(PriceTag(440, 80), "ShopPriceTag");
    save(Check(64), "ShopCheck");
    save(Coin(48, bold), "ShopCoin");
    save(Lock(480, 300), "ShopLock");
    // The sign of sin(t) makes the ends differ: x is 0.77 at t = pi/4 but 0.65 at -pi/4, so the
    // lower end is the wide one.
    save(TrackCard(480, 360,
                   [](float t) {
                       // An egg: wider at one end.
                       return std::pair<float, float>{std::cos(t) * (1 + 0.12f * std::sin(t)),
                                                      std::sin(t)};
                   }),
         "ShopTrack2");
    // Clamping sin at zero leaves the other half round, and the cube keeps the pinch narrow: the
    // radius falls to 0.7 at pi/2 but is still 0.96 at pi/6.
    save(TrackCard(480, 360,
                   [](float t) {
                       // A kidney: a loop pinched on one side.
                       const float r = 1 - 0.3f * std::pow(std::max(0.0f, std::sin(t)), 3.0f);
                       return std::pair<float, float>{std::cos(t) * r, std::sin(t) * r};
                   }),
         "ShopTrack3");

    // Each row is base colour, then stripe. The row gives the file suffix, counted from 0, while
    // the painted number counts from 1: ShopBike_0 shows 1. The scene lists its bikes in the same
    // order.
    const Rgba bikes[4][2] = {{{0.85f, 0.1f, 0.08f, 1}, kWhite},
                              {{0.1f, 0.3f, 0.85f, 1}, kWhite},
                              {{0.1f, 0.6f, 0.2f, 1}, kGold},
                              {{0.1f, 0.1f, 0.12f, 1}, kOrange}};
    for (int i = 0; i < 4; ++i)
        save(Livery(bikes[i][0], bikes[i][1], bold, std::to_string(i + 1)),
             "ShopBike_" + std::to_string(i));
    const Rgba riders[4][2] = {{{0.95f, 0.95f, 0.95f, 1}, {0.85f, 0.1f, 0.08f, 1}},
                               {{0.15f, 0.15f, 0.18f, 1}, kGold},
                               {{0.95f, 0.6f, 0.1f, 1}, {0.1f, 0.1f, 0.12f, 1}},
                               {{0.3f, 0.15f, 0.6f, 1}, kWhite}};
    for (int i = 0; i < 4; ++i)
        save(Suit(riders[i][0], riders[i][1]), "ShopRider_" + std::to_string(i));
    save(Floor(), "ShopFloor");

    save(Panel(700, 480, 40), "ProfilePanel");
    {
        Canvas field(600, 90);
        field.Fill([&](float x, float y) { return RoundRect(x, y, 2, 2, 598, 88, 16); }, kOrange);
        field.Fill([&](float x, float y) { return RoundRect(x, y, 6, 6, 594, 84, 12); },
                   Rgba{0.97f, 0.97f, 0.98f, 1});
        save(field, "ProfileField");
    }
    // Box and tick share one size because each toggle shows both in the same rect.
    save(ToggleBox(500, 100), "SettingsBox");
    save(ToggleTick(500, 100), "SettingsTick");
    save(Panel(640, 480, 40), "ShopPausePanel");

    save(Background(1280, 800), "LoadingBackground");
    save(Bar(600, 44, Rgba{0.2f, 0.22f, 0.28f, 1}), "LoadingBarBack");
    save(Bar(600, 44, kOrange), "LoadingBarFill");
    save(Panel(600, 640, 40), "LeaderPanel");
    return failed;
}
