/*
 * Builds a race scene in code and steps it frame by frame, so tests can run the race scripts
 * without a track. Rig owns the engine and its modules: Frame() leaves an input callback in the
 * feed, runs one frame of fixed length, and tests then read the GUI display list, the audio
 * history or the scene history. RaceScene fills a Rig with camera, plug-in, enemy and player
 * objects and keeps a reference to it, so it must be destroyed first. Its recorders write into one
 * shared journal, which keeps the order of messages across objects.
 */
#pragma once
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/ai/AI_Bike.h"
#include "game/frontend/AdMobManager.h"
#include "game/frontend/PlayFX.h"
#include "game/frontend/PlayServices.h"
#include "game/player/MotoBike_01.h"
#include "game/race/CarCheckpoint.h"
#include "game/race/myPosition.h"
#include "platform/audio/Audio.h"
#include "platform/core/ClassWide.h"
#include "platform/core/Engine.h"
#include "platform/gui/Gui.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/scene/SceneManager.h"
#include "platform/store/SavedStore.h"
#include "tests/support/ContentDir.h"
#include "tests/support/InputFeed.h"
#include "tests/support/Recorder.h"

namespace race_test {

// Times given in seconds become frame counts through this value: 0.5 s is 30 frames and 1.05 s is
// 63.
inline constexpr double kFrame = 1.0 / 60.0;

// A rider that only carries its progress count: the race parts read nothing else of it, and a
// real controller would want a track to ride on.
class HeldBike : public MotoBike_01 {
  protected:
    // The empty bodies keep the base versions of these hooks from running, while the fields and
    // the enabled flag still work as in a real rider.
    void OnCreate() override {}
    void OnEnable() override {}
    void OnStart() override {}
    void OnFrame() override {}
    void OnLateFrame() override {}
    void OnPhysicsStep() override {}
    void OnGui() override {}
};
// The opponents' counterpart of HeldBike: still an AI_Bike with a myWayPoint, but no frame hook of
// its own changes the count a test has set.
class HeldAI : public AI_Bike {
  protected:
    void OnCreate() override {}
    void OnEnable() override {}
    void OnStart() override {}
    void OnFrame() override {}
    void OnLateFrame() override {}
    void OnPhysicsStep() override {}
    void OnGui() override {}
};

using Recorder = apex::test::Recorder;

using InputFeed = apex::test::InputFeed;

// A temporary content folder with the race scene "Race" (empty: tests build it in code) and
// "Menu", and a temporary store.
struct TempFiles : apex::test::ContentDir {
    TempFiles() : ContentDir("apex_race", {"Menu", "Race"}) {
        Scene("Menu", R"({"objects": [{"name": "MenuLogo"}]})");
    }
};

// An engine with input, store, scenes, GUI and silent audio, on a 1280 x 800 screen, with the
// scene "Race" loaded. Members are ordered so the modules outlive the objects that use them.
struct Rig {
    // Comes first because later members are initialized from it: store takes its path from
    // files.store(), and the constructor passes files.root to the scene manager.
    TempFiles files;
    apex::InputState input;
    InputFeed feed{input};
    apex::SavedStore store{files.store()};
    apex::Engine engine;
    apex::ComponentRegistry components;
    apex::AssetRegistry assets;
    // These three are created in the constructor body, once input and store have been provided to
    // the engine.
    std::unique_ptr<apex::SceneManager> scenes;
    std::unique_ptr<apex::Gui> gui;
    std::unique_ptr<apex::AudioSystem> audio;

    Rig() {
        apex::ResetClassWideValues();  // they outlive scenes, and so tests
        input.SetScreenSize(1280, 800);
        engine.Provide<apex::InputState>(&input);
        engine.Provide<apex::SavedStore>(&store);
        engine.AddSubsystem(&feed);
        scenes =
            std::make_unique<apex::SceneManager>(engine, components, assets, files.root.string());
        scenes->LoadBuildList();
        scenes->LoadNow("Race");
        gui = apex::Gui::Create(engine);
        audio = apex::AudioSystem::Create(engine, true);
    }
    // Destroys the scene objects while scenes, gui and audio still exist; the members go only
    // after this body, in reverse order of declaration.
    ~Rig() { engine.DestroySceneObjects(); }

    // Calling it without events stores an empty function, which also replaces the callback of an
    // earlier frame.
    void Frame(std::function<void(apex::InputState&)> events = {}) {
        feed.next = std::move(events);
        engine.Frame(kFrame);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }
    // Rounds instead of truncating, because the division may land just below a whole number: 3.95
    // s has to give 237 frames, not 236.
    void Seconds(double s) { Frames(int(std::lround(s / kFrame))); }

    // Presses and releases the pointer in the middle of a virtual-screen rectangle (the screen is
    // as big as the virtual one, so virtual units are pixels): the click lands in the second frame.
    void Click(const apex::Rect& r) {
        // Pointer y counts up from the bottom edge and GUI y down from the top, hence the flip:
        // the centre of Box(1100, 10) is (1150, 30) and becomes (1150, 770). The fixed 800 fits
        // only the height the constructor sets.
        const glm::vec2 p(r.x + r.width / 2, 800 - (r.y + r.height / 2));
        Frame([p](apex::InputState& in) {
            in.MouseMove(p);
            in.MouseDown(0, p);
        });
        Frame([p](apex::InputState& in) { in.MouseUp(0, p); });
    }
    void PressBack() {
        Frame([](apex::InputState& in) { in.KeyDown("escape"); });
        Frame([](apex::InputState& in) { in.KeyUp("escape"); });
    }

    // Refers to the GUI's own list, so copy whatever has to survive another frame.
    const std::vector<apex::GuiItem>& Drawn() const { return gui->DisplayList(); }
    std::vector<std::string> Texts() const {
        std::vector<std::string> out;
        for (const auto& item : Drawn())
            if (item.kind == apex::GuiItem::Kind::Label) out.push_back(item.text);
        return out;
    }
    bool DrewTexture(const apex::Texture* t) const {
        for (const auto& item : Drawn())
            if (item.kind == apex::GuiItem::Kind::Texture && item.texture == t) return true;
        return false;
    }
};

// With one fixed size, positions alone keep the buttons apart: the pause-screen buttons at x =
// 400, 520 and 640 have gaps of 20 units.
inline apex::Rect Box(float x, float y) {
    return {x, y, 100, 40};
}

// Which plug-in objects a race scene has.
struct Options {
    // Switching one off leaves its object out of the scene and the matching pointers in RaceScene
    // null.
    bool services = true;
    bool ads = true;
};

// The objects of an immediate-mode GUI race scene, with every picture, rectangle and style the
// HUD names, each distinct so a test can tell them apart.
struct RaceScene {
    Rig& rig;
    std::vector<std::string> journal;  // messages seen by the recorders, in order
    // Keeps the textures, styles and click sound alive, since the components get raw pointers to
    // them. It must stay above the texture members, whose initializers call Tex() and append here.
    std::vector<std::unique_ptr<apex::Asset>> owned;
    apex::GuiSkin skin{"Hud"};

    // The engine owns these objects, so the pointers dangle once another scene has been loaded;
    // after that, use only the journal, the rig and static fields.
    apex::GameObject* player = nullptr;
    myPosition* pos = nullptr;
    HeldBike* bike = nullptr;
    apex::AudioSource* bikeSound = nullptr;
    Recorder* playerEar = nullptr;  // "Auto"
    HeldAI* ai[3] = {};
    apex::GameObject* camera = nullptr;
    apex::BlurEffect* blur = nullptr;
    apex::GameObject* services = nullptr;
    PlayServices* playServices = nullptr;
    apex::GameObject* ads = nullptr;
    AdMobManager* adMob = nullptr;

    apex::Texture* PosTex = Tex("PosTex");
    apex::Texture* LapsTex = Tex("LapsTex");
    apex::Texture* Speedometer = Tex("Speedometer");
    apex::Texture* SpeedTex = Tex("SpeedTex");
    apex::Texture* FinishTex = Tex("FinishTex");
    apex::Texture* StatsTex = Tex("StatsTex");
    apex::Texture* PausedTex = Tex("PausedTex");
    apex::AudioClip* click = nullptr;

    explicit RaceScene(Rig& r, Options o = {}) : rig(r) {
        // The HUD picks styles by index and the results rows use number 6, so seven are needed.
        for (int i = 0; i < 7; ++i) skin.customStyles.push_back(Style("S" + std::to_string(i)));
        auto clip = std::make_unique<apex::AudioClip>("click", 8000, std::vector<int16_t>(800, 0));
        click = clip.get();
        owned.push_back(std::move(clip));

        apex::Engine& e = rig.engine;
        camera = &e.CreateObject("Main Camera");
        camera->SetTag("MainCamera");
        camera->AddComponent<apex::Camera>();
        blur = &camera->AddComponent<apex::BlurEffect>();
        // Starts disabled because tests take an enabled blur as a sign of the pause screen.
        blur->SetEnabled(false);
        camera->AddComponent<apex::AudioSource>().playOnAwake = false;
        camera->AddComponent<PlayFX>().click = click;
        camera->AddComponent<Recorder>(std::vector<std::string>{"Click"}, &journal);

        if (o.services) {
            services = &e.CreateObject("PlayServices");
            playServices = &services->AddComponent<PlayServices>();
        }
        if (o.ads) {
            ads = &e.CreateObject("AdMobManager");
            adMob = &ads->AddComponent<AdMobManager>();
            ads->AddComponent<Recorder>(std::vector<std::string>{"ShowAd"}, &journal);
        }
        const char* enemies[3] = {"MotoEnemy_A", "MotoEnemy_B", "MotoEnemy_C"};
        for (int i = 0; i < 3; ++i) {
            auto& enemy = e.CreateObject(enemies[i]);
            enemy.SetTag("Enemy");
            ai[i] = &enemy.AddComponent<HeldAI>();
        }

        player = &e.CreateObject("MotoPlayer");
        bike = &player->AddComponent<HeldBike>();
        bikeSound = &player->AddComponent<apex::AudioSource>();
        bikeSound->playOnAwake = false;
        player->AddComponent<CarCheckpoint>();
        playerEar = &player->AddComponent<Recorder>(std::vector<std::string>{"Auto"}, &journal);
        // Added last, when the camera, plug-ins, enemies and the player's other components exist.
        // Its fields are filled before any frame runs, so the first GUI pass already finds its
        // skin and rectangles.
        pos = &player->AddComponent<myPosition>();
        myPosition& p = *pos;
        p.mySkin = &skin;
        // The results show entries 0, 2 and 4; the texts between them would give away a wrong
        // index.
        p.Names = {"Ann", "unused 1", "Bo", "unused 3", "Cy"};
        p.r1 = Box(10, 10);
        p.r2 = Box(10, 60);
        p.r3 = Box(10, 110);
        p.r4 = Box(10, 160);
        p.r5 = Box(10, 210);
        p.PosTex = PosTex;
        p.PosR = Box(200, 10);
        p.LapsTex = LapsTex;
        p.LapsR = Box(200, 60);
        p.Speedometer = Speedometer;
        p.SMR = Box(200, 110);
        p.SpeedTex = SpeedTex;
        p.SpeedR = Box(200, 160);
        p.PauseStyle = Style("Pause");
        p.PauseButtonR = Box(1100, 10);
        p.FinishTex = FinishTex;
        p.FinishR = Box(400, 300);
        p.StatsTex = StatsTex;
        p.PausedTex = PausedTex;
        p.StatsR = {300, 200, 600, 400};
        p.Pos1R = Box(400, 250);
        p.Pos2R = Box(400, 300);
        p.Pos3R = Box(400, 350);
        p.Pos4R = Box(400, 400);
        p.RestartR = Box(400, 500);
        p.ContinueR = Box(600, 500);
        p.ResumeR = Box(400, 450);
        p.Restart2R = Box(520, 450);
        p.MainMenuR = Box(640, 450);
    }

    // Removes the components before owned, skin and journal, to which they hold raw pointers, are
    // destroyed.
    ~RaceScene() { rig.engine.DestroySceneObjects(); }

    apex::Texture* Tex(const std::string& name) {
        auto t = std::make_unique<apex::Texture>(name, 4, 4);
        // Taken before the move, which leaves the unique_ptr empty.
        apex::Texture* raw = t.get();
        owned.push_back(std::move(t));
        return raw;
    }
    apex::GuiStyle* Style(const std::string& name) {
        auto s = std::make_unique<apex::GuiStyle>(name);
        apex::GuiStyle* raw = s.get();
        owned.push_back(std::move(s));
        return raw;
    }
    // The arguments are not interchangeable: 10 against 12, 8 and 5 gives place 2 in the HUD
    // tests, but 10 against 5, 12 and 8 gives place 3.
    void SetProgress(int p, int a, int b, int c) {
        bike->myWayPoint = p;
        ai[0]->myWayPoint = a;
        ai[1]->myWayPoint = b;
        ai[2]->myWayPoint = c;
    }
    // What the checkpoints would report.
    void Report(int checkpoint, int lap) {
        // Messages are found by name, so the odd spelling has to match the receiver's. A race has
        // 4 laps: reporting lap 3 shows "3/4", and reporting lap 5 finishes the race.
        rig.engine.Send(*player, "GetCheckpoits", checkpoint);
        rig.engine.Send(*player, "Getlaps", lap);
    }
    // A line must match in full and has the form "Main Camera: Click", the object's name before
    // the message.
    int Count(const std::string& line) const {
        return int(std::count(journal.begin(), journal.end(), line));
    }
};

}  // namespace race_test
