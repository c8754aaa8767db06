// The key bindings file: read from disk, as the game does.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/input/Bindings.h"

namespace {
std::filesystem::path Scratch() {
    std::error_code ec;
    if (std::filesystem::is_directory("/dev/shm", ec)) return "/dev/shm";
    return std::filesystem::temp_directory_path();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // In memory where there is /dev/shm: a disk's fsync would be most of the time.
    static const std::string file =
        (Scratch() / ("apex_fuzz_bindings_" + std::to_string(::getpid()) + ".json")).string();
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    }
    apex::Bindings b;
    b.Load(file);
    return 0;
}
