#include "Tracks.h"

#include <cmath>
#include <stdexcept>

namespace apex::track {

namespace {

// Points along a closed curve given by f(t), t from 0 to 2 pi.
template <class F>
std::vector<Vec3> Curve(F f, int points = 40) {
    std::vector<Vec3> out;
    for (int i = 0; i < points; ++i) {
        const Vec2 p = f(6.2831853f * float(i) / float(points));
        out.push_back({p.x, 0, p.y});
    }
    return out;
}

// Heights along a closed line of points, eased between marks (fraction of the way round,
// height) and back to the start's height after the last.
void Rise(std::vector<Vec3>& points, std::vector<Vec2> marks) {
    marks.push_back({1, marks.empty() ? 0 : marks.front().y});
    std::vector<float> along(points.size() + 1, 0);
    for (size_t i = 0; i < points.size(); ++i)
        along[i + 1] = along[i] + glm::distance(points[i], points[(i + 1) % points.size()]);
    for (size_t i = 0; i < points.size(); ++i) {
        const float at = along[i] / along.back();
        Vec2 prev(0, marks.front().y);
        for (const Vec2& m : marks) {
            if (at <= m.x) {
                const float t = (at - prev.x) / std::max(1e-6f, m.x - prev.x);
                points[i].y = glm::mix(prev.y, m.y, 0.5f - 0.5f * std::cos(t * 3.14159265f));
                break;
            }
            prev = m;
        }
    }
}

// A pen-drawn line must come back to where it began, facing the same way.
std::vector<Vec3> Closed(const std::string& name, const CentreLine& line) {
    if (line.gap() > 0.5f || line.headingError() > 0.5f)
        throw std::logic_error(name + ": the centre line does not close (" +
                               std::to_string(line.gap()) + " m, " +
                               std::to_string(line.headingError()) + " degrees)");
    return line.Points();
}

}  // namespace

std::vector<TrackSpec> RaceTracks() {
    // Coast: the sea along the main straight on the left; the straight ends in a hairpin,
    // an S brings the road back along a shorter straight and a long sweeper closes the lap.
    TrackSpec coast;
    coast.name = "Track1";
    coast.theme = Theme::Coast;
    coast.seaSide = 1;
    coast.roadWidth = 16;  // room for two side by side through the hairpin
    // The kink on the way back moves the road sideways; the last bend makes it up.
    const float hairpin = 65, kink = 2 * 80 * (1 - std::cos(30 * kDeg2Rad));
    coast.centre = Closed(coast.name, CentreLine({0, -80}, 0)
                                          .Straight(230)
                                          .Bend(hairpin, 180)
                                          .Straight(10)
                                          .Bend(80, -30)
                                          .Bend(80, 30)
                                          .Straight(170)
                                          .Bend(hairpin + kink / 2, 180)
                                          .Straight(30));
    // Canyon: an egg, a fast wide end and a tighter one, that climbs 12 m from the far end of
    // the first side, runs over the top round the tight end and drops back down to the line.
    TrackSpec canyon;
    canyon.name = "Track2";
    canyon.theme = Theme::Canyon;
    canyon.edgeHeight = 50;
    canyon.edgeWidth = 40;
    canyon.centre = Curve([](float t) {
        return Vec2(150 * std::cos(t) + 20 * std::cos(2 * t),
                    110 * std::sin(t) + 15 * std::sin(2 * t));
    });
    Rise(canyon.centre, {{0.35f, 0}, {0.6f, 12}, {0.72f, 12}, {0.97f, 0}});
    // Harbour: a street circuit on the quay, four square corners with a kink along the top
    // and a chicane down the back; the bottom straight makes up what they move the road across.
    TrackSpec harbour;
    harbour.name = "Track3";
    harbour.theme = Theme::Harbour;
    harbour.seaSide = 1;
    harbour.shoreWidth = 35;
    harbour.shoreRamp = 4;
    harbour.rolling = 0.4f;
    harbour.roadWidth = 18;  // room to pass in the corners
    {
        const float corner = 68, top = 20, back = 20;
        const float kink = 2 * 80 * std::sin(25 * kDeg2Rad);           // along the top
        const float chicane = 2 * 80 * (1 - std::cos(30 * kDeg2Rad));  // across the back
        harbour.centre = Closed(harbour.name, CentreLine({0, -60}, 0)
                                                  .Straight(80)
                                                  .Bend(corner, 90)
                                                  .Straight(top)
                                                  .Bend(80, 25)
                                                  .Bend(80, -25)
                                                  .Bend(corner, 90)
                                                  .Straight(back)
                                                  .Bend(80, -30)
                                                  .Bend(80, 30)
                                                  .Straight(back)
                                                  .Bend(corner, 90)
                                                  .Straight(top + kink + chicane)
                                                  .Bend(corner, 90)
                                                  .Straight(55));
    }
    return {coast, canyon, harbour};
}

}  // namespace apex::track
