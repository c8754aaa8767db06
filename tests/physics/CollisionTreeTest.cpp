/*
 * Checks that a collision tree, kept as plain bytes, is accepted only with the vertices and
 * indices it was made from, and that rays hit alike with a fitting tree, a stale one or none. Both
 * tests start from copies of one rolling-hills mesh and change a vertex or the tree. The ray test
 * compares lists of hit distances, each gathered in a world of its own.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Mesh.h"
#include "platform/physics/CollisionTree.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/testing/VehicleFixture.h"

namespace apex {
namespace {

using testbed::MakeGrid;
using testbed::RollingHills;
using testbed::Sandbox;

Mesh HillsMesh() {
    const auto grid = MakeGrid(120, 60, RollingHills);
    Mesh m("Hills");
    m.positions = grid.vertices;
    m.indices = grid.indices;
    return m;
}

TEST(CollisionTree, OnlyATreeMadeFromTheseTrianglesIsTaken) {
    const Mesh mesh = HillsMesh();
    const std::vector<uint8_t> tree = MakeCollisionTree(mesh.positions, mesh.indices);
    ASSERT_FALSE(tree.empty());

    Mesh moved = mesh;
    moved.positions[7].y += 0.01f;
    std::vector<uint8_t> flipped = tree;
    // Flips one bit and keeps the length, so only a check of the contents can catch it.
    flipped[flipped.size() / 2] ^= 0x10;
    const std::vector<uint8_t> cut(tree.begin(), tree.end() - 16);
    const Mesh other("Flat");
    struct Case {
        const char* name;
        // The last case binds this to a temporary made from {}; brace initialisation of the array
        // keeps that alive as long as the array.
        const std::vector<uint8_t>& tree;
        const Mesh& mesh;
        bool fits;
    };
    const Case cases[] = {
        {"its own mesh", tree, mesh, true},       {"a vertex moved since", tree, moved, false},
        {"a damaged byte", flipped, mesh, false}, {"cut short", cut, mesh, false},
        {"no tree at all", {}, mesh, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CollisionTreeFits(c.tree, c.mesh.positions, c.mesh.indices), c.fits);
    }
    EXPECT_TRUE(MakeCollisionTree(other.positions, other.indices).empty());
}

TEST(CollisionTree, RaysHitTheSameWithAStoredTreeAStaleOneOrNone) {
    Mesh plain = HillsMesh();
    Mesh stored = HillsMesh();
    stored.collisionTree = MakeCollisionTree(stored.positions, stored.indices);
    Mesh stale = HillsMesh();
    stale.collisionTree = stored.collisionTree;
    stale.positions[100].y += 0.5f;  // the tree no longer fits: it must be rebuilt, not trusted
    plain.positions[100].y += 0.5f;

    // Misses are kept as -1 so that entry n is the same ray in every list.
    auto hits = [](Mesh& m) {
        Sandbox s;
        GameObject& o = s.engine.CreateObject("Ground");
        o.AddComponent<MeshCollider>().EditSettings().sharedMesh = &m;
        std::vector<float> out;
        for (float x = -50; x <= 50; x += 7.3f)
            for (float z = -50; z <= 50; z += 11.1f) {
                const auto hit = s.world().Raycast({x, 5, z}, {0.1f, -1, 0.05f}, 20);
                out.push_back(hit ? hit->distance : -1);
            }
        return out;
    };
    Mesh reference = HillsMesh();
    EXPECT_EQ(hits(stored), hits(reference));
    // Both have vertex 100 raised, so the tree is the only difference between them.
    EXPECT_EQ(hits(stale), hits(plain));
}

}  // namespace
}  // namespace apex
