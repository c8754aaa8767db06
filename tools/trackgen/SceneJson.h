#pragma once
// Small builders for scene files: values, references and components as the scene loader reads
// them.
#include <nlohmann/json.hpp>
#include <string>

#include "platform/core/Math.h"

namespace apex::scenejson {

using nlohmann::json;

inline json V(const Vec3& v) {
    return json::array({v.x, v.y, v.z});
}
inline json C(const Vec4& c) {
    return json::array({c.x, c.y, c.z, c.w});
}
inline json R(float x, float y, float w, float h) {
    return json::array({x, y, w, h});
}
inline json Obj(const std::string& name) {
    return {{"object", name}};
}
inline json Asset(const std::string& name) {
    return {{"asset", name}};
}
inline json Comp(const std::string& type, json fields = json::object()) {
    return {{"type", type}, {"fields", std::move(fields)}};
}

// A race camera's fields: its sky colour and, unless "", its sky picture.
inline json CameraFields(const Vec4& sky, const std::string& skybox, float fieldOfView = 60) {
    json f = {{"fieldOfView", fieldOfView}, {"farClip", 1500}, {"background", C(sky)}};
    if (!skybox.empty()) f["skybox"] = Asset(skybox);
    return f;
}

// A visible part: a primitive mesh placed, turned and sized on its own object.
inline json Part(const std::string& name, const char* mesh, Vec3 at, Vec3 size, Vec4 colour,
                 Vec3 turn = Vec3(0)) {
    return {{"name", name},
            {"position", V(at)},
            {"rotation", V(turn)},
            {"scale", V(size)},
            {"components", {Comp("MeshRenderer", {{"mesh", Asset(mesh)}, {"color", C(colour)}})}}};
}

}  // namespace apex::scenejson
