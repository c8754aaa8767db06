#pragma once

namespace apex {
class ComponentRegistry;
}

// Every component of the game that a scene can name.
void RegisterGameComponents(apex::ComponentRegistry& registry);

// One per subsystem folder.
void RegisterCommon(apex::ComponentRegistry& registry);
void RegisterPlayer(apex::ComponentRegistry& registry);
void RegisterRace(apex::ComponentRegistry& registry);
void RegisterAi(apex::ComponentRegistry& registry);
void RegisterFrontend(apex::ComponentRegistry& registry);
