/*
 * Adds the camera, blur effect, mesh renderer and directional light component types to the
 * registry the caller passes in.
 */
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Renderer.h"
#include "platform/scene/Registry.h"

namespace apex {

void RegisterRenderComponents(ComponentRegistry& registry) {
    registry.Add<Camera>();
    registry.Add<BlurEffect>();
    registry.Add<MeshRenderer>();
    registry.Add<DirectionalLight>();
}

}  // namespace apex
