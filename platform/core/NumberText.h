#pragma once
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

// Doubles to and from text. The web build's libc++ has std::to_chars/from_chars for integers
// only, so there the C library stands in with the same results for the texts we use.
namespace apex {

// The shortest text that reads back as v; "?" when it cannot be written.
inline std::string ShortestText(double v) {
#if defined(__EMSCRIPTEN__)
    char buf[32];
    for (int digits = 1; digits <= 17; ++digits) {
        std::snprintf(buf, sizeof buf, "%.*g", digits, v);
        if (std::strtod(buf, nullptr) == v) return buf;
    }
    return "?";
#else
    char buf[32];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    return ec == std::errc() ? std::string(buf, end) : std::string("?");
#endif
}

// Reads all of s as a number; false when s is not exactly one.
inline bool ParseDouble(std::string_view s, double& out) {
#if defined(__EMSCRIPTEN__)
    // from_chars takes no leading blanks, plus sign or hex digits; strtod does.
    if (s.empty() || s[0] == '+' || s[0] == ' ' || s[0] == '\t' || s[0] == '\n' ||
        s.find_first_of("xX") != std::string_view::npos)
        return false;
    std::string text(s);
    char* end = nullptr;
    double d = std::strtod(text.c_str(), &end);
    if (end != text.c_str() + text.size()) return false;
    out = d;
    return true;
#else
    double d = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), d);
    if (ec != std::errc() || p != s.data() + s.size()) return false;
    out = d;
    return true;
#endif
}

}  // namespace apex
