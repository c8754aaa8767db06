#pragma once
// Checks a caller's promise. On in Debug and RelWithDebInfo (and so in the sanitizer build),
// compiled out in Release. Outside input (files, scripts, the command line) never reaches an
// assert: it gets a clear error instead.

#if defined(NDEBUG) && !defined(APEX_ASSERTS)
#define APEX_ASSERTS_ON 0
#else
#define APEX_ASSERTS_ON 1
#endif

namespace apex::detail {
[[noreturn]] void AssertFailed(const char* expr, const char* msg, const char* file, int line);
}

#if APEX_ASSERTS_ON
#define APEX_ASSERT_MSG(cond, msg)                                                   \
    do {                                                                             \
        if (!(cond)) ::apex::detail::AssertFailed(#cond, (msg), __FILE__, __LINE__); \
    } while (0)
#else
#define APEX_ASSERT_MSG(cond, msg) \
    do {                           \
        (void)sizeof(!(cond));     \
    } while (0)
#endif
#define APEX_ASSERT(cond) APEX_ASSERT_MSG(cond, nullptr)
