#pragma once
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace apex::test {

// A temporary content folder: a build list of empty scenes (a test fills them in code, or
// writes one with Scene), and a place for the store. Removed with everything in it.
class ContentDir {
  public:
    explicit ContentDir(const std::string& prefix, const std::vector<std::string>& build)
        : root(std::filesystem::temp_directory_path() /
               (prefix + "_" + std::to_string(::getpid()) + "_" + std::to_string(counter_++))) {
        std::filesystem::create_directories(root / "scenes");
        std::string list;
        for (const auto& s : build) {
            list += (list.empty() ? "\"" : ", \"") + s + "\"";
            Scene(s, R"({"objects": []})");
        }
        std::ofstream(root / "scenes/build.json") << "{\"scenes\": [" << list << "]}";
    }
    ~ContentDir() { std::filesystem::remove_all(root); }
    ContentDir(const ContentDir&) = delete;
    ContentDir& operator=(const ContentDir&) = delete;

    void Scene(const std::string& name, const std::string& json) const {
        std::ofstream(root / "scenes" / (name + ".scene.json")) << json;
    }
    std::string store() const { return (root / "store.db").string(); }

    const std::filesystem::path root;

  private:
    static inline int counter_ = 0;
};

}  // namespace apex::test
