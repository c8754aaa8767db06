#include "Primitives.h"

#include <algorithm>
#include <cmath>

namespace apex::meshgen {

namespace {

constexpr float kPi = 3.14159265358979f;

// Appends vertices and triangles; each triangle is turned to face where its vertex normals
// point, so no shape below has to get its winding right by hand.
class Builder {
  public:
    explicit Builder(Mesh& m) : m_(m) {}
    uint32_t Vertex(const Vec3& p, const Vec3& n, const Vec2& uv) {
        m_.positions.push_back(p);
        m_.normals.push_back(glm::normalize(n));
        m_.uvs.push_back(uv);
        return uint32_t(m_.positions.size() - 1);
    }
    void Triangle(uint32_t a, uint32_t b, uint32_t c) {
        const Vec3& pa = m_.positions[a];
        const Vec3 face = glm::cross(m_.positions[b] - pa, m_.positions[c] - pa);
        // Pole and axis points collapse some quads into lines: nothing to draw there.
        if (glm::length(face) < 1e-9f) return;
        const Vec3 normal = m_.normals[a] + m_.normals[b] + m_.normals[c];
        if (glm::dot(face, normal) < 0) std::swap(b, c);
        m_.indices.insert(m_.indices.end(), {a, b, c});
    }
    void Quad(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
        Triangle(a, b, c);
        Triangle(a, c, d);
    }

  private:
    Mesh& m_;
};

// A point of a profile turned about an axis: distance from the axis, place along it, and the
// normal in the same two terms.
struct ProfilePoint {
    float radius;
    float along;
    float normalRadius;
    float normalAlong;
};

// Turns the profile once about `axis`; u goes round, v along the profile by its length.
void Revolve(Mesh& m, const std::vector<ProfilePoint>& profile, int segments, const Vec3& axis,
             const Vec3& e1, const Vec3& e2) {
    Builder b(m);
    std::vector<float> v(profile.size(), 0);
    for (size_t i = 1; i < profile.size(); ++i)
        v[i] = v[i - 1] + std::hypot(profile[i].radius - profile[i - 1].radius,
                                     profile[i].along - profile[i - 1].along);
    const float total = v.back() > 0 ? v.back() : 1;
    const uint32_t first = uint32_t(m.positions.size());
    const uint32_t column = uint32_t(profile.size());
    for (int s = 0; s <= segments; ++s) {
        const float u = float(s) / float(segments);
        const float a = u * 2 * kPi;
        const Vec3 out = std::cos(a) * e1 + std::sin(a) * e2;
        for (size_t i = 0; i < profile.size(); ++i) {
            const ProfilePoint& p = profile[i];
            // sin(pi) is not quite 0 in floats: poles sit on the axis exactly.
            const float r = std::abs(p.radius) < 1e-6f ? 0.0f : p.radius;
            b.Vertex(axis * p.along + out * r, axis * p.normalAlong + out * p.normalRadius,
                     {u, v[i] / total});
        }
    }
    for (int s = 0; s < segments; ++s)
        for (uint32_t i = 0; i + 1 < column; ++i) {
            const uint32_t a = first + uint32_t(s) * column + i;
            const uint32_t c = a + column;
            b.Quad(a, c, c + 1, a + 1);
        }
}

void RevolveX(Mesh& m, const std::vector<ProfilePoint>& profile, int segments) {
    Revolve(m, profile, segments, {1, 0, 0}, {0, 1, 0}, {0, 0, 1});
}

// A closed flat-ended drum about the axis: radius r, from `from` to `to` along it.
void Drum(std::vector<ProfilePoint>& p, float r, float from, float to) {
    p.push_back({0, from, 0, -1});
    p.push_back({r, from, 0, -1});
    p.push_back({r, from, 1, 0});
    p.push_back({r, to, 1, 0});
    p.push_back({r, to, 0, 1});
    p.push_back({0, to, 0, 1});
}

void Append(Mesh& to, const Mesh& from) {
    const uint32_t base = uint32_t(to.positions.size());
    to.positions.insert(to.positions.end(), from.positions.begin(), from.positions.end());
    to.normals.insert(to.normals.end(), from.normals.begin(), from.normals.end());
    to.uvs.insert(to.uvs.end(), from.uvs.begin(), from.uvs.end());
    for (uint32_t i : from.indices) to.indices.push_back(base + i);
}

}  // namespace

std::unique_ptr<Mesh> Box() {
    auto m = std::make_unique<Mesh>("Box");
    Builder b(*m);
    for (int axis = 0; axis < 3; ++axis)
        for (float sign : {-1.0f, 1.0f}) {
            Vec3 n(0), t(0), s(0);
            n[axis] = sign;
            t[(axis + 1) % 3] = 1;
            s[(axis + 2) % 3] = 1;
            const Vec3 c = n * 0.5f;
            const uint32_t v0 = b.Vertex(c - t * 0.5f - s * 0.5f, n, {0, 0});
            const uint32_t v1 = b.Vertex(c + t * 0.5f - s * 0.5f, n, {1, 0});
            const uint32_t v2 = b.Vertex(c + t * 0.5f + s * 0.5f, n, {1, 1});
            const uint32_t v3 = b.Vertex(c - t * 0.5f + s * 0.5f, n, {0, 1});
            b.Quad(v0, v1, v2, v3);
        }
    return m;
}

std::unique_ptr<Mesh> Cylinder(int segments) {
    auto m = std::make_unique<Mesh>("Cylinder");
    std::vector<ProfilePoint> p;
    Drum(p, 0.5f, -0.5f, 0.5f);
    RevolveX(*m, p, segments);
    return m;
}

std::unique_ptr<Mesh> Sphere(int segments, int rings) {
    auto m = std::make_unique<Mesh>("Sphere");
    std::vector<ProfilePoint> p;
    for (int i = 0; i <= rings; ++i) {
        const float a = float(i) / float(rings) * kPi;  // from the bottom pole
        p.push_back({0.5f * std::sin(a), -0.5f * std::cos(a), std::sin(a), -std::cos(a)});
    }
    Revolve(*m, p, segments, {0, 1, 0}, {0, 0, 1}, {1, 0, 0});
    return m;
}

std::unique_ptr<Mesh> Capsule(int segments, int rings) {
    auto m = std::make_unique<Mesh>("Capsule");
    std::vector<ProfilePoint> p;
    for (int i = 0; i <= rings; ++i) {
        const float a = float(i) / float(rings) * kPi * 0.5f;
        p.push_back({0.5f * std::sin(a), -0.5f - 0.5f * std::cos(a), std::sin(a), -std::cos(a)});
    }
    for (int i = 0; i <= rings; ++i) {
        const float a = kPi * 0.5f + float(i) / float(rings) * kPi * 0.5f;
        p.push_back({0.5f * std::sin(a), 0.5f - 0.5f * std::cos(a), std::sin(a), -std::cos(a)});
    }
    Revolve(*m, p, segments, {0, 1, 0}, {0, 0, 1}, {1, 0, 0});
    return m;
}

std::unique_ptr<Mesh> Tyre(int segments, int sides) {
    auto m = std::make_unique<Mesh>("Tyre");
    // A round section, like a bike's tyre seen cut through.
    const float tube = (kWheelRadius - kTyreInner) * 0.5f;
    const float centre = kTyreInner + tube;
    std::vector<ProfilePoint> p;
    for (int i = 0; i <= sides; ++i) {
        const float a = float(i) / float(sides) * 2 * kPi;
        p.push_back({centre + tube * std::cos(a), kTyreHalfWidth * std::sin(a), std::cos(a) / tube,
                     std::sin(a) / kTyreHalfWidth});
    }
    RevolveX(*m, p, segments);
    return m;
}

std::unique_ptr<Mesh> Hub(int segments) {
    auto m = std::make_unique<Mesh>("Hub");
    // A disc that just reaches into the tyre, and the axle boss standing out of both faces.
    std::vector<ProfilePoint> p;
    Drum(p, kTyreInner + 0.01f, -0.045f, 0.045f);
    RevolveX(*m, p, segments);
    p.clear();
    Drum(p, 0.06f, -0.08f, 0.08f);
    RevolveX(*m, p, std::max(4, segments / 8 * 4));
    return m;
}

std::unique_ptr<Mesh> Wheel() {
    auto m = std::make_unique<Mesh>("Wheel");
    Append(*m, *Tyre());
    Append(*m, *Hub());
    return m;
}

const std::vector<Primitive>& All() {
    static const std::vector<Primitive> all = {
        {"Box", [] { return Box(); }},       {"Cylinder", [] { return Cylinder(); }},
        {"Sphere", [] { return Sphere(); }}, {"Capsule", [] { return Capsule(); }},
        {"Tyre", [] { return Tyre(); }},     {"Hub", [] { return Hub(); }},
        {"Wheel", [] { return Wheel(); }},
    };
    return all;
}

}  // namespace apex::meshgen
