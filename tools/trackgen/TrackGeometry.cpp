/*
 * Turns a closed list of centre points into evenly spaced cross-sections, sweeps road, kerbs and
 * barriers from them, and lays a terrain grid beneath. CentreLine comes before that step: it
 * strings straights and bends together and hands out the points a spec is built from. BuildTrack
 * fills one TrackGeometry in a fixed order: samples and lap length first, then the world's bounds,
 * then the terrain, because GroundHeight reads both samples and bounds. Waypoints, checkpoints and
 * grid slots are interpolated from the same samples, so they lie on the line the road was swept
 * along.
 */
#include "TrackGeometry.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>

namespace apex::track {

namespace {

// Passes through p1 at t = 0 and p2 at t = 1; p0 and p3 only set the slopes there, (p2 - p0) / 2
// and (p3 - p1) / 2. Neighbouring segments share those slopes, so the joined line has no corners.
Vec3 CatmullRom(const Vec3& p0, const Vec3& p1, const Vec3& p2, const Vec3& p3, float t) {
    const float t2 = t * t, t3 = t2 * t;
    return 0.5f * ((2.0f * p1) + (-p0 + p2) * t + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * t2 +
                   (-p0 + 3.0f * p1 - 3.0f * p2 + p3) * t3);
}

// The centre line as a dense closed polyline with distances along it.
std::vector<TrackFrame> Resample(const std::vector<Vec3>& c, float step) {
    const size_t n = c.size();
    std::vector<Vec3> dense;
    const int perSegment = 64;
    for (size_t i = 0; i < n; ++i)
        for (int k = 0; k < perSegment; ++k)
            dense.push_back(CatmullRom(c[(i + n - 1) % n], c[i], c[(i + 1) % n], c[(i + 2) % n],
                                       float(k) / perSegment));
    // One entry more than there are points: the last edge runs back to the first point, so the
    // final entry is the whole lap.
    std::vector<float> at(dense.size() + 1, 0);
    for (size_t i = 0; i < dense.size(); ++i)
        at[i + 1] = at[i] + glm::length(dense[(i + 1) % dense.size()] - dense[i]);
    const float total = at.back();
    // Rounding to a whole number of steps makes the spacing equal all the way round, the closing
    // gap included: 1000.6 m at a step of 2 gives 500 samples 2.0012 m apart.
    const int count = std::max(8, int(std::round(total / step)));
    std::vector<TrackFrame> out;
    // The search never starts over, because s only grows from one sample to the next.
    size_t j = 0;
    for (int i = 0; i < count; ++i) {
        const float s = total * float(i) / float(count);
        while (at[j + 1] < s) ++j;
        // The floor on the divisor covers repeated centre points, which give edges of no length.
        const float f = (s - at[j]) / std::max(1e-6f, at[j + 1] - at[j]);
        const Vec3 p = glm::mix(dense[j], dense[(j + 1) % dense.size()], f);
        out.push_back({p, Vec3(0), Vec3(0), s});
    }
    for (int i = 0; i < count; ++i) {
        // The direction is taken from the neighbours on both sides, with the index wrapped, so the
        // first and last samples turn as smoothly as the rest.
        const Vec3 d = out[(i + 1) % count].position - out[(i + count - 1) % count].position;
        // Flattened before the cross product, so right is always level and the road never banks;
        // forward itself keeps the slope.
        Vec3 fwd = glm::normalize(Vec3(d.x, 0, d.z));
        out[i].forward = glm::normalize(d);
        out[i].right = glm::normalize(glm::cross(Vec3(0, 1, 0), fwd));  // +x when facing +z
    }
    return out;
}

// Finds the sample by division instead of a search, which relies on the even spacing Resample
// gives. Any distance is wrapped into the lap first: -8 on a 1000 m lap becomes 992.
TrackFrame At(const std::vector<TrackFrame>& s, float length, float distance) {
    distance = std::fmod(distance, length);
    if (distance < 0) distance += length;
    const float step = length / float(s.size());
    const size_t i = size_t(distance / step) % s.size();
    // Past the last sample the blend runs on into the first one.
    const size_t k = (i + 1) % s.size();
    const float f = (distance - s[i].distance) / step;
    TrackFrame t;
    t.position = glm::mix(s[i].position, s[k].position, f);
    t.forward = glm::normalize(glm::mix(s[i].forward, s[k].forward, f));
    t.right = glm::normalize(glm::mix(s[i].right, s[k].right, f));
    t.distance = distance;
    return t;
}

// Splits the quad along a-c. The order of the corners decides which way it faces, so callers list
// them to suit.
void Quad(Mesh& m, uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    m.indices.insert(m.indices.end(), {a, b, c, a, c, d});
}

}  // namespace

TrackGeometry BuildTrack(const TrackSpec& spec) {
    if (spec.centre.size() < 4) throw std::invalid_argument(spec.name + ": needs 4 or more points");
    if (spec.roadWidth <= 0 || spec.sampleStep <= 0 || spec.waypointSpacing <= 0 ||
        spec.checkpoints < 2)
        throw std::invalid_argument(spec.name + ": bad sizes");
    TrackGeometry g;
    g.samples = Resample(spec.centre, spec.sampleStep);
    // The number of samples times their spacing, which counts the stretch from the last sample
    // back to the line as well.
    g.length = float(g.samples.size()) * (g.samples[1].distance - g.samples[0].distance);
    const size_t n = g.samples.size();
    g.minRadius = std::numeric_limits<float>::max();
    for (size_t i = 0; i < n; ++i) {  // circle through points 6 m either side
        // Six metres counted in samples, 3 at a step of 2, and at least one so that the three
        // points differ.
        const size_t k = std::max<size_t>(1, size_t(6 / spec.sampleStep));
        const Vec3 a = g.samples[(i + n - k) % n].position, b = g.samples[i].position,
                   c = g.samples[(i + k) % n].position;
        // The y part of the cross product is twice the triangle's area seen from above.
        const float area = std::abs(glm::cross(b - a, c - a).y) / 2;
        // The circle through a triangle's corners has radius abc / 4A: sides 3, 4 and 5 with area
        // 6 give 60 / 24 = 2.5. Points nearly in a line have almost no area and are skipped, as
        // they would divide by about zero.
        if (area > 1e-4f)
            g.minRadius = std::min(g.minRadius, glm::distance(a, b) * glm::distance(b, c) *
                                                    glm::distance(c, a) / (4 * area));
    }

    // Road: five lines across, so the surface follows gentle height changes; the picture spans
    // its width (its edge and centre lines are painted in it) and 12 m along.
    const int across = 5;
    // The ring at the line comes twice, at distance 0 and at the lap's length, so the texture
    // runs on across the seam instead of squeezing a whole lap into one strip.
    auto ring = [&](size_t i) {
        TrackFrame f = g.samples[i % n];
        if (i == n) f.distance = g.length;
        return f;
    };
    for (size_t i = 0; i <= n; ++i) {
        const TrackFrame f = ring(i);
        for (int k = 0; k < across; ++k) {
            // Runs from -0.5 at the left edge to 0.5 at the right; on a 14 m road the five lines
            // lie at -7, -3.5, 0, 3.5 and 7 m.
            const float u = float(k) / (across - 1) - 0.5f;
            g.road.positions.push_back(f.position + f.right * (u * spec.roadWidth));
            g.road.uvs.push_back({u + 0.5f, f.distance / 12});
        }
    }
    for (size_t i = 0; i < n; ++i) {
        const uint32_t a = uint32_t(i * across), b = uint32_t((i + 1) * across);
        for (int k = 0; k + 1 < across; ++k) Quad(g.road, a + k, b + k, b + k + 1, a + k + 1);
    }
    g.road.ComputeNormals();

    // Kerbs: a band each side from the road's edge to the foot of the barrier, a hair above the
    // terrain, striped along its length by its uvs.
    for (int side : {-1, 1})
        for (size_t i = 0; i <= n; ++i) {
            const TrackFrame f = ring(i);
            const Vec3 in = f.position + f.right * (float(side) * spec.roadWidth / 2);
            const Vec3 out =
                f.position + f.right * (float(side) * (spec.roadWidth / 2 + spec.barrierOffset));
            g.kerbs.positions.push_back(in);
            // The outer edge dips 2 cm, less than the 5 cm or more by which GroundHeight lowers
            // the ground beside the road.
            g.kerbs.positions.push_back(out - Vec3(0, 0.02f, 0));
            g.kerbs.uvs.push_back({0, f.distance / 3});
            g.kerbs.uvs.push_back({1, f.distance / 3});
        }
    for (int side = 0; side < 2; ++side)
        for (size_t i = 0; i < n; ++i) {
            // The left side's vertices all come first, two for each of n + 1 rings; with 500
            // samples the right side starts at vertex 1002.
            const uint32_t base = uint32_t(side * (n + 1) * 2);
            const uint32_t a = base + uint32_t(i * 2), b = base + uint32_t((i + 1) * 2);
            // Outward is the opposite direction on the left, so the corners go round the other way
            // there to keep both kerbs facing up.
            if (side == 0)
                Quad(g.kerbs, a, a + 1, b + 1, b);
            else
                Quad(g.kerbs, a, b, b + 1, a + 1);
        }
    g.kerbs.ComputeNormals();

    // Barriers: a wall each side, faces on both sides so nothing slips through from behind.
    const float off = spec.roadWidth / 2 + spec.barrierOffset;
    for (int side : {-1, 1})
        for (size_t i = 0; i <= n; ++i) {
            const TrackFrame f = ring(i);
            // The foot goes 0.3 m below road height to meet the lower ground, and the top adds
            // that back, so the wall still stands barrierHeight above the road.
            const Vec3 base = f.position + f.right * (float(side) * off) - Vec3(0, 0.3f, 0);
            g.barriers.positions.push_back(base);
            g.barriers.positions.push_back(base + Vec3(0, spec.barrierHeight + 0.3f, 0));
            g.barriers.uvs.push_back({f.distance / 2, 0});
            g.barriers.uvs.push_back({f.distance / 2, 1});
        }
    for (int side = 0; side < 2; ++side)
        for (size_t i = 0; i < n; ++i) {
            const uint32_t base = uint32_t(side * (n + 1) * 2);
            const uint32_t a = base + uint32_t(i * 2), b = base + uint32_t((i + 1) * 2);
            Quad(g.barriers, a, b, b + 1, a + 1);
            Quad(g.barriers, a, a + 1, b + 1, b);
        }
    g.barriers.ComputeNormals();

    // Terrain: a grid just under the road, reaching past the track on every side and rising
    // to hills at its edge, so nothing rides off to the horizon.
    Vec3 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
    for (const TrackFrame& f : g.samples) {
        lo = glm::min(lo, f.position);
        hi = glm::max(hi, f.position);
    }
    lo -= Vec3(spec.terrainMargin);
    hi += Vec3(spec.terrainMargin);
    // The margin was applied to y as well, so it is taken off again here: a flat road at height 0
    // with the default sizes gives a box from -20 to 72. Both bounds must be set before the
    // terrain loop, since GroundHeight measures its hills and shore from them.
    g.boundsMin = Vec3(lo.x, lo.y + spec.terrainMargin - 20, lo.z);
    g.boundsMax = Vec3(hi.x, hi.y - spec.terrainMargin + spec.edgeHeight + 40, hi.z);
    // Rounded down, so cells come out slightly larger than asked and the last row lands exactly on
    // the edge: 403 m at 4 m makes 100 cells of 4.03 m.
    const int cx = std::max(1, int((hi.x - lo.x) / spec.terrainCell));
    const int cz = std::max(1, int((hi.z - lo.z) / spec.terrainCell));
    for (int z = 0; z <= cz; ++z)
        for (int x = 0; x <= cx; ++x) {
            const float px = lo.x + (hi.x - lo.x) * float(x) / cx;
            const float pz = lo.z + (hi.z - lo.z) * float(z) / cz;
            const Vec3 p(px, GroundHeight(spec, g, px, pz), pz);
            g.terrain.positions.push_back(p);
            g.terrain.uvs.push_back({p.x / 8, p.z / 8});
        }
    for (int z = 0; z < cz; ++z)
        for (int x = 0; x < cx; ++x) {
            const uint32_t a = uint32_t(z * (cx + 1) + x);
            const uint32_t c = a + uint32_t(cx + 1);
            Quad(g.terrain, a, c, c + 1, a + 1);
        }
    g.terrain.ComputeNormals();

    // Rounded so the gaps are equal round the lap, including the last one: 1000 m at 16 m gives 63
    // waypoints about 15.9 m apart.
    const int wp = std::max(4, int(std::round(g.length / spec.waypointSpacing)));
    for (int i = 0; i < wp; ++i) g.waypoints.push_back(At(g.samples, g.length, g.length * i / wp));
    for (int i = 0; i < spec.checkpoints; ++i)
        g.checkpoints.push_back(At(g.samples, g.length, g.length * i / spec.checkpoints));
    // Two by two behind the line, staggered like a real grid.
    for (int i = 0; i < 4; ++i) {
        // Slots at 8, 15, 22 and 29 m before the line; At wraps the negative distances to the end
        // of the lap.
        TrackFrame f = At(g.samples, g.length, -8.0f - 7.0f * float(i));
        f.position += f.right * ((i % 2 == 0 ? -1.0f : 1.0f) * spec.roadWidth * 0.2f);
        g.grid.push_back(f);
    }
    return g;
}

float Hash01(int x, int z, int salt) {
    // Unsigned arithmetic wraps by definition, so negative lattice coordinates and large products
    // give the same bits everywhere.
    uint32_t h =
        uint32_t(x) * 0x8da6b343u ^ uint32_t(z) * 0xd8163841u ^ uint32_t(salt) * 0xcb1ab31fu;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    // Keeps 24 bits, which a float holds exactly, so the largest result stays below 1.
    return float(h & 0xffffff) / float(0x1000000);
}

namespace {
// Smooth value noise over a lattice of `cell` metres.
float ValueNoise(float x, float z, float cell, int salt) {
    const float fx = x / cell, fz = z / cell;
    // Floor, not a plain cast, so cells keep their size across zero: x = -1 with 23 m cells falls
    // in cell -1, not 0.
    const int ix = int(std::floor(fx)), iz = int(std::floor(fz));
    const float tx = fx - float(ix), tz = fz - float(iz);
    // Eased weights are level at the lattice lines, so neighbouring cells join without a crease.
    const float sx = tx * tx * (3 - 2 * tx), sz = tz * tz * (3 - 2 * tz);
    const float a = Hash01(ix, iz, salt), b = Hash01(ix + 1, iz, salt);
    const float c = Hash01(ix, iz + 1, salt), d = Hash01(ix + 1, iz + 1, salt);
    return glm::mix(glm::mix(a, b, sx), glm::mix(c, d, sx), sz);
}
// Eases from 0 at e0 to 1 at e1. With e0 above e1 it falls as x grows, which the shore uses; the
// two must differ, or it divides by zero.
float Smooth(float e0, float e1, float x) {
    const float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}
}  // namespace

namespace {
// The steepest slope of the road, rise over run.
float MaxGrade(const TrackGeometry& g) {
    float grade = 0;
    for (const TrackFrame& f : g.samples)
        grade = std::max(grade, std::abs(f.forward.y) /
                                    std::max(1e-3f, glm::length(Vec2(f.forward.x, f.forward.z))));
    return grade;
}
}  // namespace

// Needs g.samples and the bounds filled in. Each call goes through all the samples, so the cost of
// the terrain is its vertices times the samples.
float GroundHeight(const TrackSpec& spec, const TrackGeometry& g, float x, float z) {
    const Vec3 p(x, 0, z);
    float best = std::numeric_limits<float>::max(), nearY = 0;
    // Away from the road the ground takes a height between the road's stretches around it,
    // weighted by nearness, so it slopes from a high stretch to a low one instead of stepping.
    double sumW = 0, sumY = 0;
    for (const TrackFrame& f : g.samples) {
        const Vec3 to = Vec3(f.position.x, 0, f.position.z) - p;
        const float d2 = glm::dot(to, to);
        if (d2 < best) best = d2, nearY = f.position.y;
        // The 400 is 20 m squared: it keeps the weight finite on the line itself and stops one
        // sample from dominating. A stretch 20 m away counts 25 times as much as one 60 m away, 1
        // / 800² against 1 / 4000².
        const double w = 1.0 / ((double(d2) + 400.0) * (double(d2) + 400.0));
        sumW += w, sumY += w * f.position.y;
    }
    best = std::sqrt(best);
    // Within this distance of the centre line, 14.5 m at the default sizes, the ground follows the
    // nearest sample's height with no rolling. Rolling is full 30 m further out, and the averaged
    // height takes over completely 40 m further out.
    const float flat = spec.roadWidth / 2 + spec.barrierOffset + 6;
    const float away = Smooth(flat, flat + 30, best);
    const float baseY = glm::mix(nearY, float(sumY / sumW), Smooth(flat, flat + 40, best));
    // Listed in the order of seaSide's numbers, so the loop below can leave out the sea's edge by
    // index and raise no hills there.
    const float edges[4] = {g.boundsMax.x - x, x - g.boundsMin.x, g.boundsMax.z - z,
                            z - g.boundsMin.z};
    float toEdge = std::numeric_limits<float>::max();
    for (int side = 0; side < 4; ++side)
        if (side != spec.seaSide) toEdge = std::min(toEdge, edges[side]);
    const float rise = 1 - std::clamp(toEdge / spec.edgeWidth, 0.0f, 1.0f);
    // The two weights add up to 1, so the noise stays within 0 to 1.
    const float noise = ValueNoise(x, z, 23, 1) * 0.65f + ValueNoise(x, z, 9, 2) * 0.35f;
    // By the road the ground sits a little lower: on a slope the nearest cross-section can be a
    // metre off along it, and the ground must stay under the road and kerbs all the same.
    const float under = 0.05f + (1 - away) * std::min(0.3f, MaxGrade(g) * spec.sampleStep);
    // Rolling swings up to spec.rolling either way and fades out as the hills take over. The
    // squared rise starts them gently, and noise varies their height between 0.6 and 1 of
    // edgeHeight, 19.2 to 32 m by default.
    const float land = baseY - under + away * spec.rolling * (noise * 2 - 1) * (1 - rise) +
                       spec.edgeHeight * rise * rise * (0.6f + 0.4f * noise);
    const float toSea = DistanceToSeaEdge(spec, g, x, z);
    // A track without a sea gets a huge distance and leaves here.
    if (toSea >= spec.shoreWidth) return land;
    // The edges are given high to low, so sink grows towards the sea: with a 60 m shore and a 40 m
    // ramp it is 0 at 60 m, 0.5 at 40 m and 1 from 20 m on.
    const float sink = Smooth(spec.shoreWidth, spec.shoreWidth - spec.shoreRamp, toSea);
    // The sea bed lies 3 m under the water's level.
    return glm::mix(land, spec.seaLevel - 3, sink);
}

float DistanceToSeaEdge(const TrackSpec& spec, const TrackGeometry& g, float x, float z) {
    switch (spec.seaSide) {
        case 0:
            return g.boundsMax.x - x;
        case 1:
            return x - g.boundsMin.x;
        case 2:
            return g.boundsMax.z - z;
        case 3:
            return z - g.boundsMin.z;
        default:
            return std::numeric_limits<float>::max();
    }
}

CentreLine::CentreLine(Vec2 start, float heading) : start_(start), heading_(heading) {}

CentreLine& CentreLine::Straight(float metres) {
    // Written as a negation so that NaN is refused too.
    if (!(metres > 0)) throw std::invalid_argument("a straight needs a length");
    // A radius of 0 is what marks a straight, which is why Bend must refuse it.
    pieces_.push_back({0, 0, metres});
    length_ += metres;
    return *this;
}

CentreLine& CentreLine::Bend(float radius, float degrees) {
    if (!(radius > 0) || degrees == 0)
        throw std::invalid_argument("a bend needs a radius and turn");
    // Arc length, positive for either direction; only degrees keeps the sign. A radius of 65
    // through 180 degrees is about 204 m.
    const float metres = radius * std::abs(degrees) * kDeg2Rad;
    pieces_.push_back({radius, degrees, metres});
    length_ += metres;
    return *this;
}

CentreLine& CentreLine::Height(float at, float height) {
    // HeightAt takes the first mark at or beyond a distance, so marks must strictly increase.
    if (!heights_.empty() && at <= heights_.back().x)
        throw std::invalid_argument("height marks go in order along the line");
    heights_.push_back({at, height});
    return *this;
}

// Replays the pieces from the start, using up distance as it goes. Beyond the end of the line it
// stays at the last piece's end.
std::pair<Vec2, float> CentreLine::At(float distance) const {
    Vec2 p = start_;
    float heading = heading_;
    for (const Piece& piece : pieces_) {
        const float d = std::min(distance, piece.metres);
        const float h = heading * kDeg2Rad;
        const Vec2 fwd(std::sin(h), std::cos(h)), right(std::cos(h), -std::sin(h));
        if (piece.radius == 0) {
            p += fwd * d;
        } else {
            // Round the circle's centre, which lies to the right for a right-hand bend.
            const float side = piece.degrees > 0 ? 1.0f : -1.0f;
            const float turn = d / piece.radius;
            // Sideways by r(1 - cos) and ahead by r sin: from heading 0, a right bend of radius 65
            // through 180 degrees ends 130 m to the right, level with where it began.
            p += right * (side * piece.radius * (1 - std::cos(turn))) +
                 fwd * (piece.radius * std::sin(turn));
            heading += side * turn * kRad2Deg;
        }
        distance -= d;
        if (distance <= 0) break;
    }
    return {p, heading};
}

float CentreLine::HeightAt(float distance) const {
    if (heights_.empty()) return 0;
    // The marks and the start again at the lap's end, eased between with a half cosine.
    Vec2 prev(0, 0);
    for (const Vec2& mark : heights_) {
        if (distance <= mark.x) {
            // The floor on the divisor allows a first mark at distance 0. With one mark of 12 m at
            // 100 m, the height is about 1.8 at 25 m and 6 at 50 m.
            const float t = (distance - prev.x) / std::max(1e-3f, mark.x - prev.x);
            return glm::mix(prev.y, mark.y, 0.5f - 0.5f * std::cos(t * 3.14159265f));
        }
        prev = mark;
    }
    // The last leg eases back to 0 at length_, read at call time, so marks may be set before the
    // line is fully drawn.
    const float t = (distance - prev.x) / std::max(1e-3f, length_ - prev.x);
    return glm::mix(prev.y, 0.0f, 0.5f - 0.5f * std::cos(t * 3.14159265f));
}

float CentreLine::gap() const {
    return glm::distance(At(length_).first, start_);
}

float CentreLine::headingError() const {
    // A closed lap turns through a full 360 degrees, so the difference is wrapped before it is
    // judged.
    return std::abs(WrapDegrees(At(length_).second - heading_));
}

std::vector<Vec3> CentreLine::Points(float spacing) const {
    std::vector<Vec3> out;
    // Never fewer than the 4 points BuildTrack insists on.
    const int count = std::max(4, int(std::round(length_ / spacing)));
    // Stops short of the lap's end, where a closed line would repeat its first point.
    for (int i = 0; i < count; ++i) {
        const float d = length_ * float(i) / float(count);
        const Vec2 p = At(d).first;
        // The plan's second coordinate becomes z, and y takes the height.
        out.push_back({p.x, HeightAt(d), p.y});
    }
    return out;
}

// Returns a stored sample, not a point between two, so the result can be about half a step off
// along the line. Height counts in the distance, and a tie goes to the earlier sample. The samples
// must not be empty.
TrackFrame Nearest(const TrackGeometry& g, const Vec3& p) {
    size_t best = 0;
    float bestD = std::numeric_limits<float>::max();
    for (size_t i = 0; i < g.samples.size(); ++i) {
        const float d = glm::distance(g.samples[i].position, p);
        if (d < bestD) bestD = d, best = i;
    }
    return g.samples[best];
}

}  // namespace apex::track
