#pragma once
#include <vector>

#include "platform/core/Engine.h"

// The transforms of the active objects below `container` ("Waypoints", "WayPoint Container"),
// depth first, each parent before its children, siblings in scene order; the container itself
// is left out. Riders build it once when they start.
std::vector<apex::Transform*> BuildWaypointList(apex::GameObject& container);
