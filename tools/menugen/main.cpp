// Makes the front end's content: the splash, menu, garage and track-selection pictures, their
// GUI styles and skins, and the scenes "Splash", "Menu", "TrackSelection" and "Garage".
// Usage: menugen CONTENTDIR [FONT.ttf]
#include <cstdio>
#include <string>

#include "draw/Canvas.h"
#include "Menugen.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: menugen CONTENTDIR [FONT.ttf]\n");
        return 2;
    }
    const std::string content = argv[1];
    const menugen::Font bold(argc > 2 ? argv[2]
                                      : "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf");
    if (!bold.ok()) {
        // The buttons' words are in their pictures; without them the menus cannot be read.
        std::fprintf(stderr, "menugen: cannot read the font\n");
        return 1;
    }
    bool ok = menugen::WritePictures(content, bold);
    ok = menugen::WriteStylesAndScenes(content) && ok;
    return ok ? 0 : 1;
}
