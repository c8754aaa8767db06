#pragma once
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Texture.h"

// What the shops call a material: the picture an object is drawn with. A showroom model's
// mesh renderer takes it, and so does a flat stand-in picture (screen picture or UI button).
// Nothing happens for a missing object or texture.
void SetMainTexture(apex::GameObject* object, apex::Texture* texture);

// Entry i of a list set in a scene (textures, panels), or nullptr when i is outside it: stored
// indices can be anything.
template <class T>
T* EntryAt(const std::vector<T*>& list, int i) {
    return i >= 0 && i < int(list.size()) ? list[size_t(i)] : nullptr;
}
