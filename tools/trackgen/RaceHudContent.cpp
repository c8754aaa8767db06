/*
 * Makes the track-dependent half of the race HUD: a minimap picture and the component that shows
 * it. Both WriteMinimap and RaceHudComponent take their centre and span from MapFrameOf, so a
 * world position lands on the same spot in the picture and in the HUD's numbers. Changing the
 * framing therefore means writing the picture and the scene again together.
 */
#include "RaceHudContent.h"

#include <algorithm>
#include <cmath>

#include "SceneJson.h"
#include "draw/Canvas.h"

namespace apex::scenejson {

namespace {

constexpr int kMapPixels = 256;
constexpr float kMapRoad = 3.2f;  ///< px, half the drawn road's width

}  // namespace

// Takes the box round all samples and makes it square on the longer side, so the track keeps its
// proportions. A 400 x 300 m track gets a span of 472 m, leaving 36 m free at each end of the long
// side. `g.samples` must not be empty, or the starting limits would be used as they are.
MapFrame MapFrameOf(const track::TrackGeometry& g) {
    Vec2 lo(1e9f), hi(-1e9f);
    for (const track::TrackFrame& f : g.samples) {
        lo = glm::min(lo, Vec2(f.position.x, f.position.z));
        hi = glm::max(hi, Vec2(f.position.x, f.position.z));
    }
    // A margin so the road and the riders' dots stay inside the plate's rim.
    return {(lo + hi) * 0.5f, std::max(hi.x - lo.x, hi.y - lo.y) * 1.18f};
}

bool WriteMinimap(const std::filesystem::path& file, const track::TrackGeometry& g) {
    const MapFrame m = MapFrameOf(g);
    const float s = float(kMapPixels);
    // World to picture: the centre goes to (128, 128). Picture y grows downwards, so z is
    // subtracted to put +z at the top. With a span of 472 m, a point 200 m along +x lands at x =
    // 236.5.
    const auto pixel = [&](const Vec3& p) {
        return Vec2(((p.x - m.centre.x) / m.span + 0.5f) * s,
                    ((m.centre.y - p.z) / m.span + 0.5f) * s);
    };
    // Every fourth cross-section is plenty at this size and keeps drawing quick.
    std::vector<Vec2> line;
    for (size_t i = 0; i < g.samples.size(); i += 4) line.push_back(pixel(g.samples[i].position));
    // With every fourth sample taken, fewer than five samples leave no line to draw, and nothing
    // is written.
    if (line.size() < 2) return false;
    // Closes the loop back to the first point.
    line.push_back(line.front());
    // The smallest distance to any piece of the line, which joins the pieces into one road without
    // seams.
    const auto road = [&](float x, float y, float half) {
        float d = 1e9f;
        for (size_t i = 1; i < line.size(); ++i)
            d = std::min(
                d, draw::Segment(x, y, line[i - 1].x, line[i - 1].y, line[i].x, line[i].y, half));
        return d;
    };
    draw::Canvas c(kMapPixels, kMapPixels);
    // Later fills cover earlier ones, so the order matters: rim, plate, road edge, road, start
    // line. The plate is inset by 3 px and its corner radius is 3 px smaller, which keeps the rim
    // equally wide round the corners.
    c.Fill([&](float x, float y) { return draw::RoundBox(x, y, 2, 2, s - 2, s - 2, 22); },
           draw::Colour{1, 1, 1, 0.55f});
    c.Fill([&](float x, float y) { return draw::RoundBox(x, y, 5, 5, s - 5, s - 5, 19); },
           draw::Colour{0.06f, 0.07f, 0.1f, 0.62f});
    c.Fill([&](float x, float y) { return road(x, y, kMapRoad + 1.5f); },
           draw::Colour{0.02f, 0.02f, 0.03f, 0.9f});
    c.Fill([&](float x, float y) { return road(x, y, kMapRoad); },
           draw::Colour{0.92f, 0.93f, 0.95f, 1});
    // The start line across the road.
    const track::TrackFrame& start = g.checkpoints.front();
    // Reaches 14 m to either side of the first checkpoint, which must exist. At a span of 472 m
    // that is about 15 px, so it shows beyond the 6.4 px road.
    const Vec2 a = pixel(start.position - start.right * 14.0f);
    const Vec2 b = pixel(start.position + start.right * 14.0f);
    c.Fill([&](float x, float y) { return draw::Segment(x, y, a.x, a.y, b.x, b.y, 2.2f); },
           draw::Colour{1.0f, 0.42f, 0.05f, 1});
    return c.SavePng(file.string());
}

json RaceHudComponent(const std::string& trackName, const track::TrackGeometry& g) {
    // The picture must be stored under the name "<trackName>_Map" and drawn from the same `g`, or
    // the dots would run beside the road.
    const MapFrame m = MapFrameOf(g);
    return Comp("RaceHud", {{"CaptionStyle", Asset("HudCaption")},
                            {"PositionCaptionR", R(20, 24, 240, 32)},
                            {"LapCaptionR", R(1020, 24, 240, 32)},
                            {"CheckpointCaptionR", R(1030, 146, 150, 40)},
                            // Over the dial, the same square: the needle turns about its centre.
                            {"NeedleTex", Asset("HudNeedle")},
                            {"NeedleR", R(540, 560, 200, 200)},
                            {"NeedleMax", 120},
                            {"NeedleSweep", 240},
                            {"MapTex", Asset(trackName + "_Map")},
                            {"MapR", R(20, 214, 200, 200)},
                            {"MapCentre", {m.centre.x, m.centre.y}},
                            {"MapSpan", m.span},
                            {"DotTex", Asset("HudMapDot")},
                            {"DotSize", 14},
                            {"TimesTex", Asset("HudTimesPanel")},
                            {"TimesPanelR", R(1020, 200, 240, 132)},
                            {"TimesR", R(1042, 210, 200, 115)},
                            {"TimesStyle", Asset("HudTimes")},
                            {"PrizeR", R(400, 466, 480, 48)},
                            {"PrizeStyle", Asset("HudPrize")}});
}

}  // namespace apex::scenejson
