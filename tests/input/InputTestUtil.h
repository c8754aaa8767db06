/*
 * Turns an InputState's touch list into one line of text, so that a test can compare phases,
 * positions and movement in a single string.
 */
#pragma once

#include <cstdio>
#include <string>

#include "platform/input/Input.h"

namespace apex::test {

inline const char* PhaseName(TouchPhase p) {
    switch (p) {
        case TouchPhase::Began:
            return "Began";
        case TouchPhase::Moved:
            return "Moved";
        case TouchPhase::Stationary:
            return "Stationary";
        case TouchPhase::Ended:
            return "Ended";
        case TouchPhase::Canceled:
            return "Canceled";
    }
    // The switch has no default label, so compilers that check enum switches can point out a phase
    // added later.
    return "?";
}

// "0 Moved (15,22) d(5,2) | 1 Began (3,4)", in list order; the delta only when non-zero.
inline std::string DescribeTouches(const InputState& s) {
    std::string out;
    for (const Touch& t : s.touches()) {
        char buf[128];
        std::snprintf(buf, sizeof buf, "%d %s (%g,%g)", t.fingerId, PhaseName(t.phase),
                      t.position.x, t.position.y);
        // The separator goes before each touch but the first, so an empty list gives an empty
        // string.
        if (!out.empty()) out += " | ";
        out += buf;
        if (t.deltaPosition.x != 0.0f || t.deltaPosition.y != 0.0f) {
            std::snprintf(buf, sizeof buf, " d(%g,%g)", t.deltaPosition.x, t.deltaPosition.y);
            out += buf;
        }
    }
    return out;
}

}  // namespace apex::test
