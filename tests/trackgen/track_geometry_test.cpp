#include <gtest/gtest.h>

#include <cmath>

#include "Scenery.h"
#include "TrackGeometry.h"
#include "Tracks.h"

using namespace apex;
using namespace apex::track;

namespace {
TrackSpec Circle(float r, int points = 24) {
    TrackSpec s;
    s.name = "Ring";
    for (int i = 0; i < points; ++i) {
        const float t = 6.2831853f * float(i) / float(points);
        s.centre.push_back({r * std::cos(t), 0, r * std::sin(t)});
    }
    return s;
}
}  // namespace

TEST(TrackGeometry, ARingHasItsLengthBendAndMarkersInOrder) {
    const TrackGeometry g = BuildTrack(Circle(100));
    EXPECT_NEAR(g.length, 2 * 3.14159f * 100, 3);
    EXPECT_NEAR(g.minRadius, 100, 5) << "a spline through 24 points is nearly round";

    // Waypoints sit on the centre line in riding order, each facing the next.
    ASSERT_GE(g.waypoints.size(), 30u);
    for (size_t i = 0; i < g.waypoints.size(); ++i) {
        const TrackFrame& a = g.waypoints[i];
        const TrackFrame& b = g.waypoints[(i + 1) % g.waypoints.size()];
        EXPECT_NEAR(glm::length(Vec3(a.position.x, 0, a.position.z)), 100, 0.5f) << i;
        EXPECT_GT(glm::dot(glm::normalize(b.position - a.position), a.forward), 0.95f) << i;
        EXPECT_NEAR(glm::dot(a.right, Vec3(0, 1, 0)), 0, 1e-4f);
    }
    // Checkpoint 0 is the start line; the grid lines up behind it, pole first.
    EXPECT_LT(glm::distance(g.checkpoints[0].position, g.samples[0].position), 0.01f);
    EXPECT_EQ(g.checkpoints.size(), 8u);
    for (size_t i = 0; i + 1 < g.grid.size(); ++i)
        EXPECT_GT(g.grid[i].distance, g.grid[i + 1].distance) << "slot " << i;
    EXPECT_GT(g.grid.back().distance, g.length / 2) << "behind the line, at the end of the lap";
}

TEST(TrackGeometry, MeshesAreClosedSoundAndBigEnough) {
    const TrackSpec spec = Circle(120);
    const TrackGeometry g = BuildTrack(spec);
    for (const Mesh* m : {&g.road, &g.barriers, &g.terrain}) {
        SCOPED_TRACE(m->name());
        ASSERT_EQ(m->indices.size() % 3, 0u);
        for (uint32_t i : m->indices) ASSERT_LT(i, m->positions.size());
        EXPECT_EQ(m->normals.size(), m->positions.size());
        EXPECT_EQ(m->uvs.size(), m->positions.size());
    }
    // The road faces up and is as wide as asked; the terrain lies just under it.
    for (const Vec3& n : g.road.normals) EXPECT_GT(n.y, 0.99f);
    float widest = 0;
    for (const Vec3& p : g.road.positions)
        widest = std::max(widest, glm::length(Vec3(p.x, 0, p.z)));
    EXPECT_NEAR(widest, 120 + spec.roadWidth / 2, 0.5f);
    // The terrain lies just under the road beside it and rises to hills at the world's edge.
    float edge = 0;
    for (const Vec3& p : g.terrain.positions) {
        const float r = glm::length(Vec3(p.x, 0, p.z));
        if (std::abs(r - 120) < spec.roadWidth / 2 + spec.barrierOffset + 4) {
            EXPECT_LT(p.y, 0);
        }
        if (p.x <= g.boundsMin.x + 1 || p.x >= g.boundsMax.x - 1) edge = std::max(edge, p.y);
    }
    EXPECT_GT(edge, spec.edgeHeight / 2) << "hills close the world in";
    EXPECT_LT(g.boundsMin.x, -120 - spec.terrainMargin + 1);
}

TEST(TrackGeometry, RefusesACentreLineThatCannotMakeATrack) {
    TrackSpec few = Circle(50, 3);
    EXPECT_THROW(BuildTrack(few), std::invalid_argument);
    TrackSpec narrow = Circle(50);
    narrow.roadWidth = 0;
    EXPECT_THROW(BuildTrack(narrow), std::invalid_argument);
}

// Scenery has no colliders, so nothing of it may stand where a bike can get: on the road, the
// kerbs or up against the barriers. Only the paint on the road lies there, flat on it.
TEST(Scenery, EveryThemeKeepsItsPropsOutOfTheBikesReach) {
    struct Case {
        Theme theme;
        int seaSide;
        float shoreWidth, shoreRamp;
    };
    for (const Case& c : {Case{Theme::Coast, 2, 60, 40}, Case{Theme::Canyon, -1, 60, 40},
                          Case{Theme::Harbour, 1, 35, 4}}) {
        TrackSpec spec = Circle(110);
        spec.theme = c.theme;
        spec.seaSide = c.seaSide;
        spec.shoreWidth = c.shoreWidth;
        spec.shoreRamp = c.shoreRamp;
        const TrackGeometry g = BuildTrack(spec);
        const Scenery s = BuildScenery(spec, g);
        SCOPED_TRACE(int(c.theme));
        EXPECT_GT(s.props.triangleCount(), 500u) << "a gantry, stands and the theme's props";
        const float reach = spec.roadWidth / 2 + spec.barrierOffset + 0.3f;
        for (const Mesh* m : {&s.props, &s.cliffs, &s.beach, &s.water}) {
            SCOPED_TRACE(m->name());
            ASSERT_EQ(m->normals.size(), m->positions.size());
            ASSERT_EQ(m->uvs.size(), m->positions.size());
            for (const Vec3& p : m->positions) {
                const float fromCentre = glm::length(Vec3(p.x, 0, p.z));
                const bool paint = std::abs(p.y - 0.02f) < 1e-3f;  // grid boxes
                if (paint) continue;
                ASSERT_FALSE(std::abs(fromCentre - 110) < reach && p.y < 3.5f)
                    << "at " << p.x << "," << p.y << "," << p.z;
            }
        }
        if (c.seaSide >= 0) {
            EXPECT_FALSE(s.water.positions.empty());
            // The sea comes no nearer the road than the shore: the ground at the road is dry.
            for (const TrackFrame& f : g.samples)
                ASSERT_GT(GroundHeight(spec, g, f.position.x + f.right.x * 12,
                                       f.position.z + f.right.z * 12),
                          spec.seaLevel + 0.5f);
        }
        EXPECT_EQ(s.beach.positions.empty(), c.theme != Theme::Coast);
        EXPECT_EQ(s.cliffs.positions.empty(), c.theme != Theme::Canyon);
    }
}

// A pen-drawn line: a stadium of two straights and two half circles closes on itself, its
// length is the straights plus the circle, heights ease in between their marks, and one that
// is left open says how far off it ends.
TEST(CentreLine, DrawsClosedLinesWithTheirLengthAndHeights) {
    CentreLine stadium({0, 0}, 0);
    stadium.Straight(200).Bend(50, 180).Straight(200).Bend(50, 180).Height(150, 12).Height(250, 12);
    EXPECT_LT(stadium.gap(), 0.01f);
    EXPECT_LT(stadium.headingError(), 0.01f);
    EXPECT_NEAR(stadium.length(), 400 + 2 * 3.14159f * 50, 0.1f);
    const std::vector<Vec3> p = stadium.Points(5);
    const float step = stadium.length() / float(p.size());
    auto at = [&](float d) { return p[size_t(std::round(d / step))]; };
    EXPECT_NEAR(p[0].y, 0, 1e-4f);
    EXPECT_NEAR(at(200).y, 12, 1e-3f) << "between the two marks";
    EXPECT_NEAR(at(200).x, 0, 1e-3f);
    EXPECT_NEAR(at(200).z, 200, 3);
    const Vec3 top = at(200 + 3.14159f * 25);
    EXPECT_NEAR(top.x, 50, 3) << "right-hand bends turn towards +x";
    EXPECT_NEAR(top.z, 250, 3);
    CentreLine open({0, 0}, 0);
    open.Straight(100).Bend(50, 90);
    EXPECT_NEAR(open.gap(), glm::length(Vec2(50, 150)), 0.01f);
    EXPECT_NEAR(open.headingError(), 90, 0.01f);
    EXPECT_THROW(open.Height(10, 1).Height(5, 2), std::invalid_argument);
}

// The race tracks themselves: bends the computer riders can take at their speed (they cannot
// brake), slopes a bike climbs and crests it stays on the ground over, ground under the road
// everywhere, and no scenery in the bikes' reach.
TEST(RaceTracks, EachIsRideableWithItsGroundUnderTheRoadAndItsSceneryOutOfReach) {
    for (const TrackSpec& spec : RaceTracks()) {
        SCOPED_TRACE(spec.name);
        const TrackGeometry g = BuildTrack(spec);
        EXPECT_GE(g.minRadius, 60.0f);
        const size_t n = g.samples.size();
        const float step = g.length / float(n);
        auto grade = [&](size_t i) {
            const Vec3 f = g.samples[i % n].forward;
            return f.y / glm::length(Vec2(f.x, f.z));
        };
        float steepest = 0, sharpestCrest = 0;
        for (size_t i = 0; i < n; ++i) {
            steepest = std::max(steepest, std::abs(grade(i)));
            sharpestCrest = std::max(sharpestCrest, (grade(i) - grade(i + 1)) / step);
        }
        EXPECT_LT(steepest, 0.1f) << "rise over run";
        // At 30 m/s over a crest of curvature k a bike is pressed down by g - v^2 k.
        EXPECT_LT(30 * 30 * sharpestCrest, 0.5f * 9.81f) << "1/m";
        // Between the road's cross-sections too, where the ground's grid points fall.
        for (size_t i = 0; i < n; ++i)
            for (float t : {0.0f, 0.5f})
                for (float u : {-0.5f, 0.0f, 0.5f}) {
                    const TrackFrame& a = g.samples[i];
                    const Vec3 p = glm::mix(a.position, g.samples[(i + 1) % n].position, t) +
                                   a.right * (u * (spec.roadWidth + 2 * spec.barrierOffset));
                    ASSERT_LT(GroundHeight(spec, g, p.x, p.z), p.y) << i;
                }

        const Scenery s = BuildScenery(spec, g);
        const float reach = spec.roadWidth / 2 + spec.barrierOffset + 0.3f;
        for (const Mesh* m : {&s.props, &s.cliffs, &s.beach, &s.water}) {
            SCOPED_TRACE(m->name());
            for (const Vec3& p : m->positions) {
                const TrackFrame f = Nearest(g, Vec3(p.x, g.samples[0].position.y, p.z));
                const float across = glm::length(Vec2(p.x - f.position.x, p.z - f.position.z));
                // The grid's paint lies flat on the road.
                if (across < spec.roadWidth / 2 && std::abs(p.y - f.position.y - 0.02f) < 0.02f)
                    continue;
                ASSERT_FALSE(across < reach && p.y < f.position.y + 3.5f)
                    << "at " << p.x << "," << p.y << "," << p.z;
            }
        }
    }
}
