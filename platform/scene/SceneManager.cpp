/*
 * Turns requests for a scene into loads that replace the running one. Requests by name, index or
 * reload only fill one pending slot, so the latest wins, and EndFrame empties that slot through
 * LoadNow. LoadNow checks the name against the build list, so the list has to be filled first, and
 * lets SceneLoader build the new scene before the old one is torn down. Faults met by EndFrame are
 * logged and kept rather than thrown.
 */
#include "platform/scene/SceneManager.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/core/JsonRead.h"

namespace apex {

SceneManager::SceneManager(Engine& engine, ComponentRegistry& components, AssetRegistry& assets,
                           std::string contentDir)
    : engine_(engine),
      components_(components),
      assets_(assets),
      contentDir_(std::move(contentDir)) {
    engine_.Provide<SceneManager>(this);
    engine_.AddSubsystem(this);
}

SceneManager::~SceneManager() {
    engine_.RemoveSubsystem(this);
    engine_.Provide<SceneManager>(nullptr);
}

void SceneManager::LoadBuildList() {
    const std::string path = contentDir_ + "/scenes/build.json";
    std::ifstream in(path, std::ios::binary);
    if (!in) throw SceneError({path + ": cannot open the build list"});
    std::ostringstream text;
    text << in.rdbuf();
    nlohmann::json j;
    try {
        j = ReadJson(text.str());
    } catch (const JsonReadError& e) {
        throw SceneError({path + (e.line > 0 ? ":" + std::to_string(e.line) : "") +
                          ": not a valid build list (" + e.what() + ")"});
    }
    if (!j.is_object() || !j.contains("scenes") || !j["scenes"].is_array())
        throw SceneError({path + ": expected {\"scenes\": [names]}"});
    build_.clear();
    for (const auto& s : j["scenes"]) {
        // Names become file names: keep them plain.
        const bool plain = s.is_string() && !s.get<std::string>().empty() &&
                           s.get<std::string>().find_first_of("/\\") == std::string::npos &&
                           s.get<std::string>() != "." && s.get<std::string>() != "..";
        if (!plain) throw SceneError({path + ": scene names are plain texts, got " + Excerpt(s)});
        build_.push_back(s);
    }
}

// Linear search; if a name is listed twice, the lower index is returned.
int SceneManager::IndexOf(std::string_view name) const {
    for (size_t i = 0; i < build_.size(); ++i)
        if (build_[i] == name) return int(i);
    return -1;
}

std::string SceneManager::PathOf(std::string_view name) const {
    return contentDir_ + "/scenes/" + std::string(name) + ".scene.json";
}

// The name is not checked here: an unknown one surfaces as a fault when EndFrame runs LoadNow.
void SceneManager::LoadScene(std::string_view name) {
    pending_ = std::string(name);
}

void SceneManager::LoadScene(int index) {
    // A bad index is reported at once and leaves an earlier pending request in place.
    if (index < 0 || index >= int(build_.size())) {
        const std::string f = "no scene with index " + std::to_string(index) + " in the build list";
        engine_.log().Error(f);
        failures_.push_back(f);
        return;
    }
    pending_ = build_[index];
}

void SceneManager::ReloadScene() {
    // Before the first successful load there is nothing to reload, so the call does nothing.
    if (!current_.empty()) pending_ = current_;
}

void SceneManager::LoadNow(std::string_view name) {
    if (IndexOf(name) < 0)
        throw SceneError({"no scene \"" + std::string(name) + "\" in the build list"});
    SceneLoader loader(engine_, components_, assets_);
    // The callback runs only after a clean build, so a SceneError from a faulty file leaves the
    // old objects, current_ and history_ untouched.
    loader.LoadFile(PathOf(name), [&] {
        engine_.DestroySceneObjects();
        for (Subsystem* s : engine_.subsystems()) s->SceneUnloaded(engine_);
        current_ = std::string(name);
        history_.push_back(current_);
        engine_.MarkLevelLoaded();
    });
    for (Subsystem* s : engine_.subsystems()) s->SceneLoaded(engine_);
}

void SceneManager::EndFrame(Engine&) {
    if (!pending_) return;
    const std::string name = *pending_;
    // Cleared before loading, so a failed scene is not retried every frame and a request made
    // during the load survives until the next EndFrame.
    pending_.reset();
    try {
        LoadNow(name);
    } catch (const SceneError& e) {
        for (const auto& f : e.faults()) {
            engine_.log().Error(f);
            failures_.push_back(f);
        }
    }
}

}  // namespace apex
