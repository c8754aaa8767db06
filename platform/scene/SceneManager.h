#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/scene/Registry.h"
#include "platform/scene/SceneLoader.h"

namespace apex {

// Loads scenes of the build list by name or index. Loads asked for during a frame happen at
// its end; objects kept across loads survive. Only scenes of the build list can be opened, so a
// stored or typed name never reaches a file outside the content folder.
class SceneManager : public Subsystem {
  public:
    // contentDir holds scenes/build.json and scenes/NAME.scene.json.
    SceneManager(Engine& engine, ComponentRegistry& components, AssetRegistry& assets,
                 std::string contentDir);
    ~SceneManager() override;

    // Reads scenes/build.json: {"scenes": ["Splash", "Menu", ...]}; index 0 first.
    void LoadBuildList();
    void SetBuildList(std::vector<std::string> names) { build_ = std::move(names); }
    const std::vector<std::string>& BuildList() const { return build_; }
    int IndexOf(std::string_view name) const;  // -1 when not in the build list
    std::string PathOf(std::string_view name) const;

    // At the end of this frame.
    void LoadScene(std::string_view name);
    void LoadScene(int index);
    void ReloadScene();
    // Now; throws SceneError (the current scene stays when the new one fails).
    void LoadNow(std::string_view name);

    const std::string& currentName() const { return current_; }
    // A load asked for in this frame, to happen at its end.
    bool loadPending() const { return pending_.has_value(); }
    int currentIndex() const { return IndexOf(current_); }
    const std::vector<std::string>& History() const { return history_; }
    // Faults of loads that failed during the run (each also logged as an error).
    const std::vector<std::string>& Failures() const { return failures_; }

    void EndFrame(Engine&) override;

  private:
    Engine& engine_;
    ComponentRegistry& components_;
    AssetRegistry& assets_;
    std::string contentDir_;
    std::vector<std::string> build_;
    std::string current_;
    std::optional<std::string> pending_;
    std::vector<std::string> history_;
    std::vector<std::string> failures_;
};

}  // namespace apex
