#pragma once
#include <string>
#include <type_traits>

#include "platform/core/Field.h"

namespace apex {

// Content that scenes refer to by name: textures, sounds, meshes, clips, skins.
// Each kind derives from Asset and names itself with APEX_ASSET.
class Asset {
  public:
    explicit Asset(std::string name) : name_(std::move(name)) {}
    virtual ~Asset() = default;
    virtual const char* KindName() const = 0;
    const std::string& name() const { return name_; }

  private:
    std::string name_;
};

#define APEX_ASSET(Type)                            \
  public:                                           \
    static constexpr const char* kKindName = #Type; \
    const char* KindName() const override {         \
        return kKindName;                           \
    }

template <class T>
const AssetType& AssetTypeOf() {
    static const AssetType t{T::kKindName,
                             [](const Asset* a) { return dynamic_cast<const T*>(a) != nullptr; }};
    return t;
}

// A plain text file from content/ (used by tests and small data tables).
class TextAsset : public Asset {
    APEX_ASSET(TextAsset)
  public:
    TextAsset(std::string name, std::string text) : Asset(std::move(name)), text(std::move(text)) {}
    std::string text;
};

}  // namespace apex
