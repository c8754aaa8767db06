#include "platform/input/SdlLibrary.h"

#include <stdexcept>
#include <string>

#ifndef __EMSCRIPTEN__
#include <dlfcn.h>
#endif

namespace apex {

namespace {

#ifdef __EMSCRIPTEN__

const SdlLibrary& Table() {
    static const SdlLibrary table = [] {
        SdlLibrary t;
#define APEX_SDL_LINKED(name) t.name = &::name;
        APEX_SDL_FUNCTIONS(APEX_SDL_LINKED)
#undef APEX_SDL_LINKED
        return t;
    }();
    return table;
}

bool Loaded() {
    return true;
}

#else

// The library's name as its package installs it for programs (the soname, not the -dev link).
constexpr const char* kSdlFile = "libSDL2-2.0.so.0";

struct Loader {
    void* handle = nullptr;
    SdlLibrary table;
    std::string error;

    Loader() {
        handle = dlopen(kSdlFile, RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            const char* why = dlerror();
            error = std::string("cannot load SDL (") + kSdlFile + "): " + (why ? why : "unknown");
            return;
        }
#define APEX_SDL_FIND(name)                                                 \
    table.name = reinterpret_cast<decltype(&::name)>(dlsym(handle, #name)); \
    if (!table.name && error.empty())                                       \
        error = std::string(kSdlFile) + " has no " #name " (older than the game needs)";
        APEX_SDL_FUNCTIONS(APEX_SDL_FIND)
#undef APEX_SDL_FIND
    }
};

// Made on first use and kept for the process: SDL stays mapped, as a linked one would.
bool started = false;

const Loader& TheLoader() {
    static const Loader loader;
    started = true;
    return loader;
}

const SdlLibrary& Table() {
    const Loader& l = TheLoader();
    if (!l.error.empty()) throw std::runtime_error(l.error);
    return l.table;
}

bool Loaded() {
    return started && TheLoader().error.empty();
}

#endif

}  // namespace

const SdlLibrary& Sdl() {
    return Table();
}

Uint32 SdlStarted(Uint32 flags) {
    return Loaded() ? Table().SDL_WasInit(flags) : 0;
}

}  // namespace apex
