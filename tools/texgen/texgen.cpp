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
Canvas Panel(int w, int h, const Font& f, const std::string& title) {
    Canvas c(w, h);
    const float r = std::min(w, h) * 0.12f;
    c.Fill([&](float x, float y) { return RoundRect(x, y, 2, 2, w - 2.f, h - 2.f, r); },
           [&](float, float) { return kEdge; });
    c.Fill([&](float x, float y) { return RoundRect(x, y, 6, 6, w - 6.f, h - 6.f, r - 4); },
           [&](float, float y) {
               return Mix(Rgba{0.16f, 0.18f, 0.24f, 0.92f}, kInk, y / h);
           });
    if (!title.empty()) f.Draw(c, title, w / 2.f, h * 0.14f, h * 0.09f, kAccent);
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

Canvas Speedometer(int s, const Font& f) {
    Canvas c(s, s);
    const float m = s / 2.f;
    c.Fill([&](float x, float y) { return Circle(x, y, m, m, m - 2); },
           [&](float, float) { return kEdge; });
    c.Fill([&](float x, float y) { return Circle(x, y, m, m, m - 8); },
           [&](float, float y) {
               return Mix(Rgba{0.18f, 0.2f, 0.26f, 0.95f}, kInk, y / s);
           });
    // Ticks from 0 to 120 over 240 degrees: the reading seldom passes 100.
    for (int i = 0; i <= 24; ++i) {
        const float a = (-210.0f + 240.0f * i / 24) * 3.14159265f / 180;
        const bool major = i % 4 == 0;
        const float r0 = m * (major ? 0.68f : 0.76f), r1 = m * 0.84f;
        const float ax = m + std::cos(a) * r0, ay = m + std::sin(a) * r0;
        const float bx = m + std::cos(a) * r1, by = m + std::sin(a) * r1;
        const Rgba col = i >= 20 ? kAccent : kWhite;
        c.Fill(
            [&](float x, float y) {
                const float ex = bx - ax, ey = by - ay;
                const float t =
                    std::clamp(((x - ax) * ex + (y - ay) * ey) / (ex * ex + ey * ey), 0.0f, 1.0f);
                return std::hypot(x - (ax + ex * t), y - (ay + ey * t)) - (major ? 2.5f : 1.2f);
            },
            [&](float, float) { return col; });
        if (major)
            f.Draw(c, std::to_string(i * 5), m + std::cos(a) * m * 0.52f,
                   m + std::sin(a) * m * 0.52f, s * 0.07f, kWhite);
    }
    f.Draw(c, "km/h", m, m * 1.55f, s * 0.07f, Rgba{0.8f, 0.85f, 0.9f, 1});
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

Canvas Surface(int s, Rgba a, Rgba b, int seed, float stripes) {
    Canvas c(s, s);
    uint32_t st = uint32_t(seed) * 2654435761u + 1;
    for (int y = 0; y < s; ++y)
        for (int x = 0; x < s; ++x) {
            st ^= st << 13, st ^= st >> 17, st ^= st << 5;
            const float n = (st & 0xFFFF) / 65535.0f;
            Rgba p = Mix(a, b, n * 0.6f);
            if (stripes > 0 && std::fmod(float(y), float(s) / stripes) < 2)
                p = Mix(p, kWhite, 0.2f);
            c.Set(x, y, Rgba{p.r, p.g, p.b, 1});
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

    save(Panel(256, 128, bold, "POSITION"), "HudPositionPanel");
    save(Panel(256, 128, bold, "LAP"), "HudLapPanel");
    save(Speedometer(256, bold), "HudSpeedometer");
    save(Panel(256, 96, bold, ""), "HudSpeedPanel");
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
    save(Surface(256, Rgba{0.23f, 0.24f, 0.26f, 1}, Rgba{0.33f, 0.34f, 0.36f, 1}, 1, 0), "Asphalt");
    save(Surface(256, Rgba{0.2f, 0.45f, 0.15f, 1}, Rgba{0.3f, 0.58f, 0.2f, 1}, 2, 0), "Grass");
    save(Surface(64, Rgba{0.85f, 0.1f, 0.08f, 1}, Rgba{0.95f, 0.95f, 0.95f, 1}, 3, 2), "Barrier");
    save(Kerb(64), "Kerb");
    return failed ? 1 : 0;
}
