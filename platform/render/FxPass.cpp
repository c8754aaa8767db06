/*
 * Draws particles and lamp glows as camera-facing quads after the solid scene. Draw gathers them
 * into two lists, one that covers what lies behind and one that adds light, then sets the blending
 * for each list and hands it to Flush, which turns the quads into triangles in one reused vertex
 * buffer. Init has to come before Draw, and all of it needs a current GL context.
 */
#include "platform/render/FxPass.h"

#include <algorithm>

#include "platform/fx/Light.h"
#include "platform/fx/ParticleSystem.h"
#include "platform/render/Renderer.h"
#include "platform/render/ScenePass.h"

namespace apex::gl {

namespace {

// Corners arrive already in world space, so only the view-projection is applied. The locations 0
// to 2 must match the attributes set up in Init.
const char* const kFxVertex = R"(layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aCorner;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProjection;
out vec2 vCorner;
out vec4 vColor;
void main() {
    vCorner = aCorner;
    vColor = aColor;
    gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

// Round, soft-edged: a puff of dust, a tongue of flame, the glow round a lamp.
const char* const kFxFragment = R"(in vec2 vCorner;
in vec4 vColor;
out vec4 fragColor;
void main() {
    float r = length(vCorner);
    float a = vColor.a * clamp(1.0 - r, 0.0, 1.0);
    a *= a * (3.0 - 2.0 * a) ;
    if (a <= 0.0) discard;
    fragColor = vec4(vColor.rgb * a, a);
}
)";

}  // namespace

void FxPass::Init() {
    program_ = Program("fx", kFxVertex, kFxFragment);
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, corner)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, color)));
    glBindVertexArray(0);
}

// Zeroed names and an empty program make a second call harmless.
void FxPass::Destroy() {
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (vao_) glDeleteVertexArrays(1, &vao_);
    vbo_ = vao_ = 0;
    program_ = Program();
}

// Relies on Draw having bound the program, the vertex array and the blend mode.
void FxPass::Flush(const std::vector<Quad>& quads, const View& view, RenderStats& stats) {
    if (quads.empty()) return;
    // The camera's right and up in the world: rows of the view's turn.
    const Vec3 right(view.view[0][0], view.view[1][0], view.view[2][0]);
    const Vec3 up(view.view[0][1], view.view[1][1], view.view[2][1]);
    vertices_.clear();
    vertices_.reserve(quads.size() * 6);
    for (const Quad& q : quads) {
        // A particle of size 2 has half 1, so its corners lie 1 m either way along right and up.
        const Vec3 r = right * q.half, u = up * q.half;
        const Vertex a{q.centre - r - u, {-1, -1}, q.color}, b{q.centre + r - u, {1, -1}, q.color},
            c{q.centre + r + u, {1, 1}, q.color}, d{q.centre - r + u, {-1, 1}, q.color};
        vertices_.insert(vertices_.end(), {a, b, c, a, c, d});
    }
    // The vertex array does not record this binding, so it is made again before the upload.
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices_.size() * sizeof(Vertex)), vertices_.data(),
                 GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, GLsizei(vertices_.size()));
    ++stats.drawCalls;
    stats.triangles += int(quads.size() * 2);
}

void FxPass::Draw(Engine& engine, const View& view, RenderStats& stats) {
    std::vector<Quad> covering, glowing;
    // Depth along the view direction, not straight-line distance, so it compares directly with the
    // near plane.
    auto distance = [&](const Vec3& p) { return glm::dot(p - view.position, view.forward); };
    for (ParticleSystem* ps : engine.FindObjectsOfType<ParticleSystem>()) {
        if (!ps->isActiveAndEnabled()) continue;
        auto& out = ps->additive ? glowing : covering;
        for (const Particle& p : ps->particles()) {
            const Vec3 at = ps->WorldPosition(p);
            const float d = distance(at);
            // Judged by the centre: a quad goes whole once its centre is nearer than the near
            // plane.
            if (d < view.nearClip) continue;
            out.push_back({at, p.size * 0.5f, ps->ColorOf(p), d});
        }
    }
    for (Light* l : engine.FindObjectsOfType<Light>()) {
        const float g = l->Glow();
        if (g <= 0) continue;
        const Vec3 at = l->transform().position();
        const float d = distance(at);
        if (d < view.nearClip) continue;
        Vec4 c = l->color;
        c.w = g;
        // The glow swells with its strength: at g = 0.5 the half-width is 0.8 of glowSize, at 1
        // all of it.
        glowing.push_back({at, l->glowSize * (0.6f + 0.4f * g), c, d});
    }
    if (covering.empty() && glowing.empty()) return;
    // Far ones first, so the near cover them.
    auto farFirst = [](const Quad& a, const Quad& b) { return a.distance > b.distance; };
    // Only the covering list needs an order; adding light gives the same sum in any order.
    std::sort(covering.begin(), covering.end(), farFirst);

    program_.Use();
    Set(program_.Loc("uViewProjection"), view.viewProjection);
    glBindVertexArray(vao_);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    // Quads are hidden by solid things but must not cut holes in one another through their clear
    // corners.
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);  // the colour comes premultiplied
    Flush(covering, view, stats);
    glBlendFunc(GL_ONE, GL_ONE);  // flames and lamps add light
    Flush(glowing, view, stats);
    glDisable(GL_BLEND);
    // Must be back on before the next depth clear, which the mask would otherwise block.
    glDepthMask(GL_TRUE);
    glBindVertexArray(0);
}

}  // namespace apex::gl
