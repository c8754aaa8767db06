/*
 * Synthesises the whole sound set in memory, then writes each sound as NAME.wav into the given
 * directory, stopping with exit code 1 at the first failed write.
 */
#include <cstdio>
#include <filesystem>

#include "platform/audio/Audio.h"
#include "tools/sounds/Synth.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: soundgen OUTDIR\n");
        return 2;
    }
    const std::filesystem::path dir = argv[1];
    std::error_code ec;
    // With ec passed, a filesystem error here does not throw; the run goes on, and the write
    // results decide the exit code.
    std::filesystem::create_directories(dir, ec);
    int written = 0;
    for (const auto& s : apex::sounds::MakeAll()) {
        const auto file = dir / (s.name + ".wav");
        if (!apex::WriteWav(file, apex::sounds::kRate, s.samples)) {
            std::fprintf(stderr, "soundgen: cannot write %s\n", file.string().c_str());
            return 1;
        }
        ++written;
    }
    std::printf("soundgen: %d sounds in %s\n", written, dir.string().c_str());
    return 0;
}
