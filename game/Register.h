#pragma once

namespace apex {
class ComponentRegistry;
}

// Every component of the game that a scene can name.
void RegisterGameComponents(apex::ComponentRegistry& registry);
