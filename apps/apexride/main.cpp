#include <iostream>
#include <string>
#include <vector>

#include "game/Register.h"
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
    apex::AppOptions options;
    try {
        options = apex::AppOptions::Parse(args);
    } catch (const std::exception& e) {
        std::cerr << "apexride: " << e.what() << "\n" << apex::AppOptions::Usage();
        return 2;
    }
    apex::App app(options);
    RegisterGameComponents(app.components());
    return app.Run(std::cout, std::cerr);
}
