/*
 * Walks the transform tree recursively and gathers the active objects into one flat list, which is
 * empty when the container itself is inactive.
 */
#include "game/common/Waypoints.h"

namespace {

void Collect(const apex::Transform& parent, std::vector<apex::Transform*>& out) {
    for (apex::Transform* child : parent.children()) {
        // An inactive object hides its whole branch.
        if (!child->gameObject().activeInHierarchy()) continue;
        // Pushed before the recursion, so A with child B, followed by sibling C, comes out as A,
        // B, C.
        out.push_back(child);
        Collect(*child, out);
    }
}

}  // namespace

std::vector<apex::Transform*> BuildWaypointList(apex::GameObject& container) {
    std::vector<apex::Transform*> out;
    if (container.activeInHierarchy()) Collect(container.transform(), out);
    return out;
}
