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
    apex::App app(options);
    RegisterGameComponents(app.components());
    app.SetButtonLocator([&app](std::string_view action) {
        return DrivingButtonCentre(app.engine(), app.input(), action);
    });
    std::unique_ptr<PlayerBot> player;
    if (bot) {
        player = std::make_unique<PlayerBot>(app.input());
        app.engine().AddSubsystem(player.get());
    }
    RaceReport race;
    app.engine().AddSubsystem(&race);
    GearedRaceReport geared;
    app.engine().AddSubsystem(&geared);
    app.AddReportSection("race", [&] {
        if (geared.active()) return geared.Report(app.engine());
        nlohmann::json r = race.Report(app.engine());
        if (!r.is_null()) r["kind"] = "immediate_gui";
        return r;
    });
    RideReport ride;
    app.engine().AddSubsystem(&ride);
    app.AddReportSection("ride", [&] { return ride.Report(app.engine()); });
    const int status = app.Run(std::cout, std::cerr);
    app.engine().RemoveSubsystem(&ride);
    app.engine().RemoveSubsystem(&geared);
    app.engine().RemoveSubsystem(&race);
    if (player) app.engine().RemoveSubsystem(player.get());
    return status;
}
