// A race as the race benchmarks run it: headless, ridden by the bot, on a fresh store of its
// own in the temp folder that is gone again afterwards.
#pragma once
#include <filesystem>
#include <string>

#include "PlayerBot.h"
#include "game/Register.h"
#include "platform/app/App.h"

namespace apex::bench {

class BotRace {
  public:
    BotRace(const std::string& scene, const std::string& storeName)
        : store_(storeName), app_(Options(scene, store_.path)), bot_(app_.input()) {
        RegisterGameComponents(app_.components());
        app_.engine().AddSubsystem(&bot_);
        app_.Open();
    }
    ~BotRace() { app_.engine().RemoveSubsystem(&bot_); }
    BotRace(const BotRace&) = delete;
    BotRace& operator=(const BotRace&) = delete;

    App& app() { return app_; }

  private:
    // Declared first, so the file goes only after the app has closed it.
    struct Store {
        std::string path;
        explicit Store(const std::string& name)
            : path((std::filesystem::temp_directory_path() / name).string()) {
            std::filesystem::remove(path);
        }
        ~Store() { std::filesystem::remove(path); }
    };
    static AppOptions Options(const std::string& scene, const std::string& store) {
        AppOptions o;
        o.headless = true;
        o.scene = scene;
        o.content = APEX_CONTENT_DIR;
        o.store = store;
        return o;
    }

    Store store_;
    App app_;
    PlayerBot bot_;
};

}  // namespace apex::bench
