/*
 * Each frame updates the last waypoint and compares its heading with the bike's; too wide an angle
 * starts WrongWayReset, which waits and then starts ResetAIBike. The ResetAIBike message starts
 * that same sequence without the wait. Both routes share the resetting flag, which drops a reset
 * that begins while another holds it.
 */
#include "game/ai/AiBikeReset.h"

#include <algorithm>
#include <cmath>

#include "game/common/Messages.h"
#include "game/player/BikeParts.h"

using namespace apex;

void AiBikeReset::Fields(FieldVisitor& f) {
    f.state("waypointContainer", waypointContainer);
    f.state("waypoints", waypoints);
    f.state("currentWaypoint", currentWaypoint);
    f.state("wayPoint", wayPoint);
    f.state("myWayPoint", myWayPoint);
    f.state("isWrongWay", isWrongWay);
    f.state("resetting", resetting);
    f("dist", dist);
    f("reset", reset);
    f("mag", mag);
    f("MaxAngle", MaxAngle);
    f.state("angle", angle);
    f.state("placements", placements);
}

void AiBikeReset::Messages(MessageTable& m) {
    m(msg::ResetAIBike, &AiBikeReset::OnResetAIBike);
}

void AiBikeReset::OnStart() {
    waypointContainer = engine().Find("WayPoint Container");
    GetWaypoints();
}

void AiBikeReset::GetWaypoints() {
    waypoints = bike::WaypointsOf(waypointContainer);
}

void AiBikeReset::NavigateTowardsWaypoint() {
    // Without waypoints there is nothing to follow and nowhere to be put back.
    if (waypoints.empty()) return;
    bike::FollowWaypoints(transform(), waypoints, currentWaypoint, myWayPoint, wayPoint, dist);
}

void AiBikeReset::OnFrame() {
    NavigateTowardsWaypoint();
    // Until a waypoint is known there is no heading to compare, and angle keeps its value.
    if (!wayPoint) return;
    const double c =
        glm::dot(glm::normalize(wayPoint->forward()), glm::normalize(transform().forward()));
    // Cut towards zero: 90.9 degrees still counts as the right way.
    angle = int(std::acos(std::clamp(c, -1.0, 1.0)) * 57.29577951308232);
    if (angle > MaxAngle) {
        isWrongWay = true;
        // Every frame over the limit starts its own wait; those that run out while resetting is
        // set end in ResetAIBike without effect.
        StartSequence(WrongWayReset());
    }
}

Sequence AiBikeReset::WrongWayReset() {
    co_await WaitSeconds(2);
    // Started rather than awaited, so isWrongWay clears now and not after the reset's own waits.
    StartSequence(ResetAIBike());
    isWrongWay = false;
}

Sequence AiBikeReset::ResetAIBike() {
    if (resetting) co_return;
    // Set before the first wait, so a second call in the next 2 s returns without moving the bike
    // or sending anything.
    resetting = true;
    engine().Send(gameObject(), msg::MaxSteer, 1.0f);
    if (wayPoint) {
        bike::PutBack(gameObject(), *wayPoint);
        placements += 1;
    }
    co_await WaitSeconds(2);
    resetting = false;
    co_await WaitSeconds(1);
    engine().Send(gameObject(), msg::MaxSteer, 0.4f);
}
