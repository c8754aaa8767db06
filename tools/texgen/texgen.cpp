// Draws the game's pictures (HUD panels, buttons, surfaces) into PNG files, so every picture
// is ours and can be made again. Usage: texgen OUTDIR [FONT.ttf]
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "draw/Canvas.h"

namespace {

using draw::Canvas;
using draw::Font;
using Rgba = draw::Colour;

Rgba Mix(Rgba a, Rgba b, float t) {
    return draw::Lerp(a, b, t);
}
float RoundRect(float x, float y, float x0, float y0, float x1, float y1, float r) {
    return draw::RoundBox(x, y, x0, y0, x1, y1, r);
}
float Circle(float x, float y, float cx, float cy, float r) {
    return draw::Disc(x, y, cx, cy, r);
}
float Polygon(float x, float y, const std::vector<std::pair<float, float>>& p) {
    return draw::ConvexPolygon(x, y, p);
}

const Rgba kWhite{1, 1, 1, 1}, kInk{0.06f, 0.07f, 0.1f, 0.86f}, kAccent{1.0f, 0.42f, 0.05f, 1},
    kEdge{1, 1, 1, 0.9f};

// A dark glassy panel with a bright rim.
Canvas Panel(int w, int h, const Font& f, const std::string& title, float titleSize = 0.09f) {
    Canvas c(w, h);
    const float r = std::min(w, h) * 0.12f;
    c.Fill([&](float x, float y) { return RoundRect(x, y, 2, 2, w - 2.f, h - 2.f, r); },
           [&](float, float) { return kEdge; });
    c.Fill([&](float x, float y) { return RoundRect(x, y, 6, 6, w - 6.f, h - 6.f, r - 4); },
           [&](float, float y) {
               return Mix(Rgba{0.16f, 0.18f, 0.24f, 0.92f}, kInk, y / h);
           });
    if (!title.empty()) f.Draw(c, title, w / 2.f, h * (0.05f + titleSize), h * titleSize, kAccent);
    return c;
}

Canvas Button(int w, int h, const Font& f, const std::string& label, Rgba top, Rgba bottom) {
    Canvas c(w, h);
    const float r = h * 0.3f;
    c.Fill([&](float x, float y) { return RoundRect(x, y, 2, 2, w - 2.f, h - 2.f, r); },
           [&](float, float) {
               return Rgba{1, 1, 1, 0.95f};
           });
    c.Fill([&](float x, float y) { return RoundRect(x, y, 6, 6, w - 6.f, h - 6.f, r - 4); },
           [&](float, float y) { return Mix(top, bottom, y / h); });
    f.Draw(c, label, w / 2.f, h / 2.f, h * 0.42f, kWhite);
    return c;
}

// A round touch button with a symbol drawn by `symbol`.
Canvas RoundButton(int s, Rgba fill, const std::function<float(float, float)>& symbol) {
    Canvas c(s, s);
    const float m = s / 2.f;
    c.Fill([&](float x, float y) { return Circle(x, y, m, m, m - 2); },
           [&](float, float) {
               return Rgba{1, 1, 1, 0.75f};
           });
    c.Fill([&](float x, float y) { return Circle(x, y, m, m, m - 7); },
           [&](float, float y) {
               return Mix(fill, Rgba{fill.r * 0.5f, fill.g * 0.5f, fill.b * 0.5f, fill.a}, y / s);
           });
    c.Fill(symbol, [&](float, float) { return kWhite; });
    return c;
}

// A round dial face: `ticks` + 1 ticks from `fromDeg` clockwise over `sweepDeg` (0 is right,
// y down), every `majorEvery`-th long and labelled, the ones from `redFrom` in the accent colour.
Canvas Dial(int s, const Font& f, float fromDeg, float sweepDeg, int ticks, int majorEvery,
            int redFrom, const std::function<std::string(int)>& label, const std::string& unit,
            float unitY, float unitSize) {
    Canvas c(s, s);
    const float m = s / 2.f;
    c.Fill([&](float x, float y) { return Circle(x, y, m, m, m - 2); },
           [&](float, float) { return kEdge; });
    c.Fill([&](float x, float y) { return Circle(x, y, m, m, m - 8); },
           [&](float, float y) {
               return Mix(Rgba{0.18f, 0.2f, 0.26f, 0.95f}, kInk, y / s);
           });
    for (int i = 0; i <= ticks; ++i) {
        const float a = (fromDeg + sweepDeg * i / ticks) * 3.14159265f / 180;
        const bool major = i % majorEvery == 0;
        const float r0 = m * (major ? 0.68f : 0.76f), r1 = m * 0.84f;
        const float ax = m + std::cos(a) * r0, ay = m + std::sin(a) * r0;
        const float bx = m + std::cos(a) * r1, by = m + std::sin(a) * r1;
        const Rgba col = i >= redFrom ? kAccent : kWhite;
        c.Fill(
            [&](float x, float y) {
                const float ex = bx - ax, ey = by - ay;
                const float t =
                    std::clamp(((x - ax) * ex + (y - ay) * ey) / (ex * ex + ey * ey), 0.0f, 1.0f);
                return std::hypot(x - (ax + ex * t), y - (ay + ey * t)) - (major ? 2.5f : 1.2f);
            },
            [&](float, float) { return col; });
        if (major && !label(i).empty())
            f.Draw(c, label(i), m + std::cos(a) * m * 0.52f, m + std::sin(a) * m * 0.52f, s * 0.07f,
                   kWhite);
    }
    f.Draw(c, unit, m, m * unitY, s * unitSize, Rgba{0.8f, 0.85f, 0.9f, 1});
    return c;
}

// 0 to 120 over 240 degrees: the reading seldom passes 100.
Canvas Speedometer(int s, const Font& f) {
    return Dial(
        s, f, -210, 240, 24, 4, 20, [](int i) { return std::to_string(i * 5); }, "km/h", 1.55f,
        0.07f);
}

// The geared bikes' rev counter, drawn for the needle the HUD turns by engine speed: 20 rpm a
// degree from straight down-left at 0 (175 degrees from up). Ticks every 250 rpm to 5000; the
// unit sits between the gear and the speed readouts, and 0 has no number: the speed covers it.
Canvas Tachometer(int s, const Font& f) {
    return Dial(
        s, f, -265, 250, 20, 4, 16,
        [](int i) { return i == 0 ? std::string() : std::to_string(i / 4); }, "RPM x1000", 1.27f,
        0.06f);
}

// The speedometer's needle on a clear square the dial's size, pointing straight up from the
// centre: the HUD turns it about the centre to the reading.
Canvas Needle(int s) {
    Canvas c(s, s);
    const float m = s / 2.f;
    const auto blade = [&](float x, float y) {
        return Polygon(x, y, {{m - s * 0.022f, m}, {m, m - s * 0.34f}, {m + s * 0.022f, m}});
    };
    c.Shadow(blade, s * 0.012f, 0.5f);
    c.Fill(blade, kAccent);
    c.Fill([&](float x, float y) { return Circle(x, y, m, m, s * 0.05f); },
           Rgba{0.12f, 0.13f, 0.16f, 1});
    c.Fill([&](float x, float y) { return Circle(x, y, m, m, s * 0.025f); }, kAccent);
    return c;
}

// A minimap marker: a light disc with a dark rim, tinted per rider by the HUD.
Canvas Dot(int s) {
    Canvas c(s, s);
    const float m = s / 2.f;
    c.Fill([&](float x, float y) { return Circle(x, y, m, m, m - 1); },
           Rgba{0.05f, 0.05f, 0.07f, 0.9f});
    c.Fill([&](float x, float y) { return Circle(x, y, m, m, m - 1 - s * 0.16f); }, kWhite);
    return c;
}

// Red and white blocks, one of each down the texture, with a thin dark line between.
Canvas Kerb(int s) {
    Canvas c(s, s);
    c.Fill([&](float, float) { return -1.0f; },
           [&](float, float y) {
               const float k = y / s;
               if (std::abs(k - 0.5f) < 0.02f || k < 0.02f) return Rgba{0.2f, 0.2f, 0.2f, 1};
               return k < 0.5f ? Rgba{0.85f, 0.12f, 0.1f, 1} : Rgba{0.94f, 0.94f, 0.92f, 1};
           });
    return c;
}

// Smooth noise that tiles: a lattice of `period` cells across the picture, wrapping at its edges.
float TiledNoise(float u, float v, int period, uint32_t salt) {
    auto hash = [&](int x, int y) {
        uint32_t h = uint32_t((x % period + period) % period) * 0x8da6b343u ^
                     uint32_t((y % period + period) % period) * 0xd8163841u ^ salt * 0xcb1ab31fu;
        h ^= h >> 13, h *= 0x5bd1e995u, h ^= h >> 15;
        return float(h & 0xffff) / 65535.0f;
    };
    const float x = u * period, y = v * period;
    const int ix = int(std::floor(x)), iy = int(std::floor(y));
    float tx = x - ix, ty = y - iy;
    tx = tx * tx * (3 - 2 * tx), ty = ty * ty * (3 - 2 * ty);
    const float a = hash(ix, iy), b = hash(ix + 1, iy), c = hash(ix, iy + 1),
                d = hash(ix + 1, iy + 1);
    return (a + (b - a) * tx) * (1 - ty) + (c + (d - c) * tx) * ty;
}

// Broad soft patches and a little grain: reads as a surface at speed without flickering.
float Fbm(float u, float v, uint32_t salt) {
    return TiledNoise(u, v, 4, salt) * 0.5f + TiledNoise(u, v, 8, salt + 1) * 0.3f +
           TiledNoise(u, v, 32, salt + 2) * 0.2f;
}

Canvas Ground(int s, Rgba a, Rgba b, uint32_t salt) {
    Canvas c(s, s);
    for (int y = 0; y < s; ++y)
        for (int x = 0; x < s; ++x) {
            const Rgba p = Mix(a, b, Fbm(float(x) / s, float(y) / s, salt));
            c.Set(x, y, Rgba{p.r, p.g, p.b, 1});
        }
    return c;
}

// A theme's sky, laid over the renderer's gradient by alpha: a glow over the horizon, cloud on
// a flat layer overhead (so it shrinks and thins toward the horizon), and for an overcast sky
// a deck over everything. Clear below the horizon, where the ground's haze takes over.
struct SkyLook {
    Rgba glow;                 // its alpha: at its strongest, just over the horizon
    float glowHeight;          // how high it reaches (sine of the elevation)
    Rgba cloudTop, cloudBase;  // lit tops and shaded undersides; alpha: densest cover
    float cover, softness;     // noise level where cloud starts, and how soft its edges are
    float stretch;             // > 1: streaks along x (high, wind-drawn haze)
    uint32_t salt;
};

float SkyNoise(float x, float y, uint32_t salt) {
    // A lattice too big to repeat within the sky.
    auto n = [&](float f, uint32_t s) { return TiledNoise(x * f / 4096, y * f / 4096, 4096, s); };
    return n(1, salt) * 0.5f + n(2.1f, salt + 1) * 0.27f + n(4.3f, salt + 2) * 0.15f +
           n(9.1f, salt + 3) * 0.08f;
}

Rgba Over(Rgba top, Rgba under) {
    const float a = top.a + under.a * (1 - top.a);
    if (a <= 0) return {0, 0, 0, 0};
    auto ch = [&](float t, float u) { return (t * top.a + u * under.a * (1 - top.a)) / a; };
    return {ch(top.r, under.r), ch(top.g, under.g), ch(top.b, under.b), a};
}

Rgba SkyAt(float dx, float dy, float dz, const SkyLook& k) {
    const float len = std::sqrt(dx * dx + dy * dy + dz * dz);
    const float e = dy / len;
    auto smooth = [](float a, float b, float x) {
        const float t = std::clamp((x - a) / (b - a), 0.0f, 1.0f);
        return t * t * (3 - 2 * t);
    };
    Rgba glow = k.glow;
    glow.a *= smooth(-0.03f, 0.03f, e) * std::exp(-std::max(e, 0.0f) / k.glowHeight);
    if (e <= 0.005f) return glow;
    // Where the ray meets a cloud layer 1 unit up, in noise cells.
    const float u = dx / len / (e + 0.05f) * 1.6f, v = dz / len / (e + 0.05f) * 1.6f;
    const float n = SkyNoise(u / k.stretch + 40, v * k.stretch + 40, k.salt);
    float cloud = smooth(k.cover, k.cover + k.softness, n) * smooth(0.01f, 0.25f, e);
    // Thick cloud is lit on top and grey beneath.
    const float lit = smooth(k.cover, k.cover + 0.35f, n);
    Rgba c = Mix(k.cloudBase, k.cloudTop, 1 - lit * 0.8f);
    c.a = k.cloudTop.a * cloud;
    return Over(c, glow);
}

// Six square faces side by side in a GL cube map's order and orientation (+x, -x, +y, -y, +z,
// -z), each face's rows from the top as the renderer uploads them.
Canvas SkyBox(int n, const SkyLook& k) {
    Canvas c(n * 6, n);
    for (int face = 0; face < 6; ++face)
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) {
                const float sc = (x + 0.5f) / n * 2 - 1, tc = (y + 0.5f) / n * 2 - 1;
                float d[6][3] = {{1, -tc, -sc}, {-1, -tc, sc}, {sc, 1, tc},
                                 {sc, -1, -tc}, {sc, -tc, 1},  {-sc, -tc, -1}};
                c.Set(face * n + x, y, SkyAt(d[face][0], d[face][1], d[face][2], k));
            }
    return c;
}

// The race road, one picture across its whole width (u) and 12 m along it (v): white edge
// lines, a dashed centre line, fine dark grain.
Canvas Road(int s) {
    Canvas c(s, s);
    for (int y = 0; y < s; ++y)
        for (int x = 0; x < s; ++x) {
            const float u = float(x) / s, v = float(y) / s;
            const float g = Fbm(u, v, 11);
            Rgba p = Mix(Rgba{0.2f, 0.205f, 0.215f, 1}, Rgba{0.3f, 0.305f, 0.31f, 1}, g);
            // Rubber laid down on the racing line, darker in the middle of each half.
            const float worn = std::exp(-std::pow((std::abs(u - 0.5f) - 0.22f) / 0.09f, 2.0f));
            p = Mix(p, Rgba{0.16f, 0.16f, 0.17f, 1}, worn * 0.35f);
            const bool edge = (u > 0.025f && u < 0.05f) || (u > 0.95f && u < 0.975f);
            const bool centre = std::abs(u - 0.5f) < 0.011f && v < 0.5f;
            if (edge || centre) p = Mix(p, Rgba{0.92f, 0.92f, 0.88f, 1}, 0.9f);
            c.Set(x, y, Rgba{p.r, p.g, p.b, 1});
        }
    return c;
}

// Trackside wall, 2 m along (u) and its full height (v, 0 at the foot): a band of blue and white
// boards over grey concrete, big blocks that read at speed.
Canvas Wall(int w, int h) {
    Canvas c(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const float u = float(x) / w, v = 1 - float(y) / h;  // from the top down
            const float g = Fbm(u, v, 21);
            Rgba p = Mix(Rgba{0.55f, 0.56f, 0.57f, 1}, Rgba{0.68f, 0.68f, 0.67f, 1}, g);
            if (v < 0.55f) {
                const bool blue = u < 0.5f;
                p = blue ? Rgba{0.08f, 0.22f, 0.62f, 1} : Rgba{0.93f, 0.93f, 0.9f, 1};
                const float band = blue ? 0.32f : 0.28f;
                if (std::abs(v - band) < 0.07f && std::abs(u - (blue ? 0.25f : 0.75f)) < 0.18f)
                    p = blue ? Rgba{0.95f, 0.95f, 0.95f, 1} : Rgba{0.85f, 0.15f, 0.1f, 1};
                if (v < 0.04f || std::abs(v - 0.55f) < 0.02f) p = Rgba{0.1f, 0.1f, 0.12f, 1};
            }
            c.Set(x, y, Rgba{p.r, p.g, p.b, 1});
        }
    return c;
}

// Layered rock for cliffs: strata across v, broken up by noise.
Canvas Rock(int s, Rgba a, Rgba b, uint32_t salt) {
    Canvas c(s, s);
    for (int y = 0; y < s; ++y)
        for (int x = 0; x < s; ++x) {
            const float u = float(x) / s, v = float(y) / s;
            const float n = Fbm(u, v, salt);
            const float strata = 0.5f + 0.5f * std::sin((v * 6 + n * 0.8f) * 6.2831853f);
            Rgba p = Mix(a, b, strata * 0.6f + n * 0.4f);
            c.Set(x, y, Rgba{p.r, p.g, p.b, 1});
        }
    return c;
}

Canvas Water(int s) {
    Canvas c(s, s);
    for (int y = 0; y < s; ++y)
        for (int x = 0; x < s; ++x) {
            const float u = float(x) / s, v = float(y) / s;
            const float n = TiledNoise(u * 2, v, 8, 31) * 0.6f + TiledNoise(u, v, 16, 32) * 0.4f;
            Rgba p = Mix(Rgba{0.05f, 0.28f, 0.45f, 1}, Rgba{0.12f, 0.45f, 0.62f, 1}, n);
            if (n > 0.72f) p = Mix(p, Rgba{0.75f, 0.88f, 0.95f, 1}, (n - 0.72f) * 2.5f);
            c.Set(x, y, Rgba{p.r, p.g, p.b, 1});
        }
    return c;
}

// Scenery props share one picture of 4 x 4 flat swatches, so all of a track's props draw as one
// mesh; each prop's faces sample the middle of its swatch.
Canvas Swatches(int s) {
    const Rgba cells[16] = {
        {0.92f, 0.92f, 0.9f, 1}, {0.25f, 0.26f, 0.28f, 1}, {0.8f, 0.12f, 0.1f, 1},
        {0.95f, 0.72f, 0.1f, 1}, {0.16f, 0.36f, 0.14f, 1}, {0.3f, 0.52f, 0.2f, 1},
        {0.4f, 0.27f, 0.15f, 1}, {0.5f, 0.5f, 0.48f, 1},   {0.66f, 0.38f, 0.22f, 1},
        {0.12f, 0.3f, 0.7f, 1},  {0.85f, 0.8f, 0.68f, 1},  {0.55f, 0.6f, 0.62f, 1},
        {0.1f, 0.55f, 0.5f, 1},  {0.9f, 0.45f, 0.1f, 1},   {0.08f, 0.08f, 0.09f, 1},
        {0.78f, 0.7f, 0.5f, 1}};
    Canvas c(s, s);
    const int cell = s / 4;
    for (int y = 0; y < s; ++y)
        for (int x = 0; x < s; ++x) {
            const int i = (y / cell) * 4 + x / cell;
            const float n = Fbm(float(x) / s, float(y) / s, 41);
            const Rgba p = Shade(cells[i], 0.9f + 0.2f * n);
            c.Set(x, y, Rgba{p.r, p.g, p.b, 1});
        }
    return c;
}

// Black and white squares for the start line and the gantry's banner.
Canvas Chequer(int s) {
    Canvas c(s, s);
    for (int y = 0; y < s; ++y)
        for (int x = 0; x < s; ++x) {
            const bool w = ((x * 8 / s) + (y * 2 / s)) % 2 == 0;
            c.Set(x, y, w ? Rgba{0.95f, 0.95f, 0.95f, 1} : Rgba{0.05f, 0.05f, 0.06f, 1});
        }
    return c;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: texgen OUTDIR [FONT.ttf]\n");
        return 2;
    }
    const std::string out = argv[1];
    const Font bold(argc > 2 ? argv[2] : "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf");
    if (!bold.ok()) std::fprintf(stderr, "texgen: no font; pictures will have no text\n");
    int failed = 0;
    auto save = [&](const Canvas& c, const std::string& name) {
        if (!c.SavePng(out + "/" + name + ".png")) {
            std::fprintf(stderr, "texgen: cannot write %s/%s.png\n", out.c_str(), name.c_str());
            ++failed;
        }
    };
    const Rgba orangeTop{1.0f, 0.55f, 0.12f, 1}, orangeBottom{0.8f, 0.25f, 0.02f, 1};
    const Rgba blueTop{0.2f, 0.55f, 1.0f, 1}, blueBottom{0.05f, 0.25f, 0.6f, 1};
    const Rgba greenTop{0.25f, 0.8f, 0.35f, 1}, greenBottom{0.05f, 0.45f, 0.12f, 1};

    // HUD boxes are small on screen: their captions as big as the race HUD's own.
    save(Panel(256, 128, bold, "POSITION", 0.16f), "HudPositionPanel");
    save(Panel(256, 128, bold, "LAP", 0.16f), "HudLapPanel");
    save(Speedometer(256, bold), "HudSpeedometer");
    save(Tachometer(256, bold), "HudTachometer");
    save(Panel(256, 96, bold, ""), "HudSpeedPanel");
    // Captions come from the HUD's own text, so these boxes carry none.
    save(Panel(256, 128, bold, ""), "HudBox");
    {
        // The lap box with a strip below for the checkpoint to reach next.
        Canvas c = Panel(256, 180, bold, "");
        c.Fill([&](float x, float y) { return RoundRect(x, y, 16, 129, 240, 131, 1); },
               Rgba{1, 1, 1, 0.35f});
        save(c, "HudLapBox");
    }
    save(Panel(256, 141, bold, ""), "HudTimesPanel");
    save(Needle(256), "HudNeedle");
    save(Dot(32), "HudMapDot");
    save(Panel(640, 480, bold, "RESULTS"), "ResultsPanel");
    save(Panel(640, 480, bold, "PAUSED"), "PausedPanel");
    {
        Canvas c(800, 200);
        c.Fill([&](float x, float y) { return RoundRect(x, y, 4, 40, 796, 160, 30); },
               [&](float, float y) { return Mix(orangeTop, orangeBottom, y / 200); });
        bold.Draw(c, "FINISH!", 400, 100, 96, kWhite);
        save(c, "FinishBanner");
    }
    save(Button(256, 96, bold, "RESUME", greenTop, greenBottom), "ButtonResume");
    save(Button(256, 96, bold, "RESTART", blueTop, blueBottom), "ButtonRestart");
    save(Button(256, 96, bold, "MENU", blueTop, blueBottom), "ButtonMenu");
    save(Button(256, 96, bold, "CONTINUE", orangeTop, orangeBottom), "ButtonContinue");
    save(Button(256, 96, bold, "RESET", blueTop, blueBottom), "ButtonReset");
    const int s = 160;
    const float m = s / 2.f;
    save(RoundButton(s, Rgba{0.1f, 0.1f, 0.15f, 0.55f},
                     [&](float x, float y) {
                         return std::min(RoundRect(x, y, m - 22, m - 28, m - 8, m + 28, 4),
                                         RoundRect(x, y, m + 8, m - 28, m + 22, m + 28, 4));
                     }),
         "ButtonPause");
    save(RoundButton(s, Rgba{0.1f, 0.6f, 0.2f, 0.6f},
                     [&](float x, float y) {
                         return Polygon(x, y, {{m, m - 40}, {m + 36, m + 30}, {m - 36, m + 30}});
                     }),
         "ButtonThrottle");
    save(RoundButton(s, Rgba{0.7f, 0.12f, 0.1f, 0.6f},
                     [&](float x, float y) {
                         return Polygon(x, y, {{m - 36, m - 30}, {m + 36, m - 30}, {m, m + 40}});
                     }),
         "ButtonReverse");
    save(RoundButton(s, Rgba{0.1f, 0.3f, 0.7f, 0.6f},
                     [&](float x, float y) {
                         return Polygon(x, y, {{m - 40, m}, {m + 30, m - 36}, {m + 30, m + 36}});
                     }),
         "ButtonLeft");
    save(RoundButton(s, Rgba{0.1f, 0.3f, 0.7f, 0.6f},
                     [&](float x, float y) {
                         return Polygon(x, y, {{m + 40, m}, {m - 30, m + 36}, {m - 30, m - 36}});
                     }),
         "ButtonRight");
    save(Ground(256, Rgba{0.22f, 0.23f, 0.25f, 1}, Rgba{0.32f, 0.33f, 0.35f, 1}, 1), "Asphalt");
    save(Road(256), "TrackRoad");
    save(Ground(256, Rgba{0.2f, 0.42f, 0.14f, 1}, Rgba{0.33f, 0.56f, 0.2f, 1}, 2), "Grass");
    save(Ground(256, Rgba{0.78f, 0.7f, 0.5f, 1}, Rgba{0.9f, 0.84f, 0.66f, 1}, 3), "Sand");
    save(Ground(256, Rgba{0.62f, 0.4f, 0.24f, 1}, Rgba{0.76f, 0.54f, 0.34f, 1}, 4), "Dust");
    save(Rock(256, Rgba{0.55f, 0.3f, 0.18f, 1}, Rgba{0.78f, 0.55f, 0.36f, 1}, 6), "Rock");
    save(Water(256), "Water");
    save(Wall(128, 64), "Barrier");
    save(Swatches(256), "Scenery");
    save(Chequer(64), "Chequer");
    save(Kerb(64), "Kerb");
    // Coast: a bright day with soft cumulus. Canyon: a warm dusty haze and thin streaks high up.
    // Harbour: a grey-blue overcast deck with a pale band under it.
    save(SkyBox(64, {{1, 0.97f, 0.9f, 0.35f},
                     0.12f,
                     {1, 1, 1, 0.95f},
                     {0.7f, 0.74f, 0.82f, 1},
                     0.56f,
                     0.14f,
                     1,
                     21}),
         "SkyCoast");
    save(SkyBox(64, {{0.9f, 0.7f, 0.5f, 0.6f},
                     0.2f,
                     {1, 0.92f, 0.82f, 0.45f},
                     {0.86f, 0.72f, 0.6f, 1},
                     0.55f,
                     0.2f,
                     4,
                     22}),
         "SkyCanyon");
    save(SkyBox(64, {{0.8f, 0.82f, 0.85f, 0.55f},
                     0.15f,
                     {0.66f, 0.7f, 0.76f, 0.92f},
                     {0.5f, 0.54f, 0.61f, 1},
                     0.15f,
                     0.3f,
                     1,
                     23}),
         "SkyHarbour");
    return failed ? 1 : 0;
}
