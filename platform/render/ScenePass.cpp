#include "platform/render/ScenePass.h"

#include <algorithm>
#include <cmath>

#include "platform/fx/Light.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Renderer.h"

namespace apex::gl {

namespace {

// Sky colours from the camera's background: it is the sky overhead; the horizon is paler and
// the ground haze a touch darker, as on a clear day.
const char* const kSkyFunctions = R"(
uniform vec3 uZenith;
uniform vec3 uHorizon;
uniform vec3 uGround;
uniform vec3 uToLight;
uniform vec3 uSunColor;
// The haze over the ground: the sky without the sun.
vec3 HazeColor(vec3 dir) {
    float up = dir.y;
    return up > 0.0 ? mix(uHorizon, uZenith, sqrt(clamp(up, 0.0, 1.0)))
                    : mix(uHorizon, uGround, clamp(-up * 6.0, 0.0, 1.0));
}
// The sun's glow around it, and its disc.
vec3 SunGlow(float s) { return uSunColor * (pow(s, 8.0) * 0.18); }
vec3 SunDisc(float s) { return uSunColor * (pow(s, 900.0) * 2.0); }
)";

// The sun's light and the haze are worked out per vertex: they change slowly over a surface,
// and the pixels are where a software rasteriser spends its time. Local lights, which fall off
// within a few metres, stay per pixel in the program built with LOCAL_LIGHTS, which only what
// they reach is drawn with.
const char* const kMeshVertex = R"(layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
#ifdef VERTEX_COLORS
layout(location = 3) in vec4 aColor;  // kColorAttribute: each merged part's own
uniform vec4 uColor;
out vec4 vColor;  // premultiplied
#endif
uniform mat4 uModel;
uniform mat3 uNormalMatrix;
uniform mat4 uViewProjection;
uniform mat4 uShadowMatrix;
uniform float uNormalOffset;
uniform vec3 uCameraPosition;
uniform float uFogDensity;
out vec2 vUv;
out vec3 vShadow;
out vec2 vSun;   // the sun's share (without shadow), and the sky's
out vec4 vHaze;  // colour, and how much of it covers the surface
#ifdef LOCAL_LIGHTS
out vec3 vWorld;
out vec3 vNormal;
#endif
void main() {
    vec4 world = uModel * vec4(aPosition, 1.0);
    vec3 normal = uNormalMatrix * aNormal;
    vUv = aUv;
#ifdef VERTEX_COLORS
    vec4 color = aColor * uColor;
    vColor = vec4(color.rgb * color.a, color.a);
#endif
    float len = length(normal);
    vec3 n = len > 0.0 ? normal / len : vec3(0.0);
    // Pushed off the surface a little so it does not shadow itself.
    vShadow = (uShadowMatrix * vec4(world.xyz + n * uNormalOffset, 1.0)).xyz;
    // Light from the sky is a little stronger on faces that look up.
    vSun = vec2(max(dot(n, uToLight), 0.0), 0.8 + 0.2 * n.y);
    vec3 toPoint = world.xyz - uCameraPosition;
    float dist = length(toPoint);
    vHaze = vec4(HazeColor(toPoint / max(dist, 1e-4)), 1.0 - exp(-dist * uFogDensity));
#ifdef LOCAL_LIGHTS
    vWorld = world.xyz;
    vNormal = normal;
#endif
    gl_Position = uViewProjection * world;
}
)";

const char* const kMeshFragment = R"(
in vec2 vUv;
in vec3 vShadow;
in vec2 vSun;
in vec4 vHaze;
#ifdef VERTEX_COLORS
in vec4 vColor;
#else
uniform vec4 uColor;
#endif
uniform sampler2D uTexture;
uniform sampler2DShadow uShadowMap;
uniform float uLit;
uniform float uShadows;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
#ifdef LOCAL_LIGHTS
in vec3 vWorld;
in vec3 vNormal;
// Local lights: position and range; direction and the cosines of the cone's edge (a point
// light has its outer cosine below -1); colour times intensity.
const int kMaxLights = 8;
uniform int uLightCount;
uniform vec4 uLightPos[kMaxLights];
uniform vec4 uLightDir[kMaxLights];
uniform vec3 uLightCol[kMaxLights];
vec3 LocalLight(vec3 n) {
    vec3 sum = vec3(0.0);
    for (int i = 0; i < uLightCount; ++i) {
        vec3 toLight = uLightPos[i].xyz - vWorld;
        float d = length(toLight);
        if (d >= uLightPos[i].w || d < 1e-4) continue;
        vec3 l = toLight / d;
        float fade = 1.0 - d / uLightPos[i].w;
        float cone = smoothstep(uLightDir[i].w, uLightDir[i].w + 0.08, dot(-l, uLightDir[i].xyz));
        if (uLightDir[i].w < -1.0) cone = 1.0;
        sum += uLightCol[i] * max(dot(n, l), 0.0) * fade * fade * cone;
    }
    return sum;
}
#endif
out vec4 fragColor;
void main() {
    // Textures are premultiplied; so is the colour here.
#ifdef VERTEX_COLORS
    vec4 albedo = texture(uTexture, vUv) * vColor;
#else
    vec4 albedo = texture(uTexture, vUv) * vec4(uColor.rgb * uColor.a, uColor.a);
#endif
    vec3 c = albedo.rgb;
    if (uLit > 0.5) {
        float diffuse = vSun.x;
        vec2 edge = abs(vShadow.xy * 2.0 - 1.0);
        float reach = max(edge.x, edge.y);
        // Far ground outside the shadowed square skips the lookup altogether.
        if (uShadows > 0.5 && diffuse > 0.0 && reach < 1.0) {
            float lit = texture(uShadowMap, vShadow);
            diffuse *= mix(lit, 1.0, smoothstep(0.8, 1.0, reach));
        }
        vec3 light = uAmbient * vSun.y + uLightColor * diffuse;
#ifdef LOCAL_LIGHTS
        light += LocalLight(normalize(vNormal));
#endif
        c *= light;
    }
    fragColor = vec4(mix(c, vHaze.rgb * albedo.a, vHaze.a), albedo.a);
}
)";

const char* const kShadowVertex = R"(layout(location = 0) in vec3 aPosition;
uniform mat4 uMvp;
void main() { gl_Position = uMvp * vec4(aPosition, 1.0); }
)";

const char* const kShadowFragment = R"(void main() {}
)";

// The sky behind everything: depth 1, so only pixels nothing covered are shaded. Its colour
// changes slowly over the screen and is worked out at the corners of a grid of cells; only
// the sun's small disc is shaded per pixel, in a view that holds the sun. With SKYBOX the
// camera's sky picture is laid over the gradient by its alpha: one cube-map read a pixel, along
// the interpolated ray (a cube map needs no unit vector).
const char* const kSkyVertex = R"(uniform mat4 uInverseViewProjection;
uniform vec3 uCameraPosition;
out vec3 vColor;
out vec3 vRay;
#ifdef SKYBOX
out vec3 vGlow;
#endif
const int kColumns = 16;  // kSkyColumns, kSkyRows below
const int kRows = 10;
const ivec2 kCorner[6] = ivec2[6](ivec2(0, 0), ivec2(1, 0), ivec2(0, 1), ivec2(0, 1), ivec2(1, 0),
                                  ivec2(1, 1));
void main() {
    int cell = gl_VertexID / 6;
    ivec2 at = ivec2(cell % kColumns, cell / kColumns) + kCorner[gl_VertexID % 6];
    vec2 p = vec2(float(at.x) / float(kColumns), float(at.y) / float(kRows)) * 2.0 - 1.0;
    vec4 far = uInverseViewProjection * vec4(p, 1.0, 1.0);
    vec3 dir = normalize(far.xyz / far.w - uCameraPosition);
    vRay = dir;
#ifdef SKYBOX
    vColor = HazeColor(dir);
    vGlow = SunGlow(max(dot(dir, uToLight), 0.0));
#else
    vColor = HazeColor(dir) + SunGlow(max(dot(dir, uToLight), 0.0));
#endif
    gl_Position = vec4(p, 1.0, 1.0);
}
)";
constexpr int kSkyColumns = 16, kSkyRows = 10;

const char* const kSkyFragment = R"(
in vec3 vColor;
in vec3 vRay;
uniform float uSunInView;
#ifdef SKYBOX
in vec3 vGlow;
uniform samplerCube uSkybox;
#endif
out vec4 fragColor;
void main() {
#ifdef SKYBOX
    vec4 picture = texture(uSkybox, vRay);  // premultiplied
    vec3 c = picture.rgb + vColor * (1.0 - picture.a) + vGlow;
#else
    vec3 c = vColor;
#endif
    if (uSunInView > 0.5) c += SunDisc(max(dot(normalize(vRay), uToLight), 0.0));
    fragColor = vec4(c, 1.0);
}
)";

std::string WithSky(const char* body) {
    return std::string(kSkyFunctions) + body;
}

struct Sun {
    Vec3 toLight = glm::normalize(Vec3(-0.35f, 0.8f, -0.45f));
    Vec3 color{1, 0.96f, 0.9f};
    Vec3 ambient{0.42f, 0.46f, 0.55f};
    bool shadows = true;
};

Sun SunOf(Engine& engine) {
    Sun sun;
    for (DirectionalLight* l : engine.FindObjectsOfType<DirectionalLight>()) {
        if (!l->isActiveAndEnabled()) continue;
        // The light travels along the object's forward axis.
        const Vec3 f = l->transform().forward();
        if (glm::length(f) > 0) sun.toLight = -glm::normalize(f);
        sun.color = Vec3(l->color) * l->intensity;
        sun.ambient = Vec3(l->ambient);
        sun.shadows = l->shadows;
        return sun;
    }
    return sun;
}

// The local lights that shine, nearest the camera first, as the mesh shader takes them.
struct LocalLights {
    static constexpr int kMax = 8;
    int count = 0;
    Vec4 pos[kMax]{}, dir[kMax]{};
    Vec3 col[kMax]{};
};

LocalLights LightsOf(Engine& engine, const Vec3& eye) {
    std::vector<Light*> lights;
    for (Light* l : engine.FindObjectsOfType<Light>())
        if (l->isActiveAndEnabled() && l->range > 0 && l->intensity > 0) lights.push_back(l);
    std::sort(lights.begin(), lights.end(), [&](const Light* a, const Light* b) {
        return glm::distance(a->transform().position(), eye) <
               glm::distance(b->transform().position(), eye);
    });
    LocalLights out;
    for (Light* l : lights) {
        if (out.count == LocalLights::kMax) break;
        const int i = out.count++;
        out.pos[i] = Vec4(l->transform().position(), l->range);
        const float cosEdge =
            l->kind == Light::Kind::Spot
                ? std::cos(std::clamp(l->spotAngle, 1.0f, 179.0f) * 0.5f * kDeg2Rad)
                : -2.0f;
        out.dir[i] = Vec4(glm::normalize(l->transform().forward()), cosEdge);
        out.col[i] = Vec3(l->color) * l->intensity;
    }
    return out;
}

// Frustum planes (xyz normal pointing in, w distance) from a view-projection matrix.
void FrustumPlanes(const Mat4& m, Vec4 out[6]) {
    const Vec4 r0(m[0][0], m[1][0], m[2][0], m[3][0]);
    const Vec4 r1(m[0][1], m[1][1], m[2][1], m[3][1]);
    const Vec4 r2(m[0][2], m[1][2], m[2][2], m[3][2]);
    const Vec4 r3(m[0][3], m[1][3], m[2][3], m[3][3]);
    out[0] = r3 + r0;
    out[1] = r3 - r0;
    out[2] = r3 + r1;
    out[3] = r3 - r1;
    out[4] = r3 + r2;
    out[5] = r3 - r2;
    for (int i = 0; i < 6; ++i) {
        const float l = glm::length(Vec3(out[i]));
        if (l > 0) out[i] /= l;
    }
}

// The half size along the world's axes of a box of half size `h` under `m`.
Vec3 WorldHalfSize(const Mat4& m, const Vec3& h) {
    return glm::abs(Vec3(m[0])) * h.x + glm::abs(Vec3(m[1])) * h.y + glm::abs(Vec3(m[2])) * h.z;
}

bool BoxVisible(const Vec4 planes[6], const Vec3& c, const Vec3& h) {
    for (int i = 0; i < 6; ++i) {
        const Vec3 n(planes[i]);
        if (glm::dot(n, c) + planes[i].w < -glm::dot(glm::abs(n), h)) return false;
    }
    return true;
}

// Small detailed meshes are drawn from their coarse copy once they cover fewer pixels than
// this across their radius.
constexpr float kCoarseBelowPixels = 24;
// A big mesh's chunk is drawn from its coarse copy once the copy's cells, at the chunk's
// nearest point, cover fewer pixels than this.
constexpr float kCoarseCellBelowPixels = 24;

// Software GL starts rasterising what it was given only at a flush: handing the scene over in
// batches lets its threads draw while this one still submits (a fifth off the frame on two
// cores of llvmpipe); a GPU takes the hint for nothing.
constexpr int kFlushEveryTriangles = 2000;

// Draws the mesh's chunks that `visible` keeps (all of a mesh without chunks), joining
// neighbours into one call; `coarse` picks the mesh's coarse copy where it has one, and
// `coarseChunk` a chunk's, given its cell's size in world units and the chunk's box. Returns
// the triangles drawn and counts the calls.
template <class Visible, class CoarseChunk>
int DrawChunks(const GpuMesh& mesh, const Mat4& model, bool coarse, Visible&& visible,
               CoarseChunk&& coarseChunk, int& calls) {
    glBindVertexArray(mesh.vao);
    if (mesh.chunks.empty()) {
        const bool c = coarse && mesh.coarseCount > 0;
        const GLsizei count = c ? mesh.coarseCount : mesh.indexCount;
        glDrawElements(GL_TRIANGLES, count, GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(intptr_t(c ? mesh.coarseFirst : 0) *
                                               intptr_t(sizeof(uint32_t))));
        ++calls;
        return count / 3;
    }
    // The cell's size in the world: the longest of the model's axes.
    const float cell =
        mesh.coarseCell * std::max({glm::length(Vec3(model[0])), glm::length(Vec3(model[1])),
                                    glm::length(Vec3(model[2]))});
    int triangles = 0;
    GLsizei first = 0, count = 0;
    auto flush = [&] {
        if (count == 0) return;
        glDrawElements(GL_TRIANGLES, count, GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(intptr_t(first) * intptr_t(sizeof(uint32_t))));
        ++calls;
        triangles += count / 3;
        count = 0;
    };
    for (const MeshChunk& c : mesh.chunks) {
        const Vec3 centre = Vec3(model * Vec4(c.center, 1));
        const Vec3 halfSize = WorldHalfSize(model, c.halfSize);
        if (!visible(centre, halfSize)) {
            flush();
            continue;
        }
        const bool far = c.coarseCount > 0 && coarseChunk(cell, centre, halfSize);
        const GLsizei f = far ? c.coarseFirst : c.first, n = far ? c.coarseCount : c.count;
        if (count > 0 && f != first + count) flush();
        if (count == 0) first = f;
        count += n;
    }
    flush();
    return triangles;
}

}  // namespace

View ViewOf(const Camera& camera, float aspect) {
    View v;
    const Transform& t = camera.transform();
    v.position = t.position();
    v.forward = t.forward();
    v.nearClip = std::max(camera.nearClip, 1e-3f);
    v.farClip = std::max(camera.farClip, v.nearClip * 2);
    const float fov = std::clamp(camera.fieldOfView, 1.0f, 179.0f) * kDeg2Rad;
    // Left-handed both: the engine's +x is to the right of a camera looking along +z.
    v.view = glm::lookAtLH(v.position, v.position + v.forward, t.up());
    v.projection = glm::perspectiveLH_NO(fov, std::max(aspect, 1e-3f), v.nearClip, v.farClip);
    v.viewProjection = v.projection * v.view;
    return v;
}

void ScenePass::Init() {
    const char* const names[kMeshPrograms] = {"mesh", "mesh with lights", "merged mesh",
                                              "merged mesh with lights"};
    for (int i = 0; i < kMeshPrograms; ++i) {
        const std::string defines = std::string(i & kWithLights ? "#define LOCAL_LIGHTS 1\n" : "") +
                                    (i & kWithColors ? "#define VERTEX_COLORS 1\n" : "");
        mesh_[i].Init(names[i], defines + WithSky(kMeshVertex), defines + WithSky(kMeshFragment));
    }
    shadow_ = Program("shadow", kShadowVertex, kShadowFragment);
    sky_ = Program("sky", WithSky(kSkyVertex), WithSky(kSkyFragment));
    const std::string skybox = "#define SKYBOX 1\n";
    skybox_ = Program("skybox", skybox + WithSky(kSkyVertex), skybox + WithSky(kSkyFragment));
    fullScreen_.Init();
    fx_.Init();

    glGenTextures(1, &shadowMap_);
    glBindTexture(GL_TEXTURE_2D, shadowMap_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, kShadowSize, kShadowSize, 0,
                 GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // WebGL2 has no border colour: the mesh shader never looks outside the map instead.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &shadowFbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowMap_, 0);
    const GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void ScenePass::MeshProgram::Init(const std::string& name, const std::string& vertex,
                                  const std::string& fragment) {
    program = Program(name, vertex, fragment);
    model = program.Loc("uModel");
    normal = program.Loc("uNormalMatrix");
    color = program.Loc("uColor");
    lit = program.Loc("uLit");
}

void ScenePass::Destroy() {
    for (MeshProgram& mp : mesh_) mp = {};
    shadow_ = {};
    sky_ = {};
    skybox_ = {};
    fullScreen_.Destroy();
    fx_.Destroy();
    merger_.Destroy();
    if (shadowFbo_) glDeleteFramebuffers(1, &shadowFbo_);
    if (shadowMap_) glDeleteTextures(1, &shadowMap_);
    shadowFbo_ = shadowMap_ = 0;
}

Mat4 ScenePass::DrawShadows(const View& view, const Vec3& toLight, RenderStats& stats) {
    // A square of ground around the camera, mostly ahead of it, seen straight down the light.
    const float half = kShadowArea * 0.5f;
    // Looking straight down, the square is centred under the camera.
    const Vec3 ahead(view.forward.x, 0, view.forward.z);
    const Vec3 center = view.position + ahead * (half * 0.6f);
    const Vec3 up = std::abs(toLight.y) > 0.99f ? Vec3(0, 0, 1) : Vec3(0, 1, 0);
    const Mat4 lightView = glm::lookAt(Vec3(0), -toLight, up);
    Vec3 c = Vec3(lightView * Vec4(center, 1));
    // Whole texels only, so the shadows' edges don't crawl as the camera moves.
    const float texel = kShadowArea / float(kShadowSize);
    c.x = std::floor(c.x / texel) * texel;
    c.y = std::floor(c.y / texel) * texel;
    const float depthRange = 400;
    const Mat4 lightProjection = glm::ortho(c.x - half, c.x + half, c.y - half, c.y + half,
                                            -c.z - depthRange, -c.z + depthRange);
    const Mat4 lightViewProjection = lightProjection * lightView;

    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glViewport(0, 0, kShadowSize, kShadowSize);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5f, 2.0f);
    shadow_.Use();
    const GLint mvp = shadow_.Loc("uMvp");
    // Inside the square, seen down the light, whatever its height.
    const Vec3 lightX(lightView[0][0], lightView[1][0], lightView[2][0]);
    const Vec3 lightY(lightView[0][1], lightView[1][1], lightView[2][1]);
    auto inSquare = [&](const Vec3& centre, const Vec3& halfSize) {
        const Vec3 q = Vec3(lightView * Vec4(centre, 1));
        return std::abs(q.x - c.x) <= half + glm::dot(glm::abs(lightX), halfSize) &&
               std::abs(q.y - c.y) <= half + glm::dot(glm::abs(lightY), halfSize);
    };
    for (const Item& it : items_) {
        if (!it.castShadows || it.color.w < 1) continue;
        if (!inSquare(it.center, it.halfSize)) continue;
        Set(mvp, lightViewProjection * it.model);
        ++stats.shadowCasters;
        // A shadow map texel is a hand's width: the shadow of a wheel needs no spokes.
        const bool coarse = it.radius / texel < kCoarseBelowPixels;
        stats.triangles += DrawChunks(
            *it.mesh, it.model, coarse, inSquare,
            [](float, const Vec3&, const Vec3&) { return false; }, stats.drawCalls);
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
    const Mat4 bias = glm::translate(Mat4(1), Vec3(0.5f)) * glm::scale(Mat4(1), Vec3(0.5f));
    return bias * lightViewProjection;
}

void ScenePass::Draw(Engine& engine, GpuCache& cache, const Camera& camera, int width, int height,
                     RenderStats& stats) {
    PassTimer timer(stats.timed);
    GLint target = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &target);
    const View view = ViewOf(camera, float(width) / float(std::max(height, 1)));
    const Sun sun = SunOf(engine);
    merger_.Collect(engine, cache, merging_, items_);
    stats.mergedParts = merger_.mergedParts();

    Mat4 shadowMatrix(1);
    const bool shadows = sun.shadows && std::any_of(items_.begin(), items_.end(),
                                                    [](const Item& it) { return it.castShadows; });
    if (shadows) shadowMatrix = DrawShadows(view, sun.toLight, stats);
    timer.Mark(stats.shadowMs);

    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(target));
    glViewport(0, 0, width, height);
    const Vec3 zenith = Vec3(camera.background) * 0.85f;
    const Vec3 horizon = glm::mix(Vec3(camera.background), Vec3(0.9f, 0.93f, 0.96f), 0.55f);
    const Vec3 ground = horizon * 0.92f;
    // Where nothing is drawn and the sky is not either, it is the haze below the horizon.
    glClearColor(ground.x, ground.y, ground.z, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
    glDisable(GL_CULL_FACE);  // track walls and terrain are one-sided sheets seen from both
    glDisable(GL_BLEND);

    Vec4 planes[6];
    FrustumPlanes(view.viewProjection, planes);
    std::vector<const Item*> opaque, blended;
    for (const Item& it : items_) {
        if (!BoxVisible(planes, it.center, it.halfSize)) continue;
        (it.color.w < 1 ? blended : opaque).push_back(&it);
    }
    // Small things first: they hide most of the big ground sheets from the pixel shader.
    std::sort(opaque.begin(), opaque.end(), [&](const Item* a, const Item* b) {
        return a->radius != b->radius ? a->radius < b->radius
                                      : glm::distance(a->center, view.position) <
                                            glm::distance(b->center, view.position);
    });
    std::sort(blended.begin(), blended.end(), [&](const Item* a, const Item* b) {
        return glm::distance(a->center, view.position) > glm::distance(b->center, view.position);
    });

    const LocalLights locals = LightsOf(engine, view.position);
    for (const MeshProgram& mp : mesh_) {
        const Program& p = mp.program;
        p.Use();
        Set(p.Loc("uViewProjection"), view.viewProjection);
        Set(p.Loc("uShadowMatrix"), shadowMatrix);
        Set(p.Loc("uNormalOffset"), shadows ? 1.5f * kShadowArea / float(kShadowSize) : 0.0f);
        Set(p.Loc("uShadows"), shadows ? 1.0f : 0.0f);
        Set(p.Loc("uToLight"), sun.toLight);
        Set(p.Loc("uLightColor"), sun.color);
        Set(p.Loc("uSunColor"), sun.color);
        Set(p.Loc("uAmbient"), sun.ambient);
        Set(p.Loc("uCameraPosition"), view.position);
        // Haze thick enough that the far clip is lost in it rather than cut off.
        Set(p.Loc("uFogDensity"), 2.3f / view.farClip);
        Set(p.Loc("uZenith"), zenith);
        Set(p.Loc("uHorizon"), horizon);
        Set(p.Loc("uGround"), ground);
        Set(p.Loc("uTexture"), 0);
        Set(p.Loc("uShadowMap"), 1);
    }
    for (int i = kWithLights; i < kMeshPrograms; i += kWithLights) {
        const Program& p = mesh_[i].program;
        p.Use();
        glUniform1i(p.Loc("uLightCount"), locals.count);
        glUniform4fv(p.Loc("uLightPos"), LocalLights::kMax, &locals.pos[0].x);
        glUniform4fv(p.Loc("uLightDir"), LocalLights::kMax, &locals.dir[0].x);
        glUniform3fv(p.Loc("uLightCol"), LocalLights::kMax, &locals.col[0].x);
    }
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, shadowMap_);
    glActiveTexture(GL_TEXTURE0);
    glBindSampler(0, cache.RepeatSampler());
    // Only what a local light reaches pays for the lights, pixel by pixel.
    auto reached = [&](const Item& it) {
        if (!it.lit) return false;
        for (int i = 0; i < locals.count; ++i)
            if (glm::distance(Vec3(locals.pos[i]), it.center) < it.radius + locals.pos[i].w)
                return true;
        return false;
    };
    // Pixels across per unit of size at unit distance, near the middle of the view.
    const float pixelsPerRadian = view.projection[1][1] * 0.5f * float(height);
    const MeshProgram* current = nullptr;
    auto draw = [&](const Item& it) {
        const MeshProgram& mp =
            mesh_[(reached(it) ? kWithLights : 0) | (it.mesh->vertexColors ? kWithColors : 0)];
        if (current != &mp) {
            mp.program.Use();
            current = &mp;
        }
        Set(mp.model, it.model);
        Set(mp.normal, glm::transpose(glm::inverse(glm::mat3(it.model))));
        Set(mp.color, it.color);
        Set(mp.lit, it.lit ? 1.0f : 0.0f);
        glBindTexture(GL_TEXTURE_2D, cache.TextureOf(it.texture));
        ++stats.meshesDrawn;

        const float distance = glm::distance(it.center, view.position);
        const bool coarse = it.radius * pixelsPerRadian < kCoarseBelowPixels * distance;
        stats.triangles += DrawChunks(
            *it.mesh, it.model, coarse,
            [&](const Vec3& centre, const Vec3& halfSize) {
                return BoxVisible(planes, centre, halfSize);
            },
            [&](float cell, const Vec3& centre, const Vec3& halfSize) {
                const Vec3 gap = glm::max(glm::abs(view.position - centre) - halfSize, Vec3(0));
                return cell * pixelsPerRadian < kCoarseCellBelowPixels * glm::length(gap);
            },
            stats.drawCalls);
    };
    int handedOver = stats.triangles;
    for (const Item* it : opaque) {
        draw(*it);
        if (stats.triangles - handedOver >= kFlushEveryTriangles) {
            glFlush();
            handedOver = stats.triangles;
        }
    }
    timer.Mark(stats.opaqueMs);

    const GLuint cube = cache.CubeOf(camera.skybox);
    const Program& sky = cube ? skybox_ : sky_;
    sky.Use();
    Set(sky.Loc("uInverseViewProjection"), glm::inverse(view.viewProjection));
    Set(sky.Loc("uCameraPosition"), view.position);
    Set(sky.Loc("uZenith"), zenith);
    Set(sky.Loc("uHorizon"), horizon);
    Set(sky.Loc("uGround"), ground);
    Set(sky.Loc("uToLight"), sun.toLight);
    Set(sky.Loc("uSunColor"), sun.color);
    // The sun, infinitely far, in the view (with room for its disc)?
    const Vec4 sunClip = view.viewProjection * Vec4(sun.toLight, 0);
    const bool sunInView = sunClip.w > 0 && std::abs(sunClip.x) < sunClip.w * 1.1f &&
                           std::abs(sunClip.y) < sunClip.w * 1.1f;
    Set(sky.Loc("uSunInView"), sunInView ? 1.0f : 0.0f);
    if (cube) {
        glBindSampler(0, 0);  // the cube map's own filtering
        glBindTexture(GL_TEXTURE_CUBE_MAP, cube);
        Set(sky.Loc("uSkybox"), 0);
    }
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    // Rows of the sky's grid (from the bottom) whose corners all look far enough down are the
    // plain haze of the clear: only the rows above are drawn.
    const Mat4 toWorld = glm::inverse(view.viewProjection);
    int firstRow = kSkyRows;
    for (int row = kSkyRows; row >= 0; --row)
        for (int column = 0; column <= kSkyColumns; ++column) {
            const Vec2 p = Vec2(float(column) / kSkyColumns, float(row) / kSkyRows) * 2.0f - 1.0f;
            const Vec4 far = toWorld * Vec4(p, 1, 1);
            const Vec3 dir = glm::normalize(Vec3(far) / far.w - view.position);
            // The haze is the ground's colour from 1/6 down (a little room for rounding), and
            // the sun's glow is nothing further than about 50 degrees from it.
            if (dir.y > -0.15f || glm::dot(dir, sun.toLight) > 0.6f)
                firstRow = std::min(firstRow, std::max(row - 1, 0));
        }
    if (firstRow < kSkyRows)
        fullScreen_.Draw(firstRow * kSkyColumns * 6, (kSkyRows - firstRow) * kSkyColumns * 6);
    ++stats.drawCalls;
    if (cube) {
        glBindTexture(GL_TEXTURE_CUBE_MAP, 0);
        glBindSampler(0, cache.RepeatSampler());
    }
    timer.Mark(stats.skyMs);

    if (!blended.empty()) {
        current = nullptr;  // the sky's program is in use
        glEnable(GL_BLEND);
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glDepthFunc(GL_LESS);
        // See-through things show their near side only, or the far one would double them.
        // Seen through the left-handed view, outward faces wind clockwise on screen.
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        for (const Item* it : blended) {
            glFrontFace(glm::determinant(glm::mat3(it->model)) < 0 ? GL_CCW : GL_CW);
            draw(*it);
        }
        glFrontFace(GL_CCW);
        glDisable(GL_CULL_FACE);
        glDisable(GL_BLEND);
    }
    glBindSampler(0, 0);
    timer.Mark(stats.blendedMs);
    fx_.Draw(engine, view, stats);
    timer.Mark(stats.fxMs);
    glDepthMask(GL_TRUE);
    glDisable(GL_DEPTH_TEST);
    glBindVertexArray(0);
}

}  // namespace apex::gl
