#pragma once
// Primitive meshes to build motorbikes and riders from parts. Each has normals and uvs, its
// triangles wound counter-clockwise seen from outside. Few triangles: a bike is a dozen parts
// and software GL pays for every one. Segment counts are multiples of four, so each shape
// reaches its full size along both axes across its turning axis.
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Mesh.h"

namespace apex::meshgen {

// A unit cube centred on the origin: -0.5..0.5 on every axis; each face maps the whole 0..1.
std::unique_ptr<Mesh> Box();
// Diameter 1 and length 1 along x, centred (a wheel or tyre turning about x); u goes round.
std::unique_ptr<Mesh> Cylinder(int segments = 20);
// Diameter 1, centred; u goes round the y axis, v from the bottom pole to the top.
std::unique_ptr<Mesh> Sphere(int segments = 20, int rings = 10);
// Along y: radius 0.5, 2 long from end to end (-1..1), centred.
std::unique_ptr<Mesh> Capsule(int segments = 20, int rings = 5);

// The wheel of a bike, turning about x, centred: outer radius 0.33 (the physics wheel's),
// 0.14 wide at the tread. The tyre spans radii 0.19..0.33, the hub fills it.
inline constexpr float kWheelRadius = 0.33f;
inline constexpr float kTyreInner = 0.19f;
inline constexpr float kTyreHalfWidth = 0.07f;
std::unique_ptr<Mesh> Tyre(int segments = 28, int sides = 12);
std::unique_ptr<Mesh> Hub(int segments = 20);
std::unique_ptr<Mesh> Wheel();  // Tyre and Hub in one mesh

struct Primitive {
    std::string name;
    std::unique_ptr<Mesh> (*make)();
};
// Every primitive meshgen writes, by the name of its file.
const std::vector<Primitive>& All();

}  // namespace apex::meshgen
