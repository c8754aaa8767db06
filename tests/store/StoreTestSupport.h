#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <string>

namespace apex::test {

// A fresh folder under the system temp dir, removed with everything in it.
class TempDir {
  public:
    TempDir() {
        static std::atomic<int> counter{0};
        std::random_device rd;
        path_ = std::filesystem::temp_directory_path() /
                ("apex_store_" + std::to_string(::getpid()) + "_" + std::to_string(counter++) +
                 "_" + std::to_string(rd()));
        std::filesystem::create_directories(path_);
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::string File(const std::string& name) const { return (path_ / name).string(); }

  private:
    std::filesystem::path path_;
};

inline std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Sets an environment variable (or unsets it, for nullopt) until destroyed.
class ScopedEnv {
  public:
    ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value) {
            ::setenv(name, value->c_str(), 1);
        } else {
            ::unsetenv(name);
        }
    }
    ~ScopedEnv() {
        if (old_) {
            ::setenv(name_, old_->c_str(), 1);
        } else {
            ::unsetenv(name_);
        }
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

  private:
    const char* name_;
    std::optional<std::string> old_;
};

// Makes writes to regular files past `room` bytes fail with EFBIG, as a full disk would; unlike
// chmod this also stops root. Keep the scope short and print nothing inside it: it applies to
// the whole process, even to a redirected stdout.
class NoFileWrites {
  public:
    explicit NoFileWrites(rlim_t room = 0) {
        ::getrlimit(RLIMIT_FSIZE, &old_);
        oldHandler_ = ::signal(SIGXFSZ, SIG_IGN);
        rlimit none = old_;
        none.rlim_cur = std::min(room, old_.rlim_max);
        ::setrlimit(RLIMIT_FSIZE, &none);
    }
    ~NoFileWrites() {
        ::setrlimit(RLIMIT_FSIZE, &old_);
        ::signal(SIGXFSZ, oldHandler_);
    }
    NoFileWrites(const NoFileWrites&) = delete;
    NoFileWrites& operator=(const NoFileWrites&) = delete;

    // Whether the limit really stops writes here; a test that cannot provoke the failure skips.
    static bool Works(const std::string& scratchFile) {
        int fd = -1;
        ssize_t written = 0;
        {
            NoFileWrites limit;
            fd = ::open(scratchFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            if (fd >= 0) written = ::write(fd, "x", 1);
        }
        if (fd < 0) return false;
        ::close(fd);
        ::unlink(scratchFile.c_str());
        return written < 0;
    }

  private:
    rlimit old_{};
    void (*oldHandler_)(int) = nullptr;
};

}  // namespace apex::test
