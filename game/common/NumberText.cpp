/*
 * Formats a float with "%.7g"; even a long result such as "-1.234567e-38" fits the 32-byte buffer.
 */
#include "game/common/NumberText.h"

#include <cstdio>

std::string NumberText(float value) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.7g", double(value));
    return buf;
}
