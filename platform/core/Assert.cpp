/*
 * Reports a failed check on stderr with its place and optional message, then aborts; nothing
 * returns to the caller.
 */
#include "platform/core/Assert.h"

#include <cstdio>
#include <cstdlib>

namespace apex::detail {

void AssertFailed(const char* expr, const char* msg, const char* file, int line) {
    std::fprintf(stderr, "%s:%d: assertion failed: %s%s%s\n", file, line, expr, msg ? ": " : "",
                 msg ? msg : "");
    std::fflush(stderr);
    std::abort();
}

}  // namespace apex::detail
