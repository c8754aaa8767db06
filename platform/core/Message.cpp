/*
 * Fits a message's argument to a handler's parameter type and names argument kinds in words.
 */
#include "platform/core/Message.h"

namespace apex {

// On a mismatch v is left untouched, so the caller must check the result before using it.
bool MessageTable::Convert(const MessageArg& a, int& v) {
    if (auto* i = std::get_if<int>(&a)) return v = *i, true;
    return false;
}

bool MessageTable::Convert(const MessageArg& a, float& v) {
    if (auto* f = std::get_if<float>(&a)) return v = *f, true;
    // An integer widens to a float, but a float is refused where an integer is wanted.
    if (auto* i = std::get_if<int>(&a)) return v = float(*i), true;
    return false;
}

bool MessageTable::Convert(const MessageArg& a, bool& v) {
    if (auto* b = std::get_if<bool>(&a)) return v = *b, true;
    return false;
}

bool MessageTable::Convert(const MessageArg& a, std::string& v) {
    if (auto* s = std::get_if<std::string>(&a)) return v = *s, true;
    return false;
}

std::string DescribeArg(const MessageArg& a) {
    // The cases follow the order of the alternatives in MessageArg and must change with it.
    switch (a.index()) {
        case 0:
            return "no argument";
        case 1:
            return "an integer";
        case 2:
            return "a number";
        case 3:
            return "a flag";
        default:
            return "a text";
    }
}

}  // namespace apex
