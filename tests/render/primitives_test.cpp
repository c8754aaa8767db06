// The primitive meshes bikes and riders are built from, and the files shipped of them.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <tuple>

#include "platform/scene/MeshFile.h"
#include "tools/meshgen/Primitives.h"

namespace {

using namespace apex;

struct Expected {
    const char* name;
    Vec3 min, max;
    bool convex;  // every normal points away from the centre
};

const Expected kShapes[] = {
    {"Box", Vec3(-0.5f), Vec3(0.5f), true},
    {"Cylinder", Vec3(-0.5f), Vec3(0.5f), true},
    {"Sphere", Vec3(-0.5f), Vec3(0.5f), true},
    {"Capsule", {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}, true},
    {"Tyre",
     {-meshgen::kTyreHalfWidth, -0.33f, -0.33f},
     {meshgen::kTyreHalfWidth, 0.33f, 0.33f},
     false},
    {"Hub", {-0.08f, -0.2f, -0.2f}, {0.08f, 0.2f, 0.2f}, false},
    {"Wheel", {-0.08f, -0.33f, -0.33f}, {0.08f, 0.33f, 0.33f}, false},
};

std::unique_ptr<Mesh> Make(const std::string& name) {
    for (const auto& p : meshgen::All())
        if (p.name == name) return p.make();
    return nullptr;
}

// Positions rounded so vertices split at a seam count as one point.
using Key = std::tuple<long, long, long>;
Key KeyOf(const Vec3& p) {
    return {std::lround(p.x * 1e4f), std::lround(p.y * 1e4f), std::lround(p.z * 1e4f)};
}

TEST(Primitives, EveryShapeIsWhereAndAsBigAsItsNameSays) {
    ASSERT_EQ(meshgen::All().size(), std::size(kShapes));
    for (const Expected& e : kShapes) {
        SCOPED_TRACE(e.name);
        const auto m = Make(e.name);
        ASSERT_TRUE(m);
        ASSERT_FALSE(m->indices.empty());
        Vec3 lo(1e9f), hi(-1e9f);
        for (const Vec3& p : m->positions) lo = glm::min(lo, p), hi = glm::max(hi, p);
        for (int a = 0; a < 3; ++a) {
            EXPECT_NEAR(lo[a], e.min[a], 2e-3f) << "axis " << a;
            EXPECT_NEAR(hi[a], e.max[a], 2e-3f) << "axis " << a;
        }
    }
}

TEST(Primitives, NormalsAreUnitAndEveryTriangleFacesThem) {
    for (const Expected& e : kShapes) {
        SCOPED_TRACE(e.name);
        const auto m = Make(e.name);
        ASSERT_EQ(m->normals.size(), m->positions.size());
        ASSERT_EQ(m->uvs.size(), m->positions.size());
        for (const Vec3& n : m->normals) EXPECT_NEAR(glm::length(n), 1, 1e-4f);
        for (const Vec2& uv : m->uvs) {
            EXPECT_GE(std::min(uv.x, uv.y), 0);
            EXPECT_LE(std::max(uv.x, uv.y), 1);
        }
        const Vec3 centre(0);
        int wrongWay = 0, inward = 0;
        for (size_t i = 0; i < m->indices.size(); i += 3) {
            const Vec3& a = m->positions[m->indices[i]];
            const Vec3& b = m->positions[m->indices[i + 1]];
            const Vec3& c = m->positions[m->indices[i + 2]];
            const Vec3 face = glm::cross(b - a, c - a);
            EXPECT_GT(glm::length(face), 0) << "a sliver at triangle " << i / 3;
            // Counter-clockwise from the front, the way Mesh::ComputeNormals reads them.
            for (int k = 0; k < 3; ++k)
                if (glm::dot(face, m->normals[m->indices[i + k]]) <= 0) ++wrongWay;
            if (e.convex && glm::dot(face, (a + b + c) / 3.0f - centre) <= 0) ++inward;
        }
        EXPECT_EQ(wrongWay, 0);
        EXPECT_EQ(inward, 0);
    }
}

// Closed: every edge is shared by exactly two triangles that run along it in opposite
// directions. A missing cap or a flipped triangle shows up here.
TEST(Primitives, EverySurfaceIsClosedAndConsistentlyWound) {
    for (const Expected& e : kShapes) {
        SCOPED_TRACE(e.name);
        const auto m = Make(e.name);
        std::map<std::pair<Key, Key>, int> edges;
        for (size_t i = 0; i < m->indices.size(); i += 3)
            for (int k = 0; k < 3; ++k) {
                const Key a = KeyOf(m->positions[m->indices[i + k]]);
                const Key b = KeyOf(m->positions[m->indices[i + (k + 1) % 3]]);
                ++edges[{a, b}];
            }
        int open = 0;
        for (const auto& [edge, count] : edges) {
            const auto back = edges.find({edge.second, edge.first});
            if (count != 1 || back == edges.end() || back->second != 1) ++open;
        }
        EXPECT_EQ(open, 0) << "of " << edges.size() << " edges";
    }
}

TEST(Primitives, WheelRollsOnItsTreadAboutX) {
    const auto m = meshgen::Wheel();
    // The tread (the points furthest from the axle) lies at the physics wheel's radius all
    // round, and nothing stands out along the axle past the hub.
    float furthest = 0;
    for (const Vec3& p : m->positions) furthest = std::max(furthest, std::hypot(p.y, p.z));
    EXPECT_NEAR(furthest, meshgen::kWheelRadius, 1e-3f);
    int onTread = 0;
    for (const Vec3& p : m->positions)
        if (std::abs(std::hypot(p.y, p.z) - meshgen::kWheelRadius) < 1e-3f) {
            ++onTread;
            EXPECT_NEAR(p.x, 0, 1e-3f);
        }
    EXPECT_GE(onTread, 28);  // a ring of the tyre's segments, at least
}

TEST(Primitives, ShippedMeshFilesAreWhatTheGeneratorMakes) {
    const std::filesystem::path dir = std::filesystem::path(APEX_CONTENT_DIR) / "meshes";
    for (const auto& p : meshgen::All()) {
        SCOPED_TRACE(p.name);
        const auto made = p.make();
        std::unique_ptr<Mesh> shipped;
        ASSERT_NO_THROW(shipped = ReadMeshFile(p.name, (dir / (p.name + ".mesh")).string()))
            << "run: meshgen content/meshes";
        EXPECT_EQ(shipped->positions, made->positions);
        EXPECT_EQ(shipped->normals, made->normals);
        EXPECT_EQ(shipped->uvs, made->uvs);
        EXPECT_EQ(shipped->indices, made->indices);
    }
}

}  // namespace
