#pragma once
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/physics/PhysicsWorld.h"

namespace apex::test {

// Writes down every physics callback its object gets, as "enter Ball", "leave Ball", "hit Floor".
class EventLog : public Component {
    APEX_COMPONENT(EventLog)
  public:
    std::vector<std::string> events;
    std::vector<Collision> collisions;

    void OnTriggerEnter(Collider& c) override {
        events.push_back("enter " + c.gameObject().name());
    }
    void OnTriggerLeave(Collider& c) override {
        events.push_back("leave " + c.gameObject().name());
    }
    void OnCollision(Collision& c) override {
        events.push_back("hit " + c.gameObject->name());
        collisions.push_back(c);
    }
    std::string Joined() const {
        std::string out;
        for (const auto& e : events) out += (out.empty() ? "" : " | ") + e;
        return out;
    }
};

inline float Tilt(const Transform& t) {  ///< degrees between the object's up and the world's
    return std::acos(std::clamp(t.up().y, -1.0f, 1.0f)) * kRad2Deg;
}

inline float Lean(const Transform& t) {  ///< degrees the object's right dips below level
    return std::asin(std::clamp(t.right().y, -1.0f, 1.0f)) * kRad2Deg;
}

}  // namespace apex::test
