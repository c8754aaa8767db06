#pragma once

namespace apex {

// The saved store's key for the render scale of the 3D scene: a whole percent from 50 to 100,
// or 0 (or none) for the automatic scale that holds the frame rate.
inline constexpr const char* kRenderScaleKey = "RenderScale";

}  // namespace apex
