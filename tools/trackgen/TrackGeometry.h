#pragma once
#include <string>
#include <vector>

#include "platform/core/Mesh.h"

namespace apex::track {

// What a track's surroundings look like; the scenery generator dresses each its own way.
enum class Theme { Plain, Coast, Canyon, Harbour };

// A closed race track, described by the points its centre line passes through (x, z; y is the
// height), going round in the order given. The start/finish line is at the first point.
struct TrackSpec {
    std::string name;
    std::vector<Vec3> centre;    // at least 4 points
    float roadWidth = 14;        ///< m
    float sampleStep = 2;        ///< m between cross-sections of the road mesh
    float waypointSpacing = 16;  ///< m along the centre line
    int checkpoints = 8;         // volumes, entry 0 on the start line
    float barrierOffset = 1.5f;  ///< m beyond the road edge
    float barrierHeight = 2.4f;  ///< m, above a bike and its rider
    float terrainMargin = 80;    ///< m around the track
    float terrainCell = 4;       ///< m
    float edgeHeight = 32;       ///< m the hills at the world's edge reach
    float edgeWidth = 45;        ///< m from the edge inwards that they rise over
    float rolling = 1.5f;        ///< m of gentle ups and downs away from the road
    Theme theme = Theme::Plain;
    // One edge of the world may be the sea instead of hills: 0 +x, 1 -x, 2 +z, 3 -z, -1 none.
    int seaSide = -1;
    float seaLevel = -1.2f;  ///< m
    float shoreWidth = 60;   ///< m from the sea edge inwards where the land is gone
    float shoreRamp = 40;    ///< m over which it slopes down: a beach, or a quay when short
};

// A centre line drawn like a pen: straights and bends from a start point and heading, with
// heights given at distances along it and eased in between. Points() gives TrackSpec::centre.
class CentreLine {
  public:
    // heading in degrees: 0 rides towards +z, 90 towards +x.
    CentreLine(Vec2 start, float heading);
    CentreLine& Straight(float metres);
    // A bend of `degrees` (positive to the right) on a circle of `radius` metres.
    CentreLine& Bend(float radius, float degrees);
    // The height `height` m reached `at` metres from the start; from the last mark it eases back
    // to the start's height. Marks go in order along the line.
    CentreLine& Height(float at, float height);
    float length() const { return length_; }
    // How far the pen ended from where it started, and how far its heading is off (degrees):
    // both near 0 for a closed line.
    float gap() const;
    float headingError() const;
    // Points every `spacing` metres, the first at the start.
    std::vector<Vec3> Points(float spacing = 6) const;

  private:
    struct Piece {
        float radius, degrees, metres;  // radius 0: a straight
    };
    Vec2 start_;
    float heading_;
    std::vector<Piece> pieces_;
    std::vector<Vec2> heights_;  // (distance, height)
    float length_ = 0;
    // Where the pen is after `distance` metres, and its heading in degrees.
    std::pair<Vec2, float> At(float distance) const;
    float HeightAt(float distance) const;
};

// A place on the centre line: where, which way is forward and right, how far from the start.
struct TrackFrame {
    Vec3 position;
    Vec3 forward;
    Vec3 right;
    float distance;  ///< m from the start line along the centre line
};

struct TrackGeometry {
    float length = 0;     ///< m, one lap
    float minRadius = 0;  ///< m, the tightest bend
    std::vector<TrackFrame> samples;
    std::vector<TrackFrame> waypoints;
    std::vector<TrackFrame> checkpoints;
    std::vector<TrackFrame> grid;     // start slots behind the line, pole first
    Vec3 boundsMin{0}, boundsMax{0};  ///< m, the terrain's box: nothing rides out of it
    Mesh road{"Road"};
    Mesh kerbs{"Kerbs"};  // the verge from the road's edge to the barrier, part of the track
    Mesh barriers{"Barriers"};
    Mesh terrain{"Terrain"};
};

// Throws std::invalid_argument for a centre line that cannot make a track.
TrackGeometry BuildTrack(const TrackSpec& spec);

// Closest point of the centre line to p, as a frame (for tests and the bot).
TrackFrame Nearest(const TrackGeometry& g, const Vec3& p);

// Height of the ground at (x, z): just under the road near it, rolling further out, rising to
// hills at the edge of the world, or going down into the sea on the sea side.
float GroundHeight(const TrackSpec& spec, const TrackGeometry& g, float x, float z);

// A small fixed hash noise in [0, 1), the same on every machine.
float Hash01(int x, int z, int salt = 0);

// How far the sea edge is from (x, z) in metres, or a large number on a track without one.
float DistanceToSeaEdge(const TrackSpec& spec, const TrackGeometry& g, float x, float z);

}  // namespace apex::track
