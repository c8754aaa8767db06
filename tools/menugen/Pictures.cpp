/*
 * Draws the pictures of the menus, the garage and the track screen and saves them as PNG files in
 * the textures folder. Each helper paints one canvas from back to front with distance shapes,
 * gradients and text, and returns it finished. WritePictures calls them, gives each picture its
 * file name and remembers whether a save failed. Bike and track tables supply the stats cards and
 * maps. A map also reads its track's scene file, so that file has to be in place first for the map
 * to show the real outline.
 */
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>

#include "Menugen.h"
#include "draw/Canvas.h"

namespace menugen {

namespace {

// All of these are opaque; a drawing that needs a see-through one takes it through WithAlpha. They
// are shared, so changing one recolours every picture that uses it.
const Colour kNavy{0.055f, 0.086f, 0.15f, 1}, kNavyLight{0.13f, 0.19f, 0.3f, 1};
const Colour kOrange{1.0f, 0.42f, 0.05f, 1}, kOrangeDeep{0.78f, 0.22f, 0.02f, 1};
const Colour kCyan{0.18f, 0.77f, 1.0f, 1}, kWhite{1, 1, 1, 1}, kGold{1.0f, 0.78f, 0.2f, 1};
const Colour kGreen{0.2f, 0.78f, 0.35f, 1}, kGreenDeep{0.05f, 0.45f, 0.15f, 1};
const Colour kRed{0.9f, 0.15f, 0.12f, 1};

// A dark rounded card with a thin bright rim, as every panel of the front end has.
void Card(Canvas& c, float inset, float radius, Colour rim) {
    // Two boxes make the rim: the whole card in the rim colour, then a box 3 pixels smaller on
    // each side. Its radius is 3 smaller as well, which keeps the rim equally wide round the
    // corners. The inner fill is 0.94 opaque, so a trace of the rim colour shows through.
    const float w = float(c.width()), h = float(c.height());
    c.Fill([&](float x,
               float y) { return RoundBox(x, y, inset, inset, w - inset, h - inset, radius); },
           rim);
    c.Fill(
        [&](float x, float y) {
            return RoundBox(x, y, inset + 3, inset + 3, w - inset - 3, h - inset - 3, radius - 3);
        },
        [&](float, float y) {
            return Lerp(WithAlpha(kNavyLight, 0.94f), WithAlpha(kNavy, 0.94f), y / h);
        });
}

// A wide menu button with its word; `down` is the pressed look (darker, pushed in).
Canvas WordButton(const Font& f, const std::string& word, Colour top, Colour bottom, bool down) {
    Canvas c(400, 96);
    // Pressed, the top edge moves down 3 pixels while the bottom stays at 92, so the plate gets
    // shorter, and the word moves down with it.
    const float push = down ? 3 : 0;
    const float k = down ? 0.78f : 1.0f;
    auto plate = [&](float x, float y) { return RoundBox(x, y, 4, 4 + push, 396, 92, 22); };
    // Drawn first because later fills go on top; only what sticks out below and beside the plate
    // stays visible. The pressed look has no shadow.
    if (!down)
        c.Shadow([&](float x, float y) { return RoundBox(x, y, 6, 10, 398, 95, 22); }, 5, 0.35f);
    // The plate in white, 4 pixels larger on each side than the coloured face that follows,
    // remains as its rim.
    c.Fill(plate, WithAlpha(kWhite, 0.92f));
    c.Fill([&](float x, float y) { return RoundBox(x, y, 8, 8 + push, 392, 88, 18); },
           [&](float, float y) { return Shade(Lerp(top, bottom, (y - 8) / 80), k); });
    // A slanted stripe on the left: the game's mark.
    c.Fill(
        [&](float x, float y) {
            // The larger of two distances is their overlap, so the stripe is cut off at the face's
            // rounded corners and does not spill over the rim.
            return std::max(
                ConvexPolygon(x, y, {{26, 8 + push}, {52, 8 + push}, {40, 88}, {14, 88}}),
                RoundBox(x, y, 8, 8 + push, 392, 88, 18));
        },
        WithAlpha(kWhite, 0.35f));
    c.Fill([&](float x, float y) { return RoundBox(x, y, 12, 12 + push, 388, 46 + push, 14); },
           WithAlpha(kWhite, 0.12f));
    // The middle of the word is 14 pixels right of the plate's middle at 200, which leaves room
    // for the stripe.
    f.Draw(c, word, 214, 48 + push, 40, Shade(kWhite, down ? 0.9f : 1.0f));
    return c;
}

// A round button with a white symbol.
Canvas RoundIcon(Colour fill, const Sdf& symbol, bool down) {
    // The symbol must be drawn for a 128 by 128 picture centred on 64, 64. Pressed, the shadow
    // goes and the face darkens, but the symbol keeps its place and its white.
    Canvas c(128, 128);
    const float k = down ? 0.75f : 1.0f;
    if (!down) c.Shadow([](float x, float y) { return Disc(x, y, 64, 67, 60); }, 4, 0.35f);
    c.Fill([](float x, float y) { return Disc(x, y, 64, 64, 60); }, WithAlpha(kWhite, 0.92f));
    c.Fill([](float x, float y) { return Disc(x, y, 64, 64, 54); },
           [&](float, float y) { return Shade(Lerp(fill, Shade(fill, 0.55f), y / 128), k); });
    c.Fill(symbol, kWhite);
    return c;
}

Canvas Logo(const Font& f) {
    Canvas c(900, 260);
    // A swoosh under the word, like a racing line.
    c.Fill(
        [](float x, float y) {
            // t runs from 0 at x = 60 to 1 at x = 840. The middle line rises from y = 200 at the
            // ends to 178 halfway, and the half thickness grows from 2 to 12 there. The last max
            // cuts the shape off at both ends.
            const float t = (x - 60) / 780;
            const float mid = 200 - 22 * std::sin(t * 3.14159f);
            return std::max(std::abs(y - mid) - 10 * (1 - std::abs(2 * t - 1)) - 2,
                            std::max(60 - x, x - 840));
        },
        kOrange);
    // The shadow has to come first: the word in faint black, 6 pixels right and down, then in
    // white over it.
    for (int dy : {6, 0}) {
        const Colour ink = dy ? Colour{0, 0, 0, 0.45f} : kWhite;
        f.Draw(c, "APEXRIDE", 452 + dy, 112 + dy, 150, ink, Align::Centre, 0.22f);
    }
    f.Draw(c, "MOTORBIKE RACING", 452, 236, 34, kCyan, Align::Centre, 0.15f);
    return c;
}

// Dusk over a road that runs to the horizon, with the title.
Canvas Splash(const Font& f) {
    const int w = 960, h = 600;
    Canvas c(w, h);
    const float horizon = h * 0.52f;
    // A distance of -1 everywhere counts as inside, so the paint covers the whole picture.
    c.Fill(
        [](float, float) { return -1.0f; },
        [&](float, float y) {
            if (y < horizon) {
                const float t = y / horizon;
                // Squaring t keeps the sky dark for longer: halfway to the horizon only a quarter
                // of the orange is mixed in.
                return Lerp(Colour{0.05f, 0.06f, 0.18f, 1}, Colour{0.98f, 0.45f, 0.2f, 1}, t * t);
            }
            return Lerp(Colour{0.1f, 0.12f, 0.14f, 1}, Colour{0.03f, 0.04f, 0.05f, 1},
                        (y - horizon) / (h - horizon));
        });
    // The sun: the overlap with everything above the horizon leaves the upper half of the disc,
    // pale at the horizon and orange at its top.
    c.Fill(
        [&](float x, float y) { return std::max(Disc(x, y, w * 0.5f, horizon, 90), y - horizon); },
        [&](float, float y) {
            return Lerp(Colour{1, 0.9f, 0.5f, 1}, Colour{1, 0.6f, 0.2f, 1}, (horizon - y) / 90);
        });
    // Hills on the horizon.
    c.Fill(
        [&](float x, float y) {
            // Two waves of different length add up to an uneven ridge between 0 and 56 pixels
            // above the horizon. The shape ends one pixel below the horizon, and the road is
            // painted over it.
            const float ridge = horizon - 28 - 18 * std::sin(x / 70) - 10 * std::sin(x / 23 + 1);
            return std::max(ridge - y, y - horizon - 1);
        },
        Colour{0.12f, 0.08f, 0.16f, 1});
    // The road narrowing to the vanishing point.
    const float vx = w * 0.5f;
    // Half the road's width at height y: 6 at the horizon and about 601 at the bottom. That is
    // more than the 480 from the middle to the side, so the road runs off the picture.
    auto roadHalf = [&](float y) { return 6 + (y - horizon) / (h - horizon) * w * 0.62f; };
    c.Fill(
        [&](float x, float y) {
            if (y < horizon) return horizon - y;
            return std::abs(x - vx) - roadHalf(y);
        },
        [&](float, float y) {
            return Lerp(Colour{0.2f, 0.21f, 0.24f, 1}, Colour{0.3f, 0.31f, 0.34f, 1},
                        (y - horizon) / (h - horizon));
        });
    // Kerbs on both edges, red and white blocks that grow toward the viewer.
    c.Fill(
        [&](float x, float y) {
            // Any distance of 0.5 or more paints nothing, so 1 means no kerb here.
            if (y < horizon + 2) return 1.0f;
            const float half = roadHalf(y), band = 4 + half * 0.06f;
            // The inner abs mirrors the left side onto the right, the outer one makes a band
            // around the road's edge. Its half width grows from about 4 to about 40 pixels.
            return std::abs(std::abs(x - vx) - half) - band;
        },
        [&](float, float y) {
            // Depth is 1 at the bottom and 2 halfway up to the horizon, so equal blocks on the
            // road get shorter with distance. Halfway, 2 * 3 mod 2 = 0 gives red; at the bottom, 1
            // * 3 mod 2 = 1 gives white. The 0.02 limits depth to 50 and avoids a division by zero
            // at the horizon.
            const float depth = 1 / std::max(0.02f, (y - horizon) / (h - horizon));
            return std::fmod(depth * 3, 2.0f) < 1 ? kRed : kWhite;
        });
    // The dashed centre line.
    c.Fill(
        [&](float x, float y) {
            if (y < horizon + 2) return 1.0f;
            const float half = roadHalf(y) * 0.012f + 0.6f;
            const float depth = 1 / std::max(0.02f, (y - horizon) / (h - horizon));
            // The gaps between dashes return 1, outside the shape. At depth 1 the remainder is 0
            // and the line is drawn, at depth 1.5 it is 1 and there is a gap.
            return std::fmod(depth * 2, 2.0f) < 1 ? std::abs(x - vx) - half : 1.0f;
        },
        WithAlpha(kWhite, 0.9f));
    // Speed streaks across the sky.
    for (int i = 0; i < 14; ++i) {
        // The multiplied and wrapped index scatters starts and lengths without a random generator,
        // so each run draws the same streaks. For i = 1 the start is 137 and the length 173. The
        // lowest streak starts at 287, above the horizon at 312.
        const float y0 = 40 + i * 19.0f, x0 = float((i * 137) % 700), len = 120.0f + (i * 53) % 160;
        c.Fill([&](float x,
                   float y) { return Segment(x, y, x0, y0, x0 + len, y0 - len * 0.08f, 1.2f); },
               WithAlpha(kWhite, 0.18f));
    }
    for (int dy : {5, 0}) {
        const Colour ink = dy ? Colour{0, 0, 0, 0.5f} : kWhite;
        f.Draw(c, "APEXRIDE", w * 0.5f + dy, 150 + dy, 140, ink, Align::Centre, 0.22f);
    }
    // A dark band under the blinking line, which the splash draws over the road.
    c.Fill([&](float x,
               float y) { return RoundBox(x, y, w * 0.5f - 190, 534, w * 0.5f + 190, 578, 22); },
           Colour{0, 0, 0, 0.55f});
    c.Fill([&](float x,
               float y) { return RoundBox(x, y, w * 0.5f - 240, 222, w * 0.5f + 240, 230, 4); },
           kOrange);
    f.Draw(c, "MOTORBIKE RACING", w * 0.5f, 262, 34, kWhite, Align::Centre, 0.15f);
    return c;
}

// A dark backdrop with slanted speed lines, for screens without a 3D view.
Canvas Backdrop() {
    const int w = 960, h = 600;
    Canvas c(w, h);
    c.Fill([](float, float) { return -1.0f; },
           [&](float x, float y) {
               // The gradient runs aslant, from 0 at the top left corner to 1 at the bottom right
               // one.
               return Lerp(Colour{0.09f, 0.13f, 0.22f, 1}, Colour{0.02f, 0.03f, 0.06f, 1},
                           (y + x * 0.3f) / (h + w * 0.3f));
           });
    for (int i = 0; i < 22; ++i) {
        // Each line starts 40 pixels below the picture and ends 40 above it, so its round ends
        // never show. The first ones start left of the picture because the lines lean right by
        // 420.
        const float x0 = -200.0f + i * 61, y0 = h + 40.0f;
        c.Fill(
            [&](float x, float y) { return Segment(x, y, x0, y0, x0 + 420, -40, 1.0f + (i % 3)); },
            WithAlpha(i % 4 == 0 ? kOrange : kCyan, 0.07f));
    }
    return c;
}

// The credit coin and the experience star of the balance line.
Canvas Coin(const Font& f) {
    Canvas c(128, 128);
    // The darker disc is 8 pixels larger than the face and remains as the coin's rim.
    c.Fill([](float x, float y) { return Disc(x, y, 64, 64, 58); }, Shade(kGold, 0.7f));
    c.Fill([](float x, float y) { return Disc(x, y, 64, 64, 50); },
           [](float, float y) {
               return Lerp(Colour{1, 0.9f, 0.45f, 1}, kGold, y / 128);
           });
    f.Draw(c, "$", 64, 66, 72, Shade(kGold, 0.55f));
    return c;
}

Canvas XpStar(const Font& f) {
    Canvas c(128, 128);
    // A larger star behind the blue one makes the rim, and the -1 widens it by another pixel. The
    // centre is at 68, below the middle, because a star with its tip up reaches 62 upward but only
    // about 50 downward.
    c.Fill([](float x, float y) { return Star(x, y, 64, 68, 62, 28, 5) - 1; },
           WithAlpha(kWhite, 0.9f));
    c.Fill([](float x, float y) { return Star(x, y, 64, 68, 54, 23, 5); },
           [](float, float y) {
               return Lerp(kCyan, Colour{0.05f, 0.35f, 0.8f, 1}, y / 128);
           });
    f.Draw(c, "XP", 64, 74, 30, kWhite);
    return c;
}

Canvas Padlock() {
    Canvas c(128, 160);
    // The shackle: the upper half of a ring.
    c.Fill(
        [](float x, float y) {
            // The abs turns the disc's outline, radius 34, into a ring 18 pixels thick, and y - 62
            // removes its lower half.
            const float ring = std::max(std::abs(Disc(x, y, 64, 62, 34)) - 9, y - 62);
            // The smaller of the distances joins the shapes. The legs stand at 64 - 34 and 64 +
            // 34, right under the ends of the half ring, and reach to 80, where the body painted
            // next covers them from 72 on.
            return std::min(
                {ring, Segment(x, y, 30, 62, 30, 80, 9), Segment(x, y, 98, 62, 98, 80, 9)});
        },
        Colour{0.78f, 0.8f, 0.84f, 1});
    c.Fill([](float x, float y) { return RoundBox(x, y, 14, 72, 114, 154, 14); },
           [](float, float y) { return Lerp(kGold, Shade(kGold, 0.6f), (y - 72) / 82); });
    c.Fill(
        [](float x, float y) {
            return std::min(Disc(x, y, 64, 104, 11),
                            ConvexPolygon(x, y, {{58, 106}, {70, 106}, {74, 134}, {54, 134}}));
        },
        Colour{0.2f, 0.12f, 0.02f, 1});
    return c;
}

Canvas PriceTag() {
    Canvas c(280, 96);
    c.Fill(
        [](float x, float y) {
            const float body = RoundBox(x, y, 40, 6, 276, 90, 12);
            const float point = ConvexPolygon(x, y, {{4, 48}, {48, 6}, {48, 90}});
            // min joins the body and the point, which overlap between x = 40 and 48 so that no
            // seam shows. max with the negated disc then punches the hole, which stays
            // transparent. No price is written here.
            return std::max(std::min(body, point), -Disc(x, y, 38, 48, 8));
        },
        [](float, float y) { return Lerp(kOrange, kOrangeDeep, y / 96); });
    return c;
}

Canvas StatsCard(const Font& f, const BikeEntry& b) {
    Canvas c(360, 200);
    Card(c, 2, 18, WithAlpha(kWhite, 0.85f));
    const Colour paint{b.colour[0], b.colour[1], b.colour[2], 1};
    c.Fill([](float x, float y) { return RoundBox(x, y, 18, 16, 26, 52, 3); }, paint);
    f.Draw(c, b.title, 38, 34, 30, kWhite, Align::Left, 0.12f);
    const std::pair<const char*, int> rows[] = {
        {"TOP SPEED", b.speed}, {"ACCELERATION", b.accel}, {"HANDLING", b.handling}};
    for (int r = 0; r < 3; ++r) {
        // The rows stand at 82, 122 and 162. Each cell is 12 wide with a step of 16.5, so the
        // tenth ends at 336.5, inside the 360 wide card.
        const float y = 82 + r * 40.0f;
        f.Draw(c, rows[r].first, 20, y, 17, Colour{0.75f, 0.82f, 0.9f, 1}, Align::Left);
        for (int k = 0; k < 10; ++k) {
            const float x0 = 176 + k * 16.5f;
            // A rating of 9 lights cells 0 to 8, the last of them orange. 0 lights none, and
            // anything above 10 looks like 10.
            const bool lit = k < rows[r].second;
            c.Fill([&](float x, float yy) { return RoundBox(x, yy, x0, y - 8, x0 + 12, y + 8, 3); },
                   lit ? (k >= 8 ? kOrange : kCyan) : WithAlpha(kWhite, 0.12f));
        }
    }
    return c;
}

// The track's outline from its race scene's waypoints, fitted into the picture.
Canvas TrackMap(const Font& f, const TrackEntry& t, const std::string& contentDir) {
    Canvas c(560, 420);
    Card(c, 2, 22, WithAlpha(kWhite, 0.85f));
    std::vector<std::pair<float, float>> pts;
    std::ifstream in(contentDir + "/scenes/" + t.name + ".scene.json");
    // With exceptions off, a missing or broken file gives a discarded value instead of a throw. No
    // points are then collected and the plain loop below is used.
    const auto doc = nlohmann::json::parse(in, nullptr, false);
    if (!doc.is_discarded() && doc.contains("objects"))
        for (const auto& o : doc["objects"])
            if (o.value("name", "") == "Waypoints" || o.value("name", "") == "WayPoint Container")
                for (const auto& wp : o.value("children", nlohmann::json::array()))
                    if (wp.contains("position"))
                        pts.push_back(
                            {wp["position"][0].get<float>(), wp["position"][2].get<float>()});
    // Fewer than three points enclose nothing. The substitute is an ellipse of 48 points, 0.1309
    // being a 48th of a full turn. This only prints a notice: the picture is still saved and
    // WritePictures does not fail for it.
    if (pts.size() < 3) {
        std::fprintf(stderr, "menugen: no waypoints in %s; its map is a plain loop\n",
                     t.name.c_str());
        pts.clear();
        for (int i = 0; i < 48; ++i)
            pts.push_back({100 * std::cos(i * 0.1309f), 60 * std::sin(i * 0.1309f)});
    }
    // The limits start reversed, so the first point replaces all four.
    float x0 = 1e9f, x1 = -1e9f, z0 = 1e9f, z1 = -1e9f;
    for (auto [x, z] : pts) {
        x0 = std::min(x0, x), x1 = std::max(x1, x), z0 = std::min(z0, z), z1 = std::max(z1, z);
    }
    const float boxX = 40, boxY = 84, boxW = 480, boxH = 296;
    // One scale for both directions keeps the track's proportions. The plain loop, 200 by 120,
    // gets the smaller of 480 / 200 = 2.4 and 296 / 120 = 2.47. The 1.0 keeps a track without
    // extent in one direction from dividing by zero.
    const float s = std::min(boxW / std::max(1.0f, x1 - x0), boxH / std::max(1.0f, z1 - z0));
    std::vector<std::pair<float, float>> px;
    // Seen from above with x to the right and z up the picture.
    for (auto [x, z] : pts)
        px.push_back(
            {boxX + boxW / 2 + (x - (x0 + x1) / 2) * s, boxY + boxH / 2 - (z - (z0 + z1) / 2) * s});
    // Distance to the nearest stretch of track. The modulo joins the last waypoint to the first.
    // Every pixel tries every stretch, so the time grows with the number of waypoints.
    auto along = [&](float x, float y, float half) {
        float d = 1e9f;
        for (size_t i = 0; i < px.size(); ++i) {
            const auto [ax, ay] = px[i];
            const auto [bx, by] = px[(i + 1) % px.size()];
            d = std::min(d, Segment(x, y, ax, ay, bx, by, half));
        }
        return d;
    };
    // The same path three times, each narrower: white at half width 13, asphalt at 9, the thin
    // middle line last. The white left over is an edge 4 pixels wide.
    c.Fill([&](float x, float y) { return along(x, y, 13); }, WithAlpha(kWhite, 0.9f));
    c.Fill([&](float x, float y) { return along(x, y, 9); }, Colour{0.26f, 0.28f, 0.32f, 1});
    c.Fill([&](float x, float y) { return along(x, y, 1.2f); }, WithAlpha(kOrange, 0.7f));
    // The start line across the first waypoint.
    const auto [sx, sy] = px[0];
    const auto [nx, ny] = px[1];
    const float dx = nx - sx, dy = ny - sy, len = std::max(1e-3f, std::hypot(dx, dy));
    // The direction to the second waypoint turned by 90 degrees, 15 long, so the line reaches past
    // the road's edge at 13. Heading right it is (0, 15). If the first two waypoints coincide it
    // shrinks to a dot under the red disc.
    const float ux = -dy / len * 15, uy = dx / len * 15;
    c.Fill([&](float x, float y) { return Segment(x, y, sx - ux, sy - uy, sx + ux, sy + uy, 3); },
           kWhite);
    c.Fill([&](float x, float y) { return Disc(x, y, sx, sy, 5); }, kRed);
    f.Draw(c, t.title, 34, 44, 40, kWhite, Align::Left, 0.15f);
    // Track1 is marked as free whatever XP its entry holds.
    f.Draw(c, t.name == "Track1" ? "FREE" : std::to_string(t.xp) + " XP", 526, 44, 26,
           t.name == "Track1" ? kGreen : kCyan, Align::Right);
    return c;
}

Canvas PrizeTable(const Font& f) {
    Canvas c(380, 300);
    Card(c, 2, 22, WithAlpha(kOrange, 0.9f));
    f.Draw(c, "PRIZES", 190, 40, 34, kOrange, Align::Centre, 0.15f);
    const char* places[] = {"1ST", "2ND", "3RD"};
    const Colour medal[] = {kGold, Colour{0.8f, 0.82f, 0.86f, 1}, Colour{0.8f, 0.5f, 0.25f, 1}};
    for (int i = 0; i < 3; ++i) {
        // Rows at 105, 175 and 245, each with a medal and an empty bar. The money and points of a
        // track are not drawn in, so one picture is made for all tracks.
        const float y = 105 + i * 70.0f;
        c.Fill([&](float x, float yy) { return Disc(x, yy, 44, y, 22); }, medal[i]);
        f.Draw(c, places[i], 44, y, 16, kNavy);
        c.Fill([&](float x, float yy) { return RoundBox(x, yy, 76, y - 24, 362, y + 24, 10); },
               WithAlpha(kWhite, 0.07f));
    }
    return c;
}

}  // namespace

bool WritePictures(const std::string& contentDir, const Font& f) {
    const std::string dir = contentDir + "/textures/";
    bool ok = true;
    // A failed save is reported and clears ok, but the remaining pictures are still written. ok is
    // never set back to true.
    auto save = [&](const Canvas& c, const std::string& name) {
        if (!c.SavePng(dir + name + ".png")) {
            std::fprintf(stderr, "menugen: cannot write %s%s.png\n", dir.c_str(), name.c_str());
            ok = false;
        }
    };
    save(Splash(f), "SplashBackground");
    save(Logo(f), "MenuLogo");
    save(Backdrop(), "TrackBackdrop");

    struct Word {
        const char* texture;
        const char* word;
        Colour top, bottom;
    };
    const Colour blueTop{0.2f, 0.5f, 0.95f, 1}, blueBottom{0.06f, 0.22f, 0.55f, 1};
    const Colour greyTop{0.4f, 0.44f, 0.5f, 1}, greyBottom{0.18f, 0.2f, 0.25f, 1};
    const Word words[] = {
        {"MenuQuickRace", "QUICK RACE", kOrange, kOrangeDeep},
        {"MenuCareer", "CAREER", blueTop, blueBottom},
        {"MenuCustom", "CUSTOMIZE", blueTop, blueBottom},
        {"MenuControls", "CONTROLS", blueTop, blueBottom},
        {"MenuExit", "EXIT", greyTop, greyBottom},
        {"MenuRider", "RIDER", kOrange, kOrangeDeep},
        {"MenuBike", "BIKE", kOrange, kOrangeDeep},
        {"MenuTilt", "TILT", kGreen, kGreenDeep},
        {"MenuTouch", "TOUCH", kGreen, kGreenDeep},
        {"MenuBack", "BACK", greyTop, greyBottom},
        {"MenuFreeRide", "FREE RIDE", kGreen, kGreenDeep},
        {"GarageBuy", "BUY", kGreen, kGreenDeep},
        {"GarageSelect", "SELECT", kOrange, kOrangeDeep},
        {"TrackRace", "RACE", kOrange, kOrangeDeep},
    };
    // Every row gives two files, for example "MenuExit.png" and "MenuExitDown.png".
    for (const Word& w : words) {
        save(WordButton(f, w.word, w.top, w.bottom, false), w.texture);
        save(WordButton(f, w.word, w.top, w.bottom, true), std::string(w.texture) + "Down");
    }

    // Podium bars for the leaderboard, a star for achievements, arrows for stepping.
    const Sdf podium = [](float x, float y) {
        // Three bars joined by min, all standing on y = 94, the middle one tallest.
        return std::min({RoundBox(x, y, 31, 58, 51, 94, 2), RoundBox(x, y, 54, 36, 74, 94, 2),
                         RoundBox(x, y, 77, 70, 97, 94, 2)});
    };
    const Sdf star = [](float x, float y) { return Star(x, y, 64, 67, 34, 15, 5); };
    const Sdf left = [](float x, float y) {
        return ConvexPolygon(x, y, {{40, 64}, {80, 34}, {80, 94}});
    };
    const Sdf right = [](float x, float y) {
        // The left arrow mirrored at x = 64. Mirroring reverses the turn, so the points are listed
        // the other way round to stay clockwise, as ConvexPolygon needs; otherwise inside and
        // outside would swap.
        return ConvexPolygon(x, y, {{88, 64}, {48, 94}, {48, 34}});
    };
    const Colour purple{0.55f, 0.3f, 0.85f, 1};
    for (bool down : {false, true}) {
        const std::string suffix = down ? "Down" : "";
        save(RoundIcon(kGreen, podium, down), "MenuLeads" + suffix);
        save(RoundIcon(purple, star, down), "MenuAchiv" + suffix);
        save(RoundIcon(kOrange, left, down), "GarageArrowLeft" + suffix);
        save(RoundIcon(kOrange, right, down), "GarageArrowRight" + suffix);
    }
    save(Coin(f), "GarageCredit");
    save(XpStar(f), "GarageXP");
    save(Padlock(), "GarageLock");
    save(PriceTag(), "GaragePriceTag");
    // The entry's name becomes part of the file name, so two entries with the same name would
    // overwrite each other's picture. The same holds for the track maps.
    for (const BikeEntry& b : GarageBikes()) save(StatsCard(f, b), "GarageStats_" + b.name);
    for (const TrackEntry& t : Tracks()) save(TrackMap(f, t, contentDir), "TrackMap_" + t.name);
    save(PrizeTable(f), "TrackPrizeTable");
    return ok;
}

}  // namespace menugen
