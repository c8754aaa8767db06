#pragma once
// Small OpenGL helpers shared by the renderer's passes. Internal to platform/render.
#include <epoxy/gl.h>

#include <chrono>
#include <string>

#include "platform/core/Math.h"

namespace apex::gl {

// A linked shader program. Throws std::runtime_error with the driver's log on failure.
class Program {
  public:
    Program() = default;
    Program(const std::string& name, const std::string& vertex, const std::string& fragment);
    ~Program();
    Program(Program&& o) noexcept : id_(o.id_) { o.id_ = 0; }
    Program& operator=(Program&& o) noexcept;
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    GLuint id() const { return id_; }
    void Use() const { glUseProgram(id_); }
    GLint Loc(const char* uniform) const { return glGetUniformLocation(id_, uniform); }

  private:
    GLuint id_ = 0;
};

void Set(GLint loc, float v);
void Set(GLint loc, int v);
void Set(GLint loc, const Vec2& v);
void Set(GLint loc, const Vec3& v);
void Set(GLint loc, const Vec4& v);
void Set(GLint loc, const glm::mat3& m);
void Set(GLint loc, const Mat4& m);

// An offscreen picture to draw into: a colour texture and, optionally, a depth buffer.
struct Target {
    GLuint fbo = 0;
    GLuint color = 0;
    GLuint depth = 0;
    int width = 0;
    int height = 0;

    // Makes or remakes it at this size; a no-op when it already is that size.
    void Resize(int w, int h, bool withDepth);
    void Destroy();
    void Bind() const;
};

// A full-screen triangle drawn from gl_VertexID; core profile wants a bound vertex array.
class FullScreen {
  public:
    void Init();
    void Destroy();
    // Three vertices make the full-screen triangle; shaders that make their own (from
    // gl_VertexID, with no buffers) may ask for more.
    void Draw(int first = 0, int vertices = 3) const;

  private:
    GLuint vao_ = 0;
};

// Times passes for benchmarks: Mark waits for the GPU and adds the wall time since the last
// mark to `into`. Does nothing when off, so the driver may overlap work as usual.
class PassTimer {
  public:
    explicit PassTimer(bool on);
    void Mark(double& into);

  private:
    bool on_;
    std::chrono::steady_clock::time_point last_;
};

// The vertex shader of full-screen passes: vUv covers 0..1 over the target.
extern const char* const kFullScreenVertex;
// The same as a rectangle of two triangles (six vertices): software GL copies and scales an
// axis-aligned rectangle of one texture read by a fast path it never takes for the triangle.
extern const char* const kFullScreenQuadVertex;

}  // namespace apex::gl
