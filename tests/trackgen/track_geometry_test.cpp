#include <gtest/gtest.h>

#include <cmath>

#include "TrackGeometry.h"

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
