#include "platform/fx/Light.h"
#include "platform/fx/ParticleSystem.h"
#include "platform/scene/Registry.h"

namespace apex {

void RegisterFxComponents(ComponentRegistry& components) {
    components.Add<Light>();
    components.Add<ParticleSystem>();
}

}  // namespace apex
