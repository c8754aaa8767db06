/*
 * Turns a mesh's Bullet bounding volume tree into bytes and back. Saving builds the tree through a
 * temporary mesh shape, serializes it and puts a header in front that describes the mesh and the
 * build. Loading compares that header with one made afresh from the caller's triangles, checks the
 * payload's hash and then the tree's own indices, and gives null at the first mismatch. Both
 * directions must see the same vertex and index arrays, so the public functions get them from
 * MeshArrays at scale 1.
 */
#include "platform/physics/CollisionTree.h"

#include <cstring>

#include "platform/physics/internal/PhysicsInternal.h"

namespace apex {

namespace physics_detail {

namespace {

constexpr char kMagic[8] = {'A', 'P', 'X', 'B', 'V', 'H', '1', 0};

// Copied to and from the bytes as it lies in memory. The fields add up to 48 bytes with no padding
// between them, so a change of order, type or size makes stored trees unreadable and calls for a
// new kMagic.
struct Header {
    char magic[8];
    uint32_t bulletVersion;
    uint32_t pointerSize;
    uint32_t scalarSize;
    uint32_t nodeSize;
    uint64_t meshHash;
    uint32_t triangles;
    uint32_t payloadSize;
    uint64_t payloadHash;
};
static_assert(sizeof(Header) % 8 == 0);

// Passing an earlier result as h continues that hash over more bytes, which is how MeshHash joins
// vertices and indices. A change to either constant makes every stored tree fail its check.
uint64_t Fnv(const void* p, size_t n, uint64_t h = 1469598103934665603ull) {
    auto* b = static_cast<const unsigned char*>(p);
    for (size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
    return h;
}

uint64_t MeshHash(const std::vector<btScalar>& vertices, const std::vector<int>& indices) {
    uint64_t h = Fnv(vertices.data(), vertices.size() * sizeof(btScalar));
    return Fnv(indices.data(), indices.size() * sizeof(int), h);
}

// Leaves payloadSize and payloadHash at zero: SaveCollisionTree fills them in, and
// LoadCollisionTree checks them against the bytes themselves.
Header HeaderFor(const std::vector<btScalar>& vertices, const std::vector<int>& indices) {
    Header h{};
    std::memcpy(h.magic, kMagic, sizeof kMagic);
    h.bulletVersion = uint32_t(btGetVersion());
    h.pointerSize = sizeof(void*);
    h.scalarSize = sizeof(btScalar);
    h.nodeSize = sizeof(btQuantizedBvhNode);
    h.meshHash = MeshHash(vertices, indices);
    h.triangles = uint32_t(indices.size() / 3);
    return h;
}

// Every node and subtree must stay inside the tree and name a triangle of the mesh, or the
// walks that trust them would read past their arrays.
bool Sound(btQuantizedBvh& bvh, uint32_t triangles) {
    if (!bvh.isQuantized()) return false;
    const QuantizedNodeArray& nodes = bvh.getQuantizedNodeArray();
    const int count = nodes.size();
    for (int i = 0; i < count; ++i) {
        const btQuantizedBvhNode& n = nodes[i];
        if (n.isLeafNode()) {
            // The tree is built over a single index array, so the only valid part is 0.
            if (n.getPartId() != 0 || n.getTriangleIndex() < 0 ||
                uint32_t(n.getTriangleIndex()) >= triangles)
                return false;
        } else if (n.getEscapeIndex() <= 0 || i + n.getEscapeIndex() > count) {
            // An inner node's escape index is how many nodes to skip to pass its whole subtree.
            // With 10 nodes, node 4 may skip 6 and land on the end, but 7 would lead to 11 and is
            // refused.
            return false;
        }
    }
    const BvhSubtreeInfoArray& subtrees = bvh.getSubtreeInfoArray();
    for (int i = 0; i < subtrees.size(); ++i) {
        const btBvhSubtreeInfo& s = subtrees[i];
        if (s.m_rootNodeIndex < 0 || s.m_subtreeSize <= 0 ||
            s.m_rootNodeIndex + s.m_subtreeSize > count)
            return false;
    }
    return true;
}

}  // namespace

void FreeTreeBuffer(void* p) {
    btAlignedFree(p);
}

btOptimizedBvh* LoadCollisionTree(const std::vector<uint8_t>& bytes,
                                  const std::vector<btScalar>& vertices,
                                  const std::vector<int>& indices, TreeBuffer& buffer) {
    if (bytes.size() < sizeof(Header)) return nullptr;
    Header h;
    std::memcpy(&h, bytes.data(), sizeof h);
    Header want = HeaderFor(vertices, indices);
    // The order matters: payloadSize is compared with the real length before the hash runs over
    // that many bytes, so a wrong size ends the test before anything is read past the end.
    if (std::memcmp(h.magic, want.magic, sizeof h.magic) != 0 ||
        h.bulletVersion != want.bulletVersion || h.pointerSize != want.pointerSize ||
        h.scalarSize != want.scalarSize || h.nodeSize != want.nodeSize ||
        h.meshHash != want.meshHash || h.triangles != want.triangles ||
        h.payloadSize != bytes.size() - sizeof h ||
        h.payloadHash != Fnv(bytes.data() + sizeof h, h.payloadSize))
        return nullptr;
    // The tree is used where it lies, so it gets its own copy aligned to 16 bytes, which the input
    // vector does not promise.
    TreeBuffer b(static_cast<uint8_t*>(btAlignedAlloc(h.payloadSize, 16)));
    if (!b) return nullptr;
    std::memcpy(b.get(), bytes.data() + sizeof h, h.payloadSize);
    // Read in place, the tree is a btQuantizedBvh (what Bullet's own btOptimizedBvh reader
    // makes too); the mesh shape takes it as its optimised tree, whose layout it shares.
    btQuantizedBvh* bvh = btQuantizedBvh::deSerializeInPlace(b.get(), h.payloadSize, false);
    if (!bvh) return nullptr;
    if (!Sound(*bvh, h.triangles)) {
        // The tree was constructed inside b's memory, so its destructor is called by hand and b
        // then frees the bytes.
        bvh->~btQuantizedBvh();
        return nullptr;
    }
    // Only a successful load touches the caller's buffer. It must outlive the returned tree, which
    // lives inside it.
    buffer = std::move(b);
    return reinterpret_cast<btOptimizedBvh*>(bvh);
}

std::vector<uint8_t> SaveCollisionTree(const btOptimizedBvh& bvh,
                                       const std::vector<btScalar>& vertices,
                                       const std::vector<int>& indices) {
    const unsigned size = bvh.calculateSerializeBufferSize();
    TreeBuffer b(static_cast<uint8_t*>(btAlignedAlloc(size, 16)));
    // Bytes the serializer leaves unwritten would otherwise hold leftover memory and go into the
    // hash and the output.
    std::memset(b.get(), 0, size);
    if (!bvh.serializeInPlace(b.get(), size, false)) return {};
    Header h = HeaderFor(vertices, indices);
    h.payloadSize = size;
    h.payloadHash = Fnv(b.get(), size);
    std::vector<uint8_t> out(sizeof h + size);
    std::memcpy(out.data(), &h, sizeof h);
    std::memcpy(out.data() + sizeof h, b.get(), size);
    return out;
}

}  // namespace physics_detail

std::vector<uint8_t> MakeCollisionTree(const std::vector<Vec3>& vertices,
                                       const std::vector<uint32_t>& indices) {
    using namespace physics_detail;
    std::vector<btScalar> v;
    std::vector<int> i;
    MeshArrays(vertices, indices, Vec3(1), v, i);
    if (i.empty()) return {};
    btTriangleIndexVertexArray array(int(i.size() / 3), i.data(), int(3 * sizeof(int)),
                                     int(v.size() / 3), v.data(), int(3 * sizeof(btScalar)));
    // The shape and the array only point into v and i, so all of them live until the tree has been
    // copied out as bytes.
    btBvhTriangleMeshShape shape(&array, true, true);
    return SaveCollisionTree(*shape.getOptimizedBvh(), v, i);
}

bool CollisionTreeFits(const std::vector<uint8_t>& tree, const std::vector<Vec3>& vertices,
                       const std::vector<uint32_t>& indices) {
    using namespace physics_detail;
    std::vector<btScalar> v;
    std::vector<int> i;
    MeshArrays(vertices, indices, Vec3(1), v, i);
    TreeBuffer buffer;
    btOptimizedBvh* bvh = LoadCollisionTree(tree, v, i, buffer);
    // Ends the tree while buffer still holds its memory, under the type it was read as.
    if (bvh) reinterpret_cast<btQuantizedBvh*>(bvh)->~btQuantizedBvh();
    return bvh != nullptr;
}

}  // namespace apex
