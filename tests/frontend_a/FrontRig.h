#pragma once
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/frontend/CreditManager.h"
#include "game/frontend/PlayServices.h"
#include "platform/audio/Audio.h"
#include "platform/core/ClassWide.h"
#include "platform/core/Engine.h"
#include "platform/gui/Gui.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/scene/Registry.h"
#include "platform/scene/SceneManager.h"
#include "platform/store/SavedStore.h"
#include "tests/support/ContentDir.h"
#include "tests/support/InputFeed.h"
#include "tests/support/Recorder.h"

namespace front_test {

inline constexpr double kFrame = 1.0 / 60.0;

using Ear = apex::test::Recorder;

using InputFeed = apex::test::InputFeed;

// Empty scenes under the front end's names, so asked-for loads happen and can be read back;
// the tests build their objects in "Start" in code.
struct TempContent : apex::test::ContentDir {
    TempContent()
        : ContentDir("apex_front_a", {"Start", "Menu", "TrackSelection", "PlayerSelection",
                                      "Garage", "Loading", "Track1", "Track2", "Track3"}) {}
};

// An engine on a 1280 x 800 screen with input, a store, scenes, the GUI and silent audio, the
// empty scene "Start" loaded, and a main camera whose ear notes the sound cues.
struct Rig {
    TempContent files;
    apex::InputState input;
    InputFeed feed{input};
    std::unique_ptr<apex::SavedStore> store = std::make_unique<apex::SavedStore>(files.store());
    apex::Engine engine;
    apex::ComponentRegistry components;
    apex::AssetRegistry assets;
    std::unique_ptr<apex::SceneManager> scenes;
    std::unique_ptr<apex::Gui> gui;
    std::unique_ptr<apex::AudioSystem> audio;
    std::vector<std::string> journal;
    apex::GameObject* camera = nullptr;

    Rig() {
        apex::ResetClassWideValues();  // they outlive scenes, and so tests
        input.SetScreenSize(1280, 800);
        engine.Provide<apex::InputState>(&input);
        engine.Provide<apex::SavedStore>(store.get());
        engine.AddSubsystem(&feed);
        scenes =
            std::make_unique<apex::SceneManager>(engine, components, assets, files.root.string());
        scenes->LoadBuildList();
        scenes->LoadNow("Start");
        gui = apex::Gui::Create(engine);
        audio = apex::AudioSystem::Create(engine, true, true);
        camera = &engine.CreateObject("Main Camera");
        camera->SetTag("MainCamera");
        camera->AddComponent<apex::Camera>();
        camera->AddComponent<Ear>(std::vector<std::string>{"Click", "Buy", "Crash"}, &journal);
    }
    ~Rig() { engine.DestroyAllObjects(); }

    // The balance label on "CreditManager", reading the store once it comes up.
    apex::UiLabel& CreditLabel() {
        apex::GameObject& o = engine.CreateObject("CreditManager");
        o.SetActive(false);
        auto& label = o.AddComponent<apex::UiLabel>();
        o.AddComponent<CreditManager>().MoneyLabel = &label;
        o.SetActive(true);
        return label;
    }

    // The stand-in leaderboard object, as the front-end scenes have it.
    PlayServices& Services() {
        return engine.CreateObject("PlayServices").AddComponent<PlayServices>();
    }

    void Frame(std::function<void(apex::InputState&)> events = {}) {
        feed.next = std::move(events);
        engine.Frame(kFrame);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }
    // A mouse press and release in the middle of a virtual-screen rectangle (the screen is as
    // big as the virtual one): the click lands in the second frame's GUI pass; unless `settle`
    // is false, a third frame with the button up follows, as between any two presses of a hand.
    void Click(const apex::Rect& r, bool settle = true) {
        const glm::vec2 p(r.x + r.width / 2, 800 - (r.y + r.height / 2));
        Frame([p](apex::InputState& in) {
            in.MouseMove(p);
            in.MouseDown(0, p);
        });
        Frame([p](apex::InputState& in) { in.MouseUp(0, p); });
        if (settle) Frame();
    }

    // Scenes loaded since the rig's own, in order.
    std::vector<std::string> Loaded() const {
        const auto& h = scenes->History();
        return {h.begin() + 1, h.end()};
    }
    int Cues(const std::string& cue) const {
        return int(std::count(journal.begin(), journal.end(), "Main Camera: " + cue));
    }
    int Errors() { return engine.log().Count(apex::LogLevel::Error); }

    const std::vector<apex::GuiItem>& Drawn() const { return gui->DisplayList(); }
    // The items of one kind drawn at a virtual-screen rectangle.
    std::vector<const apex::GuiItem*> At(apex::GuiItem::Kind kind, const apex::Rect& r) const {
        std::vector<const apex::GuiItem*> out;
        for (const auto& item : Drawn())
            if (item.kind == kind && item.virtualRect == r) out.push_back(&item);
        return out;
    }
    bool DrewButton(const apex::Rect& r, const apex::GuiStyle* style) const {
        for (const auto* item : At(apex::GuiItem::Kind::Button, r))
            if (item->style == style) return true;
        return false;
    }
    bool DrewTexture(const apex::Texture* t) const {
        return std::any_of(Drawn().begin(), Drawn().end(), [t](const apex::GuiItem& i) {
            return i.kind == apex::GuiItem::Kind::Texture && i.texture == t;
        });
    }
    bool DrewLabel(const std::string& text) const {
        return std::any_of(Drawn().begin(), Drawn().end(), [&](const apex::GuiItem& i) {
            return i.kind == apex::GuiItem::Kind::Label && i.text == text;
        });
    }

    // The store as the next run of the game would find it.
    std::unique_ptr<apex::SavedStore> Reopened() const {
        return std::make_unique<apex::SavedStore>(files.store());
    }
};

// Pictures and styles made in code, each its own so a test can tell them apart.
struct Assets {
    std::vector<std::unique_ptr<apex::Asset>> owned;
    apex::Texture* Tex(const std::string& name) {
        owned.push_back(std::make_unique<apex::Texture>(name, 4, 4));
        return static_cast<apex::Texture*>(owned.back().get());
    }
    apex::GuiStyle* Style(const std::string& name) {
        owned.push_back(std::make_unique<apex::GuiStyle>(name));
        return static_cast<apex::GuiStyle*>(owned.back().get());
    }
    // A skin whose custom styles 0..count-1 are all distinct.
    apex::GuiSkin* Skin(const std::string& name, int count) {
        auto skin = std::make_unique<apex::GuiSkin>(name);
        for (int i = 0; i < count; ++i)
            skin->customStyles.push_back(Style(name + std::to_string(i)));
        owned.push_back(std::move(skin));
        return static_cast<apex::GuiSkin*>(owned.back().get());
    }
};

// Records, in the store's own database file, every key the store writes, in write order: the
// order in which a purchase writes its keys is what a crash between them leaves behind.
class WriteJournal {
  public:
    explicit WriteJournal(const std::string& path) {
        sqlite3_open(path.c_str(), &db_);
        sqlite3_busy_timeout(db_, 2000);
        sqlite3_exec(db_,
                     "CREATE TABLE journal (n INTEGER PRIMARY KEY AUTOINCREMENT, key TEXT);"
                     "CREATE TRIGGER noted AFTER INSERT ON kv BEGIN "
                     "INSERT INTO journal (key) VALUES (new.key); END;",
                     nullptr, nullptr, nullptr);
    }
    ~WriteJournal() { sqlite3_close(db_); }
    std::vector<std::string> Keys() const {
        std::vector<std::string> out;
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(db_, "SELECT key FROM journal ORDER BY n", -1, &s, nullptr);
        while (sqlite3_step(s) == SQLITE_ROW)
            out.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
        sqlite3_finalize(s);
        return out;
    }

  private:
    sqlite3* db_ = nullptr;
};

}  // namespace front_test
