#include "game/player/BikeResetAndWrongWay.h"

#include <algorithm>
#include <cmath>

#include "game/common/Messages.h"
#include "game/player/BikeParts.h"

using namespace apex;

void BikeResetAndWrongWay::Fields(FieldVisitor& f) {
    f("waypointContainer", waypointContainer);
    f("waypoints", waypoints);
    f("currentWaypoint", currentWaypoint);
    f("wayPoint", wayPoint);
    f("myWayPoint", myWayPoint);
    f("dist", dist);
    f("angle", angle);
    f("WrongWayHUD", WrongWayHUD);
    f("reset", reset);
    f("mag", mag);
    f("MaxAngle", MaxAngle);
}

void BikeResetAndWrongWay::Messages(MessageTable& m) {
    m(msg::ResetBikeNew, &BikeResetAndWrongWay::ResetBikeNew);
}

void BikeResetAndWrongWay::OnStart() {
    waypointContainer = engine().Find("WayPoint Container");
    GetWaypoints();
}

void BikeResetAndWrongWay::GetWaypoints() {
    waypoints = bike::WaypointsOf(waypointContainer);
}

void BikeResetAndWrongWay::NavigateTowardsWaypoint() {
    // Nothing to follow without waypoints; the race goes on.
    if (waypoints.empty()) return;
    const bike::WaypointStep step =
        bike::FollowWaypoints(transform(), waypoints, currentWaypoint, myWayPoint, wayPoint, dist);
    mag = int(step.view.distance);
}

int BikeResetAndWrongWay::HeadingDifference(const Vec3& a, const Vec3& b) {
    const float la = glm::length(a), lb = glm::length(b);
    if (!(la > 0) || !(lb > 0)) return 0;
    const double c = std::clamp(double(glm::dot(a, b)) / (double(la) * lb), -1.0, 1.0);
    // A hair over the cut, so float noise in the directions cannot turn 91 into 90.
    return int(std::acos(c) * 57.29577951308232 + 1e-4);
}

void BikeResetAndWrongWay::OnFrame() {
    NavigateTowardsWaypoint();
    if (!wayPoint) return;
    angle = HeadingDifference(wayPoint->forward(), transform().forward());
    if (WrongWayHUD) WrongWayHUD->SetActive(angle > MaxAngle);
}

void BikeResetAndWrongWay::ResetBikeNew() {
    if (wayPoint) bike::PutBack(gameObject(), *wayPoint);
}
