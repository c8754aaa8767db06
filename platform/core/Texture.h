#pragma once
#include <cstdint>
#include <functional>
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
    // width * height * 4; empty until pixels() when the picture is decoded on first use.
    mutable std::vector<uint8_t> rgba;
    uint32_t gpuHandle = 0;  // owned by the renderer

    // A picture file is decoded when something first needs its pixels, so a headless run
    // never pays for pictures nobody draws. Empty when the file's data turns out bad.
    const std::vector<uint8_t>& pixels() const {
        if (decode_) {
            rgba = decode_();
            decode_ = nullptr;
        }
        return rgba;
    }
    void DecodeLater(std::function<std::vector<uint8_t>()> decode) { decode_ = std::move(decode); }

  private:
    mutable std::function<std::vector<uint8_t>()> decode_;
};

}  // namespace apex
