#include "game/common/RaceClock.h"

#include <cmath>
#include <cstdio>

std::string RaceClockText(float timecount) {
    const int minutes = int(std::floor(timecount / 60.0f));
    const int seconds = int(std::fmod(timecount, 60.0f));
    const int tenths = int(std::fmod(timecount * 10.0f, 10.0f));
    // Every HUD frame writes a few of these: two digits each by hand (what "%02d" writes for
    // 0..99), the printf machinery only for the rest.
    if (minutes >= 0 && minutes < 100 && seconds >= 0 && seconds < 100 && tenths >= 0 &&
        tenths < 100) {
        const char text[8] = {char('0' + minutes / 10), char('0' + minutes % 10), ':',
                              char('0' + seconds / 10), char('0' + seconds % 10), ':',
                              char('0' + tenths / 10),  char('0' + tenths % 10)};
        return std::string(text, sizeof text);
    }
    char buf[48];
    std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", minutes, seconds, tenths);
    return buf;
}

int RaceClockMilliseconds(float timecount) {
    return int(timecount * 1000.0f);
}
