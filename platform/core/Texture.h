#pragma once
#include <cstdint>
#include <vector>

#include "platform/core/Asset.h"

namespace apex {

// A picture: RGBA pixels, rows from the top. The renderer uploads it on first use.
class Texture : public Asset {
    APEX_ASSET(Texture)
  public:
    Texture(std::string name, int width, int height, std::vector<uint8_t> rgba = {})
        : Asset(std::move(name)), width(width), height(height), rgba(std::move(rgba)) {}
    int width;
    int height;
    std::vector<uint8_t> rgba;  // width * height * 4; may be empty headless
    uint32_t gpuHandle = 0;     // owned by the renderer
};

}  // namespace apex
