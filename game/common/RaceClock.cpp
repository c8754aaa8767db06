#include "game/common/RaceClock.h"

#include <cmath>
#include <cstdio>

std::string RaceClockText(float timecount) {
    const int minutes = int(std::floor(timecount / 60.0f));
    const int seconds = int(std::fmod(timecount, 60.0f));
    const int tenths = int(std::fmod(timecount * 10.0f, 10.0f));
    char buf[48];
    std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", minutes, seconds, tenths);
    return buf;
}

int RaceClockMilliseconds(float timecount) {
    return int(timecount * 1000.0f);
}
