/*
 * Builds what stands around a race track as five meshes, writes them to files and describes them
 * as a scene object. BuildScenery runs one Dresser, which adds the start line, grid and stands and
 * then the theme's own pieces, all appended to the same Scenery. Painted and solid pieces go
 * through Face, which gives them normals, while cliffs, beach and water are filled as grids of
 * shared vertices whose normals are computed at the end of All. Placement rests on hashes of cell
 * numbers and on distance to the centre line, so no random state passes between pieces.
 * WriteScenery and SceneryObject must be given the same track name and mesh set.
 */
#include "Scenery.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "SceneJson.h"
#include "platform/scene/MeshFile.h"

namespace apex::track {

namespace {

using nlohmann::json;

// Swatches of the "Scenery" picture, 4 x 4, row by row.
enum Swatch {
    // The values are cell numbers in the picture, so the order here is tied to it: kLeaf is 5,
    // which SwatchUv puts at column 1, row 1. Inserting a name in the middle would recolour the
    // pieces that use the later ones.
    kWhite,
    kMetal,
    kRed,
    kYellow,
    kPine,
    kLeaf,
    kTrunk,
    kGreyRock,
    kRedRock,
    kBlue,
    kBeige,
    kGlass,
    kTeal,
    kOrange,
    kBlack,
    kSandstone
};

// du and dv run from -1 to 1 and move at most 0.3 of a cell from its middle, so a face samples
// between 0.2 and 0.8 of its swatch and does not bleed into the neighbours. kLeaf with no offset
// gives (0.375, 0.375).
Vec2 SwatchUv(int swatch, float du = 0, float dv = 0) {
    const float cell = 0.25f;
    return {(float(swatch % 4) + 0.5f + du * 0.3f) * cell,
            (float(swatch / 4) + 0.5f + dv * 0.3f) * cell};
}

// Adds a flat convex face, turned so it faces away from `inside` (a point within the solid).
void Face(Mesh& m, std::vector<Vec3> p, const Vec3& inside, int swatch, std::vector<Vec2> uv = {}) {
    // The first three corners decide the normal for the whole face, so there must be at least
    // three and they must not lie on one line.
    Vec3 n = glm::cross(p[1] - p[0], p[2] - p[0]);
    // The normal points back at `inside`, so the winding is turned. The uvs are reversed too, or
    // each would end up on another corner; callers may therefore list corners either way round.
    if (glm::dot(n, p[0] - inside) < 0) {
        std::reverse(p.begin(), p.end());
        std::reverse(uv.begin(), uv.end());
        n = -n;
    }
    const float len = glm::length(n);
    // A face with no area has no direction to normalise, so it is dropped before anything is added
    // to the mesh.
    if (len < 1e-9f) return;
    n /= len;
    // Corners are added afresh for each face instead of being shared with its neighbours, which
    // keeps edges hard because every face has its own normal.
    const uint32_t base = uint32_t(m.positions.size());
    for (size_t i = 0; i < p.size(); ++i) {
        m.positions.push_back(p[i]);
        m.normals.push_back(n);
        const float a = 6.2831853f * float(i) / float(p.size());
        // Without uvs of its own, a face spreads its corners on a circle within the swatch. Given
        // uvs must match the corners in number, and then the swatch is ignored.
        m.uvs.push_back(uv.empty() ? SwatchUv(swatch, std::cos(a), std::sin(a)) : uv[i]);
    }
    // A fan from the first corner: four corners give (0,1,2) and (0,2,3). This is why the face has
    // to be convex.
    for (uint32_t i = 1; i + 1 < p.size(); ++i)
        m.indices.insert(m.indices.end(), {base, base + i, base + i + 1});
}

// A box about `c` along the axes r, u, f (unit, at right angles), half sizes h. One standing
// on the ground (`footless`) has no face under it: nobody sees it, and every vertex costs.
void Box(Mesh& m, Vec3 c, Vec3 r, Vec3 u, Vec3 f, Vec3 h, int swatch, bool footless = false) {
    // From here the axes carry the half sizes, so a corner is just the centre plus or minus each
    // of them.
    r *= h.x, u *= h.y, f *= h.z;
    const Vec3 axes[3] = {r, u, f};
    for (int a = 0; a < 3; ++a)
        for (int s : {-1, 1}) {
            // Axis 1 is u, so this leaves out the lower face: 20 vertices instead of 24.
            if (footless && a == 1 && s < 0) continue;
            const Vec3 n = axes[a] * float(s), t0 = axes[(a + 1) % 3], t1 = axes[(a + 2) % 3];
            Face(m, {c + n - t0 - t1, c + n + t0 - t1, c + n + t0 + t1, c + n - t0 + t1}, c,
                 swatch);
        }
}

// An upright box standing on y, turned by yaw (radians).
void Block(Mesh& m, Vec3 foot, float yaw, Vec3 size, int swatch) {
    // At yaw 0 r is +x and f is +z; a quarter turn takes r to -z and f to +x. `size` is the full
    // size, halved for Box, and the centre is raised by half the height so that `foot` is the
    // middle of the base.
    const Vec3 r(std::cos(yaw), 0, -std::sin(yaw)), f(std::sin(yaw), 0, std::cos(yaw));
    Box(m, foot + Vec3(0, size.y / 2, 0), r, {0, 1, 0}, f, size * 0.5f, swatch, true);
}

// An upright prism or cone: `sides` faces from radius r0 at the foot to r1 at the top.
void Frustum(Mesh& m, Vec3 foot, float r0, float r1, float h, int sides, float yaw, int swatch) {
    // The two rings share their angles, so lo[i] stands directly below hi[i]. r1 may be larger
    // than r0, which the lower half of a leafy crown uses. The foot is left open in every case.
    std::vector<Vec3> lo, hi;
    for (int i = 0; i < sides; ++i) {
        const float a = yaw + 6.2831853f * float(i) / float(sides);
        const Vec3 d(std::cos(a), 0, std::sin(a));
        lo.push_back(foot + d * r0);
        hi.push_back(foot + d * r1 + Vec3(0, h, 0));
    }
    // A point on the axis lies within the solid whether it narrows or widens, so Face can turn
    // each side outwards from it.
    const Vec3 inside = foot + Vec3(0, h * 0.4f, 0);
    for (int i = 0; i < sides; ++i) {
        const int k = (i + 1) % sides;
        // At a top radius near zero the upper ring falls into one point. A quad there would have
        // two equal corners, so a triangle is used, and the cap below is left out.
        if (r1 > 0.01f)
            Face(m, {lo[i], lo[k], hi[k], hi[i]}, inside, swatch);
        else
            Face(m, {lo[i], lo[k], hi[0]}, inside, swatch);
    }
    if (r1 > 0.01f) Face(m, hi, inside, swatch);
}

// Holds references to the spec, the geometry and the output, so all three must outlive it. Its
// methods append to the output and do not clear it, so running one twice doubles its pieces.
class Dresser {
  public:
    Dresser(const TrackSpec& spec, const TrackGeometry& g, Scenery& out)
        : spec_(spec), g_(g), s_(out), off_(spec.roadWidth / 2 + spec.barrierOffset) {}

    // The two stands are placed by distance along the lap: one from 70 m before the start line to
    // 10 m past it on the right, the other 60 m long from 45% of the lap on the left.
    void All() {
        StartLine();
        Grid();
        Grandstand(-70, 10, 1);
        Grandstand(g_.length * 0.45f, g_.length * 0.45f + 60, -1);
        switch (spec_.theme) {
            case Theme::Coast:
                Sea();
                Beach();
                Trees(0.2f, 11);
                Rocks(0.08f, kGreyRock, 1.6f);
                Horizon(kPine, 60, 90);
                break;
            case Theme::Canyon:
                Cliffs();
                Rocks(0.5f, kRedRock, 3.0f);
                Trees(0.12f, 12);
                Horizon(kRedRock, 90, 70);
                break;
            case Theme::Harbour:
                Sea();
                Quay();
                Warehouses();
                Trees(0.1f, 13);
                Skyline();
                break;
            case Theme::Plain:
                Trees(0.25f, 14);
                break;
        }
        // These three meshes receive positions, uvs and indices but no normals from their
        // builders, so this has to come after all of them. Props and marks are left out because
        // Face has already set theirs, and recomputing is not needed.
        for (Mesh* m : {&s_.cliffs, &s_.beach, &s_.water})
            if (!m->positions.empty()) m->ComputeNormals();
    }

  private:
    const TrackSpec& spec_;
    const TrackGeometry& g_;
    Scenery& s_;
    const float off_;  // the barrier's distance from the centre line

    float Ground(float x, float z) const { return GroundHeight(spec_, g_, x, z); }

    // How far (x, z) is from the nearest point of the centre line.
    float Clearance(Vec3 p) const {
        // Measured on the ground plane, so height plays no part, and to the samples, not to the
        // line between them. Each call walks the whole lap, which is why callers put cheaper tests
        // first where they can.
        float best = std::numeric_limits<float>::max();
        for (const TrackFrame& f : g_.samples)
            best = std::min(best, glm::length(Vec2(f.position.x - p.x, f.position.z - p.z)));
        return best;
    }
    // Inside the flat part of the world, short of the hills at its edge (or the shore).
    bool OnFlat(Vec3 p, float margin) const {
        // The smallest of the four distances to the sides of the world's box; it is negative once
        // the point lies outside.
        const float toEdge = std::min({p.x - g_.boundsMin.x, g_.boundsMax.x - p.x,
                                       p.z - g_.boundsMin.z, g_.boundsMax.z - p.z});
        return toEdge > spec_.edgeWidth * 0.5f + margin &&
               DistanceToSeaEdge(spec_, g_, p.x, p.z) > spec_.shoreWidth + margin;
    }
    // Takes the sample at or just before a distance, wrapping it into the lap, and counts on the
    // samples being evenly spaced. On a 1000 m lap of 500 samples, -70 becomes 930 and gives
    // sample 465.
    TrackFrame Sample(float distance) const {
        const float step = g_.length / float(g_.samples.size());
        float d = std::fmod(distance, g_.length);
        if (d < 0) d += g_.length;
        // The remainder catches a quotient that rounds up to the sample count, which would read
        // past the end.
        return g_.samples[size_t(d / step) % g_.samples.size()];
    }

    // Chequered line across the road and a gantry over it, legs behind the barriers.
    void StartLine() {
        const TrackFrame f = g_.samples[0];
        // Two centimetres above the road keep the paint from lying in the same plane as the
        // surface under it.
        const Vec3 up(0, 1, 0), lift(0, 0.02f, 0);
        const float w = spec_.roadWidth / 2, a = 0.8f;
        const Vec3 c = f.position + lift;
        // The point below makes the quad face up. Its uvs repeat every 3.2 m across the road and
        // twice along the 1.6 m depth, so a 12 m road shows 3.75 repeats; the picture must
        // therefore tile.
        Face(s_.marks,
             {c - f.right * w - f.forward * a, c + f.right * w - f.forward * a,
              c + f.right * w + f.forward * a, c - f.right * w + f.forward * a},
             c - up, 0, {{0, 0}, {2 * w / 3.2f, 0}, {2 * w / 3.2f, 2}, {0, 2}});
        // The legs stand 1.2 m outside the barrier line and end at 7.4 m, level with the banner's
        // top edge: its middle is at 6.6 m and it reaches 0.8 m either way.
        const float leg = off_ + 1.2f, top = 7.4f;
        for (int side : {-1, 1})
            Block(s_.props, f.position + f.right * (float(side) * leg), 0, {0.7f, top, 0.7f},
                  kMetal);
        // The banner: chequered on both faces, read from the grid and from behind.
        const Vec3 mid = f.position + up * 6.6f;
        // Half the banner's width runs to the leg's centre plus half the leg's 0.7 m thickness.
        const float half = leg + 0.35f, h = 0.8f, d = 0.3f;
        for (int s : {-1, 1}) {
            const Vec3 n = f.forward * (float(s) * d);
            Face(s_.marks,
                 {mid + n - f.right * half - up * h, mid + n + f.right * half - up * h,
                  mid + n + f.right * half + up * h, mid + n - f.right * half + up * h},
                 mid, 0, {{0, 0}, {2 * half / 3.2f, 0}, {2 * half / 3.2f, 2}, {0, 2}});
        }
        // The beams close the gap between the two banner faces. The red one fills 7.4 to 7.8 m and
        // the metal one 5.5 to 5.8 m, both a little deeper than the banner so that they stand
        // proud of it.
        Box(s_.props, mid + up * (h + 0.2f), f.right, up, f.forward, {half, 0.2f, d + 0.1f}, kRed);
        Box(s_.props, mid - up * (h + 0.15f), f.right, up, f.forward, {half, 0.15f, d + 0.05f},
            kMetal);
        // Start lights under the banner.
        for (int i = -2; i <= 2; ++i)
            Box(s_.props, mid - up * (h + 0.6f) + f.right * (float(i) * 0.8f) - f.forward * 0.2f,
                f.right, up, f.forward, {0.3f, 0.3f, 0.2f}, i == 0 ? kRed : kBlack);
    }

    // A painted box on the road at each start slot, open at the back.
    void Grid() {
        for (const TrackFrame& slot : g_.grid) {
            // Slot right and forward span the paint, so boxes follow the road's direction at each
            // slot.
            const Vec3 c = slot.position + Vec3(0, 0.02f, 0), r = slot.right, f = slot.forward;
            auto bar = [&](Vec3 at, Vec3 half) {
                Face(s_.props,
                     {at - r * half.x - f * half.z, at + r * half.x - f * half.z,
                      at + r * half.x + f * half.z, at - r * half.x + f * half.z},
                     at - Vec3(0, 1, 0), kWhite);
            };
            // The front bar covers 1.48 to 1.72 m ahead of the slot and the side bars run from 1.1
            // m behind to 1.7 m ahead, so they meet at the corners. They overlap there in one
            // plane, which does not show because the colour is the same. The y of `half` is not
            // used.
            bar(c + f * 1.6f, {1.3f, 0, 0.12f});
            for (int side : {-1, 1}) bar(c + r * (float(side) * 1.2f) + f * 0.3f, {0.1f, 0, 1.4f});
        }
    }

    // Stepped rows of seats beside the track from d0 to d1 metres, on the right (+1) or left.
    void Grandstand(float d0, float d1, int side) {
        const int rows = 7;
        const float rowDepth = 0.9f, rowRise = 0.55f, gap = 5;
        const float step = g_.length / float(g_.samples.size());
        // Each section spans three samples. `d` may be negative or pass the lap's end, since
        // Sample wraps it, and the last section may reach beyond d1.
        for (float d = d0; d < d1; d += 3 * step) {
            const TrackFrame a = Sample(d), b = Sample(d + 3 * step);
            // The chord is flattened, so rows stay level along a slope and each section takes its
            // height from the middle of its own piece of road.
            const Vec3 fwd = glm::normalize(Vec3(b.position - a.position) * Vec3(1, 0, 1));
            const Vec3 r = glm::normalize(glm::cross(Vec3(0, 1, 0), fwd)) * float(side);
            const Vec3 base = (a.position + b.position) * 0.5f;
            // Sections are 15% longer than their chord, so neighbours overlap and no wedge opens
            // between them on the outside of a bend.
            const float len = glm::length(b.position - a.position) * 1.15f;
            const float depth = rows * rowDepth + 1;
            const Vec3 back = base + r * (off_ + gap + depth);
            // The back wall should be its own offset away from the track. If it is over a metre
            // nearer, another stretch of road or the inside of a bend is in the way, and the
            // section is left out; so are sections off the flat ground.
            if (Clearance(back) < off_ + gap + depth - 1 || !OnFlat(back, 0)) continue;
            // Taken at the back wall and sunk half a metre, this is the common foot of every box
            // in the section, so uneven ground leaves no gap under them.
            const float y0 = Ground(back.x, back.z) - 0.5f;
            for (int k = 0; k < rows; ++k) {
                // Each row is a full-height box from y0 up, and the steps come from the tops: the
                // first is 0.55 m above the road and the seventh, in red, 3.85 m.
                const float top = base.y + float(k + 1) * rowRise;
                const Vec3 at = base + r * (off_ + gap + (float(k) + 0.5f) * rowDepth);
                Box(s_.props, Vec3(at.x, (top + y0) / 2, at.z), r, {0, 1, 0}, fwd,
                    {rowDepth / 2, (top - y0) / 2, len / 2}, k == rows - 1 ? kRed : kBlue, true);
            }
            const float roof = base.y + rows * rowRise + 3;
            Box(s_.props, Vec3(back.x, (roof + y0) / 2, back.z), r, {0, 1, 0}, fwd,
                {0.2f, (roof - y0) / 2, len / 2}, kGlass, true);
            // The roof runs from 1 m in front of the first row back to the wall: its middle is at
            // off_ + 8.15 m and its half depth is 4.15 m.
            const Vec3 over = base + r * (off_ + gap + depth / 2 - 0.5f);
            Box(s_.props, Vec3(over.x, roof, over.z), r, {0, 1, 0}, fwd,
                {depth / 2 + 0.5f, 0.15f, len / 2}, kWhite);
        }
    }

    // Trees scattered in clumps over the open ground; palms by the shore.
    void Trees(float density, int salt) {
        // One tree at most per 11 m cell, moved about inside it by its own hashes. The salts give
        // each question its own number, so skipping a cell leaves the others as they were.
        const float cell = 11;
        for (float z = g_.boundsMin.z; z < g_.boundsMax.z; z += cell)
            for (float x = g_.boundsMin.x; x < g_.boundsMax.x; x += cell) {
                const int ix = int(std::floor(x / cell)), iz = int(std::floor(z / cell));
                // Cells share this value in blocks of five by five, which makes thick and thin
                // patches. At density 0.2 the threshold runs from 0.04 for a clump value of 0 to
                // 0.36 for 1.
                const float clump = Hash01(ix / 5, iz / 5, salt + 100);
                if (Hash01(ix, iz, salt) > density * (0.2f + 1.6f * clump)) continue;
                const Vec3 p(x + cell * Hash01(ix, iz, salt + 1), 0,
                             z + cell * Hash01(ix, iz, salt + 2));
                const float toEdge = std::min({p.x - g_.boundsMin.x, g_.boundsMax.x - p.x,
                                               p.z - g_.boundsMin.z, g_.boundsMax.z - p.z});
                // The edge test comes first because it is cheap, while Clearance walks the whole
                // lap.
                if (toEdge < 6 || Clearance(p) < off_ + 6) continue;
                const float y = Ground(p.x, p.z);
                // Trees need ground at least half a metre above sea level. The test applies
                // whether or not the track has a sea side.
                if (y < spec_.seaLevel + 0.5f) continue;
                // One number sets both kind and size: below 0.55 is a pine, the rest are leafy
                // trees, so the leafy ones are drawn from the upper part of the range.
                const float k = Hash01(ix, iz, salt + 3), yaw = 6.28f * Hash01(ix, iz, salt + 4);
                const Vec3 foot(p.x, y - 0.2f, p.z);
                const bool shore = DistanceToSeaEdge(spec_, g_, p.x, p.z) < spec_.shoreWidth + 10;
                // Tested before the shore, so a canyon gets scrub everywhere.
                if (spec_.theme == Theme::Canyon) {  // dry scrub
                    Frustum(s_.props, foot, 1.0f + k, 0.4f + k * 0.5f, 1.2f + k, 5, yaw,
                            kSandstone);
                } else if (shore) {  // a palm: a bare stem and a flat crown of fronds
                    const float h = 6 + 3 * k;
                    Frustum(s_.props, foot, 0.25f, 0.18f, h, 5, yaw, kTrunk);
                    const Vec3 crown = foot + Vec3(0, h, 0);
                    // Five fronds a fifth of a turn apart (1.2566 radians), each a triangle 1.2 m
                    // wide at the stem whose tip is 3.2 m out and 1.2 m lower. The point below the
                    // crown makes them face up.
                    for (int i = 0; i < 5; ++i) {
                        const float a = yaw + 1.2566f * float(i);
                        const Vec3 d(std::cos(a), 0, std::sin(a));
                        const Vec3 tip = crown + d * 3.2f - Vec3(0, 1.2f, 0);
                        const Vec3 side = glm::cross(Vec3(0, 1, 0), d) * 0.6f;
                        Face(s_.props, {crown + side, crown - side, tip}, crown - Vec3(0, 1, 0),
                             kLeaf);
                    }
                } else if (k < 0.55f) {  // a pine
                    const float h = 6 + 5 * k;
                    Frustum(s_.props, foot, 0.3f, 0.2f, 1.6f, 5, yaw, kTrunk);
                    // The cone starts 1.2 m above the foot, below the trunk's 1.6 m top, so the
                    // open end of the cone meets the trunk without a gap.
                    Frustum(s_.props, foot + Vec3(0, 1.2f, 0), 1.8f + k * 2, 0, h, 5, yaw, kPine);
                } else {  // a round leafy tree
                    const float h = 2.2f + 2 * k, r = 2 + 1.5f * k;
                    Frustum(s_.props, foot, 0.35f, 0.25f, h, 5, yaw, kTrunk);
                    // The crown is two frusta joined at their widest ring. The lower one ends at h
                    // + 1.0, where the upper one starts with the same radius, sides and yaw, so
                    // the edges meet. With k = 1 they cover 3.6 to 5.2 m and 5.2 to 7.8 m.
                    Frustum(s_.props, foot + Vec3(0, h - 0.6f, 0), r * 0.6f, r, 1.6f, 6, yaw,
                            kLeaf);
                    Frustum(s_.props, foot + Vec3(0, h + 1.0f, 0), r, r * 0.35f, 2.6f, 6, yaw,
                            kLeaf);
                }
            }
    }

    // Scatters by cell as Trees does, but with fixed salts: a second call on the same track would
    // choose the same spots. `size` 3 gives radii from 1.2 m at hash 0 to 4.2 m at hash 1.
    void Rocks(float density, int swatch, float size) {
        const float cell = 13;
        for (float z = g_.boundsMin.z; z < g_.boundsMax.z; z += cell)
            for (float x = g_.boundsMin.x; x < g_.boundsMax.x; x += cell) {
                const int ix = int(std::floor(x / cell)), iz = int(std::floor(z / cell));
                if (Hash01(ix, iz, 51) > density) continue;
                const Vec3 p(x + cell * Hash01(ix, iz, 52), 0, z + cell * Hash01(ix, iz, 53));
                const float r = size * (0.4f + Hash01(ix, iz, 54));
                // The rock's own radius is added, so a large one stays as far from the barrier as
                // a small one.
                if (Clearance(p) < off_ + 3 + r) continue;
                const float y = Ground(p.x, p.z);
                // Rocks may lie up to half a metre under the water, unlike trees.
                if (y < spec_.seaLevel - 0.5f) continue;
                // Sinking it by 0.3 of the radius hides the open foot; 0.8 of the radius remains
                // above ground.
                Frustum(s_.props, Vec3(p.x, y - 0.3f * r, p.z), r, r * 0.55f, r * 1.1f, 5,
                        6.28f * Hash01(ix, iz, 55), swatch);
            }
    }

    // The sea: a plane from the shore out past the far clip of the camera.
    void Sea() {
        // A negative side means the track has no sea. The sides 0 to 3 are +x, -x, +z and -z, and
        // Quay, Horizon and Skyline must read them the same way.
        if (spec_.seaSide < 0) return;
        const Vec3 mid = (g_.boundsMin + g_.boundsMax) * 0.5f;
        const Vec3 out = spec_.seaSide == 0   ? Vec3(1, 0, 0)
                         : spec_.seaSide == 1 ? Vec3(-1, 0, 0)
                         : spec_.seaSide == 2 ? Vec3(0, 0, 1)
                                              : Vec3(0, 0, -1);
        const Vec3 across(out.z, 0, -out.x);
        // The edge is a distance measured along `out`. For the -x side it is minus boundsMin.x, so
        // the same sums serve all four sides.
        const float edge = glm::dot(out.x != 0 ? (out.x > 0 ? g_.boundsMax : g_.boundsMin)
                                               : (out.z > 0 ? g_.boundsMax : g_.boundsMin),
                                    out);
        const float near = edge - spec_.shoreWidth, far = edge + 1300;
        // Takes the part along `out` away from the middle, so near and far can be added as
        // distances from the origin.
        const Vec3 centre = mid - out * glm::dot(mid, out);
        const int nAcross = 8, nOut = 6;
        for (int j = 0; j <= nOut; ++j)
            for (int i = 0; i <= nAcross; ++i) {
                const float t = float(j) / nOut;
                // Squaring t crowds the rows near the shore. With a 50 m shore the span is 1350 m:
                // the first row is 37.5 m deep and the last about 412 m.
                const Vec3 p = centre + out * (near + (far - near) * t * t) +
                               across * (-1400 + 2800 * float(i) / nAcross);
                s_.water.positions.push_back({p.x, spec_.seaLevel, p.z});
                s_.water.uvs.push_back({p.x / 24, p.z / 24});
            }
        for (int j = 0; j < nOut; ++j)
            for (int i = 0; i < nAcross; ++i) {
                // Rows hold nAcross + 1 vertices, so b is the vertex one row further out from a.
                const uint32_t a = uint32_t(j * (nAcross + 1) + i), b = a + nAcross + 1;
                Up(s_.water, a, a + 1, b + 1, b);
            }
    }

    // Two triangles facing up, whichever way round the corners come.
    static void Up(Mesh& m, uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
        // The corners must go round the quad in order and their positions must already be in the
        // mesh. Only the first triangle is tested, and its answer is used for both.
        const Vec3 n = glm::cross(m.positions[b] - m.positions[a], m.positions[c] - m.positions[a]);
        if (n.y >= 0)
            m.indices.insert(m.indices.end(), {a, b, c, a, c, d});
        else
            m.indices.insert(m.indices.end(), {a, c, b, a, d, c});
    }

    // Sand over the terrain where it meets the water.
    void Beach() {
        const Mesh& t = g_.terrain;
        // Maps a terrain vertex to its copy in the beach, -1 while it has none. Triangles thus go
        // on sharing corners, which lets ComputeNormals work across them.
        std::vector<int64_t> moved(t.positions.size(), -1);
        for (size_t i = 0; i + 2 < t.indices.size(); i += 3) {
            float lo = 1e9f, hi = -1e9f;
            for (int k = 0; k < 3; ++k) {
                const float y = t.positions[t.indices[i + k]].y;
                lo = std::min(lo, y), hi = std::max(hi, y);
            }
            const Vec3 at = t.positions[t.indices[i]];
            // Keeps triangles that touch the band from 1 m below to 0.9 m above sea level, and
            // drops those wholly above or below it. Distance to the sea is judged by the first
            // corner alone, which also keeps low ground inland free of sand.
            if (lo > spec_.seaLevel + 0.9f || hi < spec_.seaLevel - 1.0f ||
                DistanceToSeaEdge(spec_, g_, at.x, at.z) > spec_.shoreWidth + 12)
                continue;
            for (int k = 0; k < 3; ++k) {
                const uint32_t v = t.indices[i + k];
                if (moved[v] < 0) {
                    // The index is the size before the push, so these lines must stay in this
                    // order. The 8 cm lift puts the sand over the terrain it was copied from.
                    moved[v] = int64_t(s_.beach.positions.size());
                    const Vec3 p = t.positions[v] + Vec3(0, 0.08f, 0);
                    s_.beach.positions.push_back(p);
                    s_.beach.uvs.push_back({p.x / 8, p.z / 8});
                }
                s_.beach.indices.push_back(uint32_t(moved[v]));
            }
        }
    }

    // Rock walls along both sides, set back from the barriers, broken where the track comes
    // back on itself.
    void Cliffs() {
        const size_t n = g_.samples.size();
        for (int side : {-1, 1}) {
            // The second side starts after the first one's vertices, so its indices need this
            // offset.
            const uint32_t base = uint32_t(s_.cliffs.positions.size());
            std::vector<bool> ok(n);
            for (size_t i = 0; i < n; ++i) {
                const TrackFrame& f = g_.samples[i];
                const float d = f.distance;
                // The sines make the wall wander between 5.6 and 22.4 m beyond off_, and its
                // height runs between 3 and 29 m. Using `side` in them keeps the two walls from
                // mirroring each other.
                const float setBack =
                    off_ + 14 + 6 * (std::sin(d / 37 + float(side)) + std::sin(d / 13) * 0.4f);
                const float h =
                    16 + 9 * std::sin(d / 53 + 2 * float(side)) + 4 * std::sin(d / 9 + float(side));
                const Vec3 r = f.right * float(side);
                // Four points from foot to plateau. The foot goes 2 m under the ground at its own
                // spot, while the other heights are counted from the road.
                const float across[4] = {setBack, setBack + 2.5f, setBack + 6, setBack + 24};
                const float up[4] = {-2, h * 0.5f, h, h + 2};
                ok[i] = true;
                for (int k = 0; k < 4; ++k) {
                    Vec3 p = f.position + r * across[k];
                    if (k == 0)
                        p.y = Ground(p.x, p.z) + up[0];
                    else
                        p.y = f.position.y + up[k];
                    const float toEdge = std::min({p.x - g_.boundsMin.x, g_.boundsMax.x - p.x,
                                                   p.z - g_.boundsMin.z, g_.boundsMax.z - p.z});
                    // A point set back 30 m with road less than 28.5 m away has met another
                    // stretch of track. One such point, or one near the world's edge, rules out
                    // the whole cross-section.
                    if (toEdge < 2 || Clearance(p) < across[k] - 1.5f) ok[i] = false;
                    // Points are stored even for a section that is ruled out, because the
                    // triangles below find vertex k of sample i at base + 4 * i + k.
                    s_.cliffs.positions.push_back(p);
                    s_.cliffs.uvs.push_back({d / 12, p.y / 12 + float(k) * 0.15f});
                }
            }
            for (size_t i = 0; i < n; ++i) {
                // The last sample joins the first, closing the lap. A strip needs both its
                // sections, so one bad section opens a gap on either side of it.
                const size_t j = (i + 1) % n;
                if (!ok[i] || !ok[j]) continue;
                // Adding up to the direction of the road gives a test that suits both the steep
                // face and the nearly level plateau, where the sideways part alone would say
                // little.
                const Vec3 toTrack = -g_.samples[i].right * float(side) + Vec3(0, 1, 0);
                for (uint32_t k = 0; k < 3; ++k) {
                    const uint32_t a = base + uint32_t(i * 4) + k, b = base + uint32_t(j * 4) + k;
                    const Vec3 nrm =
                        glm::cross(s_.cliffs.positions[b] - s_.cliffs.positions[a],
                                   s_.cliffs.positions[b + 1] - s_.cliffs.positions[a]);
                    if (glm::dot(nrm, toTrack) >= 0)
                        s_.cliffs.indices.insert(s_.cliffs.indices.end(),
                                                 {a, b, b + 1, a, b + 1, a + 1});
                    else
                        s_.cliffs.indices.insert(s_.cliffs.indices.end(),
                                                 {a, b + 1, b, a, a + 1, b + 1});
                }
            }
        }
    }

    // Far hills (or mesas) in a ring past the world's edge, left open over the sea.
    void Horizon(int swatch, float height, float spread) {
        const Vec3 mid = (g_.boundsMin + g_.boundsMax) * 0.5f;
        // Takes the larger half extent, so on a long world the ring still clears the short sides.
        const float radius = std::max(g_.boundsMax.x - mid.x, g_.boundsMax.z - mid.z) + 420;
        const int segments = 72;
        // Stays zero without a sea; the dot products below are then zero too and no segment is
        // left out.
        Vec3 seaward(0);
        if (spec_.seaSide >= 0)
            seaward = spec_.seaSide == 0   ? Vec3(1, 0, 0)
                      : spec_.seaSide == 1 ? Vec3(-1, 0, 0)
                      : spec_.seaSide == 2 ? Vec3(0, 0, 1)
                                           : Vec3(0, 0, -1);
        for (int i = 0; i < segments; ++i) {
            const float a0 = 6.2831853f * float(i) / segments,
                        a1 = 6.2831853f * float(i + 1) / segments;
            const Vec3 d0(std::cos(a0), 0, std::sin(a0)), d1(std::cos(a1), 0, std::sin(a1));
            if (glm::dot(d0, seaward) > 0.2f || glm::dot(d1, seaward) > 0.2f) continue;
            // Neighbouring segments ask for the same k at their common edge, so their tops meet
            // there. The first hash changes at each step and the second every third one, giving
            // broad shapes with detail. Heights lie between `height` and `height + spread`: 60 to
            // 150 m on the coast.
            auto top = [&](int k) {
                return height + spread * (0.5f * Hash01(k % segments, 0, 61) +
                                          0.5f * Hash01((k / 3) % segments, 1, 61));
            };
            const float h0 = top(i), h1 = top(i + 1);
            const Vec3 p0 = mid + d0 * radius, p1 = mid + d1 * radius;
            // The top is pushed outwards by 1.2 times its height, so the face slopes back from the
            // track.
            const Vec3 q0 = mid + d0 * (radius + h0 * 1.2f) + Vec3(0, h0, 0);
            const Vec3 q1 = mid + d1 * (radius + h1 * 1.2f) + Vec3(0, h1, 0);
            // A point far beyond the ring counts as the solid's inside, which turns the slope
            // towards the track. The plateau behind it uses one far below, so it faces up.
            const Vec3 inside = mid + (d0 + d1) * (radius * 2);
            Face(s_.props, {p0 - Vec3(0, 10, 0), p1 - Vec3(0, 10, 0), q1, q0}, inside, swatch);
            Face(s_.props, {q0, q1, q1 + d1 * 150.0f, q0 + d0 * 150.0f}, inside - Vec3(0, 1e4f, 0),
                 swatch);
        }
    }

    // A concrete quay where the land stops, cranes along it and containers stacked behind.
    void Quay() {
        if (spec_.seaSide < 0) return;
        const bool alongZ = spec_.seaSide <= 1;  // the quay runs along z when the sea is at +-x
        const float sign = (spec_.seaSide == 0 || spec_.seaSide == 2) ? 1.0f : -1.0f;
        const Vec3 out = alongZ ? Vec3(sign, 0, 0) : Vec3(0, 0, sign);
        const Vec3 along = alongZ ? Vec3(0, 0, 1) : Vec3(1, 0, 0);
        // The quay's line lies inland of the world's edge by the shore's width less half its ramp.
        const float edge = glm::dot(sign > 0 ? g_.boundsMax : g_.boundsMin, out) -
                           (spec_.shoreWidth - spec_.shoreRamp * 0.5f);
        const float lo = glm::dot(g_.boundsMin, along), hi = glm::dot(g_.boundsMax, along);
        const Vec3 mid = out * edge + along * ((lo + hi) / 2);
        const float top = 0.4f;
        // The slab reaches from 6 m inland of that line to 2 m beyond it, and from y = -5 to 0.4.
        // Cranes and containers use the same `top` to stand at its level.
        Box(s_.props, mid + Vec3(0, (top - 5) / 2, 0) - out * 2.0f, out, {0, 1, 0}, along,
            {4.0f, (top + 5) / 2, (hi - lo) / 2}, kGreyRock);
        for (int c = 0; c < 4; ++c) {
            // The cranes stand at 20, 40, 60 and 80% of the length, each left out if the track
            // comes near.
            const float at = lo + (hi - lo) * (0.2f + 0.2f * float(c));
            const Vec3 foot = out * (edge - 7) + along * at + Vec3(0, top, 0);
            if (Clearance(foot) < off_ + 12) continue;
            Crane(foot, out, along);
        }
        for (float a = lo + 20; a < hi - 20; a += 7)
            for (int row = 0; row < 3; ++row) {
                const Vec3 p = out * (edge - 18 - float(row) * 3.0f) + along * a;
                if (Clearance(p) < off_ + 8) continue;
                const int ia = int(a);
                // Gives one to three containers for hashes below 1. Each box is 2.6 m high, so
                // container k has its middle at top + 1.3 + 2.6 * k.
                const int stack = 1 + int(3 * Hash01(ia, row, 71));
                for (int k = 0; k < stack; ++k) {
                    const int colours[5] = {kRed, kBlue, kTeal, kOrange, kYellow};
                    // row * 7 + k gives each container in a stack its own hash. The remainder
                    // keeps a hash of exactly 1 inside the table.
                    const int colour = colours[int(5 * Hash01(ia, row * 7 + k, 72)) % 5];
                    Box(s_.props, p + Vec3(0, top + 1.3f + 2.6f * float(k), 0), out, {0, 1, 0},
                        along, {1.2f, 1.3f, 3.0f}, colour);
                }
            }
    }

    // Sizes are half sizes, set so the parts touch: the legs end at 18 m inside the beam at 17.9
    // to 19.1 m, and the mast starts at 21 m inside the jib. The jib runs from 12 m behind the
    // foot to 36 m ahead of it, over the water, with the metal block at its rear end.
    void Crane(Vec3 foot, Vec3 out, Vec3 along) {
        const Vec3 up(0, 1, 0);
        for (int i : {-1, 1})
            for (int k : {-1, 1})
                Box(s_.props,
                    foot + out * (4.0f * float(i)) + along * (4.0f * float(k)) + up * 9.0f, out, up,
                    along, {0.35f, 9, 0.35f}, kYellow);
        Box(s_.props, foot + up * 18.5f, out, up, along, {4.4f, 0.6f, 4.4f}, kYellow);
        Box(s_.props, foot + up * 20.5f + out * 12.0f, out, up, along, {24, 0.7f, 0.8f}, kYellow);
        Box(s_.props, foot + up * 20.5f - out * 10.0f, out, up, along, {2, 1.5f, 1.5f}, kMetal);
        Box(s_.props, foot + up * 25.0f, out, up, along, {0.6f, 4, 0.6f}, kYellow);
        Box(s_.props, foot + up * 19.8f + out * 3.0f, out, up, along, {1.4f, 1.2f, 1.4f}, kGlass);
    }

    // Sheds in the open ground inside and around the track.
    void Warehouses() {
        const float cell = 40;
        for (float z = g_.boundsMin.z; z < g_.boundsMax.z; z += cell)
            for (float x = g_.boundsMin.x; x < g_.boundsMax.x; x += cell) {
                const int ix = int(std::floor(x / cell)), iz = int(std::floor(z / cell));
                if (Hash01(ix, iz, 81) > 0.7f) continue;
                // The largest ground plan, 32 by 24 m, has a half diagonal of 20 m, half a cell.
                // Sheds stand at cell centres, so neighbours cannot overlap whichever way they are
                // turned.
                const Vec3 size(18 + 14 * Hash01(ix, iz, 82), 7 + 7 * Hash01(ix, iz, 83),
                                14 + 10 * Hash01(ix, iz, 84));
                const Vec3 p(x + cell / 2, 0, z + cell / 2);
                // The half diagonal covers the shed at either yaw, so the tests can run before the
                // yaw is chosen.
                const float reach = glm::length(Vec2(size.x, size.z)) / 2;
                if (Clearance(p) < off_ + 6 + reach || !OnFlat(p, reach)) continue;
                // Sunk 0.6 m to hide the open foot on uneven ground.
                const float y = Ground(p.x, p.z) - 0.6f;
                const float yaw = Hash01(ix, iz, 85) < 0.5f ? 0.0f : 1.5708f;
                Block(s_.props, Vec3(p.x, y, p.z), yaw, size, kBeige);
                Block(s_.props, Vec3(p.x, y + size.y, p.z), yaw,
                      {size.x + 0.6f, 0.5f, size.z + 0.6f}, kMetal);
                // The window band is a slightly larger block through the walls, 5 cm proud on each
                // side, so it shows without sharing their plane.
                Block(s_.props, Vec3(p.x, y + size.y * 0.55f, p.z), yaw,
                      {size.x + 0.1f, 1.2f, size.z + 0.1f}, kGlass);
            }
    }

    // Town blocks on the far side of the world's edge, open over the water.
    void Skyline() {
        const Vec3 mid = (g_.boundsMin + g_.boundsMax) * 0.5f;
        const float radius = std::max(g_.boundsMax.x - mid.x, g_.boundsMax.z - mid.z) + 380;
        Vec3 seaward(0);
        if (spec_.seaSide >= 0)
            seaward = spec_.seaSide == 0   ? Vec3(1, 0, 0)
                      : spec_.seaSide == 1 ? Vec3(-1, 0, 0)
                      : spec_.seaSide == 2 ? Vec3(0, 0, 1)
                                           : Vec3(0, 0, -1);
        const int blocks = 90;
        for (int i = 0; i < blocks; ++i) {
            // The hash moves each block within its own 4 degree slot, so blocks keep their order
            // round the ring.
            const float a = 6.2831853f * (float(i) + Hash01(i, 0, 91)) / blocks;
            const Vec3 d(std::cos(a), 0, std::sin(a));
            if (glm::dot(d, seaward) > 0.3f) continue;
            // Multiplying two hashes favours low buildings: two halves give 47.5 m, and only two
            // high values come near 115 m.
            const float h = 25 + 90 * Hash01(i, 1, 91) * Hash01(i, 2, 91);
            const Vec3 foot = mid + d * (radius + 60 * Hash01(i, 3, 91)) - Vec3(0, 5, 0);
            // Yaw -a turns Block's first axis onto d, so the 40 m side points away from the track.
            // The foot is 5 m down and the height 5 m more, which leaves the top at h.
            Block(s_.props, foot, -a, {40, h + 5, 30}, Hash01(i, 4, 91) < 0.5f ? kBeige : kGlass);
        }
        // Low hills of 30 to 70 m close the view between the blocks.
        Horizon(kPine, 30, 40);
    }
};

}  // namespace

// The Dresser writes into `s` through a reference and is gone before `s` is returned.
Scenery BuildScenery(const TrackSpec& spec, const TrackGeometry& g) {
    Scenery s;
    Dresser(spec, g, s).All();
    return s;
}

// `name` has to equal the spec's name, because SceneryObject builds its mesh references from that.
// An existing folder is accepted.
void WriteScenery(const Scenery& s, const std::string& name, const std::filesystem::path& dir) {
    std::filesystem::create_directories(dir);
    for (const Mesh* m : {&s.props, &s.marks, &s.cliffs, &s.beach, &s.water})
        if (!m->positions.empty())
            WriteMeshFile(*m, (dir / (name + "_" + m->name() + ".mesh")).string());
}

// Each mesh becomes a child object with one renderer, and its picture must suit the uvs made
// above: swatches for props, tiling pictures for the rest.
nlohmann::json SceneryObject(const TrackSpec& spec, const Scenery& s) {
    using scenejson::Asset;
    using scenejson::Comp;
    json children = json::array();
    auto part = [&](const Mesh& m, const char* texture, bool lit) {
        // The same test as in WriteScenery, so no child refers to a mesh that was not written.
        if (m.positions.empty()) return;
        children.push_back({{"name", m.name()},
                            {"components",
                             {Comp("MeshRenderer", {{"mesh", Asset(spec.name + "_" + m.name())},
                                                    {"texture", Asset(texture)},
                                                    {"lit", lit},
                                                    {"castShadows", false}})}}});
    };
    part(s.water, "Water", true);
    part(s.beach, "Sand", true);
    part(s.cliffs, "Rock", true);
    part(s.props, "Scenery", true);
    part(s.marks, "Chequer", true);
    return {{"name", "Scenery"}, {"children", children}};
}

// A theme without a case takes the default, as Plain does, so a new theme needs a case both here
// and in SkyTexture.
Vec4 SkyColour(Theme theme) {
    switch (theme) {
        case Theme::Coast:
            return {0.3f, 0.56f, 0.92f, 1};
        case Theme::Canyon:
            return {0.52f, 0.6f, 0.78f, 1};
        case Theme::Harbour:
            return {0.46f, 0.56f, 0.7f, 1};
        default:
            return {0.45f, 0.62f, 0.85f, 1};
    }
}

const char* SkyTexture(Theme theme) {
    switch (theme) {
        case Theme::Coast:
            return "SkyCoast";
        case Theme::Canyon:
            return "SkyCanyon";
        case Theme::Harbour:
            return "SkyHarbour";
        default:
            return "";
    }
}

const char* GroundTexture(Theme theme) {
    return theme == Theme::Canyon ? "Dust" : "Grass";
}

}  // namespace apex::track
