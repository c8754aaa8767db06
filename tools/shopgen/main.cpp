// Makes the front end's content: pictures, GUI styles and the scenes "PlayerSelection" and
// "Loading". Usage: shopgen CONTENTDIR [FONT.ttf]
#include <cstdio>
#include <filesystem>
#include <string>

#include "ShopPictures.h"
#include "ShopScenes.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: shopgen CONTENTDIR [FONT.ttf]\n");
        return 2;
    }
    const std::string content = argv[1];
    const std::string font =
        argc > 2 ? argv[2] : "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
    std::error_code ec;
    for (const char* sub : {"textures", "gui", "scenes"})
        std::filesystem::create_directories(std::filesystem::path(content) / sub, ec);
    int failed = MakeShopPictures(content + "/textures", font);
    failed += MakeShopScenes(content);
    return failed ? 1 : 0;
}
