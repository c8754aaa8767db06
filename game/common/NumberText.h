#pragma once
#include <string>

// A number in its default text form (general format, up to seven significant digits): 87 reads
// "87", 2.5 reads "2.5".
std::string NumberText(float value);
