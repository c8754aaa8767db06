/*
 * Wraps the GL objects that the passes share: shader programs, uniforms, offscreen targets,
 * full-screen draws and timing. A Program compiles its two stages behind a common header, links
 * them, and turns a failure into an exception carrying the driver's log. Targets and FullScreen
 * hold plain GL names that their owner frees through Destroy, while Program frees its own. Every
 * call that reaches GL needs a current context.
 */
#include "platform/render/GlUtil.h"

#include <glm/gtc/type_ptr.hpp>
#include <stdexcept>
#include <vector>

#include "platform/core/Assert.h"

namespace apex::gl {

namespace {

// Shaders are written once, without a #version line: desktop GL 3.3 core and WebGL2's GLSL ES
// 3.00 differ only in this header (ES has no default float precision, nor one for shadow maps).
#ifdef __EMSCRIPTEN__
const char* const kShaderHeader =
    "#version 300 es\nprecision highp float;\nprecision highp int;\n"
    "precision highp sampler2D;\nprecision highp sampler2DShadow;\n";
#else
// The closing newline matters: the shader's text follows directly, and #version must have a line
// to itself.
const char* const kShaderHeader = "#version 330 core\n";
#endif

// The length GL reports includes the closing zero. With no log it may be 0, and the single zeroed
// char then yields an empty string.
std::string InfoLog(GLuint object, bool program) {
    GLint len = 0;
    program ? glGetProgramiv(object, GL_INFO_LOG_LENGTH, &len)
            : glGetShaderiv(object, GL_INFO_LOG_LENGTH, &len);
    std::vector<char> text(size_t(std::max(len, 1)));
    program ? glGetProgramInfoLog(object, len, nullptr, text.data())
            : glGetShaderInfoLog(object, len, nullptr, text.data());
    return text.data();
}

// Returns a shader that the caller must delete; on failure it deletes the shader itself and
// throws.
GLuint CompileStage(const std::string& name, GLenum stage, const std::string& source) {
    APEX_ASSERT_MSG(source.rfind("#version", 0) != 0, "the shader header gives the version");
    GLuint s = glCreateShader(stage);
    // GL joins the two strings in order, so the header comes first; null lengths mean both end at
    // their zero.
    const char* src[2] = {kShaderHeader, source.c_str()};
    glShaderSource(s, 2, src, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        const std::string log = InfoLog(s, false);
        glDeleteShader(s);
        throw std::runtime_error(
            "shader " + name + (stage == GL_VERTEX_SHADER ? " (vertex): " : " (fragment): ") + log);
    }
    return s;
}

}  // namespace

Program::Program(const std::string& name, const std::string& vertex, const std::string& fragment) {
    GLuint vs = CompileStage(name, GL_VERTEX_SHADER, vertex);
    GLuint fs = 0;
    try {
        fs = CompileStage(name, GL_FRAGMENT_SHADER, fragment);
    } catch (...) {
        // A constructor that throws never runs its destructor, so the vertex stage is released by
        // hand here, as is the program after a failed link.
        glDeleteShader(vs);
        throw;
    }
    id_ = glCreateProgram();
    glAttachShader(id_, vs);
    glAttachShader(id_, fs);
    glLinkProgram(id_);
    // Attached shaders are only marked for deletion and go when the program does.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(id_, GL_LINK_STATUS, &ok);
    if (!ok) {
        // The log has to be read before the program is deleted.
        const std::string log = InfoLog(id_, true);
        glDeleteProgram(id_);
        id_ = 0;
        throw std::runtime_error("shader " + name + " (link): " + log);
    }
}

Program::~Program() {
    if (id_) glDeleteProgram(id_);
}

// Frees the program held so far, then takes the other's name and zeroes it there, so that just one
// destructor deletes it.
Program& Program::operator=(Program&& o) noexcept {
    if (this != &o) {
        if (id_) glDeleteProgram(id_);
        id_ = o.id_;
        o.id_ = 0;
    }
    return *this;
}

// The Set overloads write to the program in use, so Use comes first. GL ignores location -1, which
// Loc gives for a uniform the shader does not use.
void Set(GLint loc, float v) {
    glUniform1f(loc, v);
}
// Also serves samplers, whose value is the texture unit.
void Set(GLint loc, int v) {
    glUniform1i(loc, v);
}
void Set(GLint loc, const Vec2& v) {
    glUniform2fv(loc, 1, glm::value_ptr(v));
}
void Set(GLint loc, const Vec3& v) {
    glUniform3fv(loc, 1, glm::value_ptr(v));
}
void Set(GLint loc, const Vec4& v) {
    glUniform4fv(loc, 1, glm::value_ptr(v));
}
// No transpose: glm stores matrices by columns, as GL expects.
void Set(GLint loc, const glm::mat3& m) {
    glUniformMatrix3fv(loc, 1, GL_FALSE, glm::value_ptr(m));
}
void Set(GLint loc, const Mat4& m) {
    glUniformMatrix4fv(loc, 1, GL_FALSE, glm::value_ptr(m));
}

// A change of size or of depth rebuilds everything: 640x360 without depth, asked for with depth,
// is made anew. The texture name may then differ and the picture is undefined until drawn. A
// rebuild leaves the new framebuffer bound but not the viewport set, so call Bind before drawing.
void Target::Resize(int w, int h, bool withDepth) {
    if (fbo && w == width && h == height && (depth != 0) == withDepth) return;
    Destroy();
    width = w;
    height = h;
    glGenTextures(1, &color);
    glBindTexture(GL_TEXTURE_2D, color);
#ifdef __EMSCRIPTEN__
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
#else
    // Kept in the window's own byte order (an unsized format takes the order given): software
    // GL then scales it into the window by its fast path instead of converting each pixel.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
#endif
    // The default minifying filter wants mipmaps, and without them the texture would be
    // incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Reads past the border repeat the edge texel instead of wrapping to the far side.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color, 0);
    if (withDepth) {
        glGenRenderbuffers(1, &depth);
        glBindRenderbuffer(GL_RENDERBUFFER, depth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
    }
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        throw std::runtime_error("the driver refused an offscreen target of " + std::to_string(w) +
                                 "x" + std::to_string(h));
}

void Target::Destroy() {
    if (fbo) glDeleteFramebuffers(1, &fbo);
    if (color) glDeleteTextures(1, &color);
    if (depth) glDeleteRenderbuffers(1, &depth);
    fbo = color = depth = 0;
    width = height = 0;
}

// The viewport is not part of a framebuffer's state, so it is set along with the binding.
void Target::Bind() const {
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glViewport(0, 0, width, height);
}

void FullScreen::Init() {
    if (!vao_) glGenVertexArrays(1, &vao_);
}

void FullScreen::Destroy() {
    if (vao_) glDeleteVertexArrays(1, &vao_);
    vao_ = 0;
}

// gl_VertexID starts at `first`, so a shader can pick its shape by range. The program must already
// be in use, and the vertex array stays bound afterwards.
void FullScreen::Draw(int first, int vertices) const {
    glBindVertexArray(vao_);
    glDrawArrays(GL_TRIANGLES, first, vertices);
}

// Needs Draw(0, 6), as the default three vertices would give half the rectangle.
const char* const kFullScreenQuadVertex = R"(out vec2 vUv;
void main() {
    const vec2 corner[6] =
        vec2[6](vec2(0, 0), vec2(1, 0), vec2(0, 1), vec2(1, 0), vec2(1, 1), vec2(0, 1));
    vUv = corner[gl_VertexID];
    gl_Position = vec4(vUv * 2.0 - 1.0, 0.0, 1.0);
}
)";

// IDs 0, 1, 2 give p = (0,0), (2,0), (0,2), hence corners (-1,-1), (3,-1), (-1,3). The overhang is
// clipped, leaving vUv at 0..1 on screen.
const char* const kFullScreenVertex = R"(out vec2 vUv;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    vUv = p;
    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Work already queued is finished first, so it is not charged to the first pass.
PassTimer::PassTimer(bool on) : on_(on) {
    if (!on_) return;
    glFinish();
    last_ = std::chrono::steady_clock::now();
}

// Adds rather than assigns: marks at 2 ms and 5 ms add 2 and 3 to their totals.
void PassTimer::Mark(double& into) {
    if (!on_) return;
    glFinish();
    const auto now = std::chrono::steady_clock::now();
    into += std::chrono::duration<double, std::milli>(now - last_).count();
    last_ = now;
}

}  // namespace apex::gl
