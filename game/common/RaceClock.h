#pragma once
#include <string>

// The race clock of both kinds of race: minutes, seconds and tenths of `timecount` (scaled
// seconds since the clock started), each truncated and shown with at least two digits, as the
// pattern "{0:00}:{1:00}:{2:00}" does. 83.5 s reads "01:23:05".
std::string RaceClockText(float timecount);

// The same time in whole milliseconds, truncated.
int RaceClockMilliseconds(float timecount);
