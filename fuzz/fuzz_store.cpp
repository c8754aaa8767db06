// The saved store's opener: any file where the store should be is refused or read, never
// crashes; one that opens takes a write and reads back.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/store/SavedStore.h"

namespace {
std::filesystem::path Scratch() {
    std::error_code ec;
    if (std::filesystem::is_directory("/dev/shm", ec)) return "/dev/shm";
    return std::filesystem::temp_directory_path();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    namespace fs = std::filesystem;
    // In memory where there is /dev/shm: a disk's fsync would be most of the time.
    static const std::string file =
        (Scratch() / ("apex_fuzz_store_" + std::to_string(::getpid()) + ".db")).string();
    for (const char* side : {"", "-wal", "-shm", "-journal"}) fs::remove(file + side);
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    }
    try {
        apex::SavedStore store(file);
        store.SetErrorSink([](const std::string&) {});
        size_t n = 0;
        for (const auto& e : store.All()) n += e.key.size();
        store.SetTogether({{"Credits", int(n)}, {"XP", store.GetInt("XP")}});
        store.Records("fuzz", 3);
    } catch (const apex::StoreError&) {
    }
    return 0;
}
