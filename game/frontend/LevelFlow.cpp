/*
 * Changes engine-wide state for pausing and hands the next scene's name to the loading screen
 * through the store. Pauses are not counted: one ResumeGame ends however many PauseGame calls came
 * before.
 */
#include "game/frontend/LevelFlow.h"

#include "platform/audio/Audio.h"
#include "platform/scene/SceneManager.h"
#include "platform/store/SavedStore.h"

void PauseGame(apex::Engine& engine) {
    engine.time().SetTimeScale(0);
    if (auto* audio = engine.Get<apex::AudioSystem>()) audio->SetPaused(true);
}

void ResumeGame(apex::Engine& engine) {
    engine.time().SetTimeScale(1);
    if (auto* audio = engine.Get<apex::AudioSystem>()) audio->SetPaused(false);
}

void LoadThroughLoading(apex::Engine& engine, std::string_view next) {
    // Written before the load is asked for, because LoadingScreen reads the key as it starts.
    if (auto* store = engine.Get<apex::SavedStore>()) store->SetString("NextLevel", next);
    if (auto* scenes = engine.Get<apex::SceneManager>()) scenes->LoadScene("Loading");
}

std::string CurrentSceneName(apex::Engine& engine) {
    auto* scenes = engine.Get<apex::SceneManager>();
    return scenes ? scenes->currentName() : std::string();
}
