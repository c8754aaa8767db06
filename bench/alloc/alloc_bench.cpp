// Heap allocations in steady race frames: the Track1 race, headless, ridden by the bot. After
// the countdown and the first seconds of the race, counts every operator new over the next
// frames and prints the count per frame, and where in the frame the first ones came from
// (break on the counting line of operator new in a debugger to see who).
//
//   alloc_bench [--scene NAME] [--warmup S] [--frames N]
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>

#include "bench/BotRace.h"

namespace {
std::atomic<long> g_allocations{0};
std::atomic<bool> g_counting{false};
}  // namespace

void* operator new(std::size_t n) {
    if (g_counting.load(std::memory_order_relaxed)) g_allocations.fetch_add(1);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n) {
    return operator new(n);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}

using namespace apex;

int main(int argc, char** argv) {
    std::string scene = "Track1";
    double warmup = 20;
    int frames = 600;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string a = argv[i];
        if (a == "--scene")
            scene = argv[i + 1];
        else if (a == "--warmup")
            warmup = std::atof(argv[i + 1]);
        else if (a == "--frames")
            frames = std::atoi(argv[i + 1]);
    }
    bench::BotRace race(scene, "apex_alloc_bench.db");
    App& app = race.app();
    while (app.engine().time().time() < warmup) app.Frame(App::kHeadlessFrame);
    g_counting = true;
    for (int f = 0; f < frames; ++f) app.Frame(App::kHeadlessFrame);
    g_counting = false;
    std::printf("%s: %ld allocations in %d steady frames (%.1f a frame)\n", scene.c_str(),
                g_allocations.load(), frames, double(g_allocations.load()) / frames);
    return 0;
}
