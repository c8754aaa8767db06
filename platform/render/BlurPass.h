#pragma once
// The full-screen blur behind pause screens. Internal to platform/render.
#include "platform/render/GlUtil.h"

namespace apex::gl {

class BlurPass {
  public:
    void Init();
    void Destroy();
    // Blurs `picture` in place: down to a quarter of its size, `iterations` passes of four taps
    // spreading by `spread` texels each, then stretched back over it.
    void Apply(Target& picture, int iterations, float spread);

  private:
    Program down_, blur_, copy_;
    FullScreen fullScreen_;
    Target a_, b_;
};

}  // namespace apex::gl
