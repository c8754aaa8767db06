/*
 * Blurs a picture in place by working on a quarter-size copy. Apply shrinks the picture into one
 * of two small targets, blurs back and forth between them, then draws the last result over the
 * original. Init must have built the three programs and the full-screen geometry first, and
 * Destroy lets go of them and of both targets.
 */
#include "platform/render/BlurPass.h"

#include <algorithm>
#include <utility>

namespace apex::gl {

namespace {

// Four bilinear taps one texel off each corner: a 4x4 box of the source in one pass.
const char* const kDownFragment = R"(in vec2 vUv;
uniform sampler2D uSource;
uniform vec2 uTexel;
out vec4 fragColor;
void main() {
    fragColor = 0.25 * (texture(uSource, vUv + uTexel * vec2(-1.0, -1.0)) +
                        texture(uSource, vUv + uTexel * vec2(1.0, -1.0)) +
                        texture(uSource, vUv + uTexel * vec2(-1.0, 1.0)) +
                        texture(uSource, vUv + uTexel * vec2(1.0, 1.0)));
}
)";

// Four equally weighted diagonal taps; uOffset is in texture coordinates, so the caller divides
// texels by the target's size.
const char* const kBlurFragment = R"(in vec2 vUv;
uniform sampler2D uSource;
uniform vec2 uOffset;
out vec4 fragColor;
void main() {
    fragColor = 0.25 * (texture(uSource, vUv + vec2(-uOffset.x, -uOffset.y)) +
                        texture(uSource, vUv + vec2(uOffset.x, -uOffset.y)) +
                        texture(uSource, vUv + vec2(-uOffset.x, uOffset.y)) +
                        texture(uSource, vUv + vec2(uOffset.x, uOffset.y)));
}
)";

const char* const kCopyFragment = R"(in vec2 vUv;
uniform sampler2D uSource;
out vec4 fragColor;
void main() { fragColor = texture(uSource, vUv); }
)";

}  // namespace

void BlurPass::Init() {
    down_ = Program("blur down", kFullScreenVertex, kDownFragment);
    blur_ = Program("blur", kFullScreenVertex, kBlurFragment);
    copy_ = Program("blur up", kFullScreenVertex, kCopyFragment);
    fullScreen_.Init();
}

void BlurPass::Destroy() {
    down_ = {};
    blur_ = {};
    copy_ = {};
    fullScreen_.Destroy();
    a_.Destroy();
    b_.Destroy();
}

void BlurPass::Apply(Target& picture, int iterations, float spread) {
    // Whole-number division: 1920x1080 becomes 480x270, and a side under 4 pixels would give 0, so
    // it is held at 1.
    const int w = std::max(picture.width / 4, 1), h = std::max(picture.height / 4, 1);
    a_.Resize(w, h, false);
    b_.Resize(w, h, false);
    // Each draw has to replace its target's pixels outright. Nothing here turns these two back on
    // afterwards.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glActiveTexture(GL_TEXTURE0);

    a_.Bind();
    down_.Use();
    Set(down_.Loc("uSource"), 0);
    Set(down_.Loc("uTexel"), Vec2(1.0f / float(picture.width), 1.0f / float(picture.height)));
    glBindTexture(GL_TEXTURE_2D, picture.color);
    fullScreen_.Draw();

    blur_.Use();
    Set(blur_.Loc("uSource"), 0);
    const GLint offset = blur_.Loc("uOffset");
    Target* from = &a_;
    Target* to = &b_;
    // With spread 1, three passes reach 0.5, 1.5 and 2.5 small texels. Zero or negative counts
    // skip the loop, leaving just the shrunken picture to be drawn back.
    for (int i = 0; i < std::clamp(iterations, 0, 16); ++i) {
        // Each pass reaches further than the last, as a cone of taps would.
        const float texels = 0.5f + float(i) * spread;
        to->Bind();
        Set(offset, Vec2(texels / float(w), texels / float(h)));
        glBindTexture(GL_TEXTURE_2D, from->color);
        fullScreen_.Draw();
        // A target can't be sampled while it is drawn to, so the two trade places; `from` ends up
        // holding the newest result after odd and even counts alike.
        std::swap(from, to);
    }

    picture.Bind();
    copy_.Use();
    Set(copy_.Loc("uSource"), 0);
    glBindTexture(GL_TEXTURE_2D, from->color);
    fullScreen_.Draw();
}

}  // namespace apex::gl
