/*
 * Builds and runs the game from the command line. The arguments are handled in turn: the store
 * command and help end the program at once, the runner's own flags are taken out, and what is left
 * is parsed as app options. The Game object then joins the app with the subsystems that watch or
 * ride, and the result of the app's run becomes the exit code.
 */
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "DrivingButtons.h"
#include "GearedRaceReport.h"
#include "PlayerBot.h"
#include "RaceReport.h"
#include "RideReport.h"
#include "game/Register.h"
#include "game/player/MotorBike_Engine.h"
#include "platform/app/App.h"
#include "platform/store/StoreCli.h"

namespace {

// The app and the runner's subsystems and report sections, for one run.
struct Game {
    // Declared first and so destroyed last: the subsystems below are built after it and are gone
    // before it.
    apex::App app;
    std::unique_ptr<PlayerBot> player;
    RaceReport race;
    GearedRaceReport geared;
    RideReport ride;

    Game(apex::AppOptions options, bool bot) : app(std::move(options)) {
        RegisterGameComponents(app.components());
        app.SetButtonLocator([this](std::string_view action) {
            return DrivingButtonCentre(app.engine(), app.input(), action);
        });
        if (bot) {
            player = std::make_unique<PlayerBot>(app.input());
            app.engine().AddSubsystem(player.get());
        }
        app.engine().AddSubsystem(&race);
        app.engine().AddSubsystem(&geared);
        app.AddReportSection("race", [this] {
            if (geared.active()) return geared.Report(app.engine());
            nlohmann::json r = race.Report(app.engine());
            // Assigning a key would turn a null report into an object, so without this test a run
            // with no such race would still report a kind.
            if (!r.is_null()) r["kind"] = "immediate_gui";
            return r;
        });
        app.engine().AddSubsystem(&ride);
        app.AddReportSection("ride", [this] { return ride.Report(app.engine()); });
    }
    // This body runs while the members are still alive, so the engine is told to drop its plain
    // pointers before their objects go.
    ~Game() {
        app.engine().RemoveSubsystem(&ride);
        app.engine().RemoveSubsystem(&geared);
        app.engine().RemoveSubsystem(&race);
        if (player) app.engine().RemoveSubsystem(player.get());
    }
    // The callbacks set up in the constructor hold this, so in a copy they would still point at
    // the old object.
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    int Run() { return app.Run(std::cout, std::cerr); }
};

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (!args.empty() && args[0] == "store")
        return apex::RunStoreCommand({args.begin() + 1, args.end()}, std::cout, std::cerr);
    if (!args.empty() && (args[0] == "--help" || args[0] == "-h")) {
        std::cout << apex::AppOptions::Usage();
        return 0;
    }
    // The runner's own flags; the rest belong to the app.
    bool bot = false;
    // The assignment is also the predicate's result: it sets the flag and drops the argument,
    // however often it is given.
    std::erase_if(args, [&](const std::string& a) { return a == "--bot" ? (bot = true) : false; });
    // --phone: the free-ride bike's phone controls (touch regions, chase camera) on a desktop.
    std::erase_if(args, [&](const std::string& a) {
        return a == "--phone" ? (MotorBike_Engine::forcePhoneControls = true) : false;
    });
    apex::AppOptions options;
    try {
        options = apex::AppOptions::Parse(args);
    } catch (const std::exception& e) {
        std::cerr << "apexride: " << e.what() << "\n" << apex::AppOptions::Usage();
        return 2;
    }
    auto game = std::make_unique<Game>(std::move(options), bot);
#ifdef __EMSCRIPTEN__
    // In a browser the page's frame loop outlives main (Run unwinds it), so the game is never
    // freed there.
    return game.release()->Run();
#else
    return game->Run();
#endif
}
