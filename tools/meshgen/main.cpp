// Writes the primitive meshes the bikes and riders are built from, one NAME.mesh each.
// Usage: meshgen OUTDIR   (the game's are in content/meshes)
#include <cstdio>
#include <exception>
#include <filesystem>

#include "Primitives.h"
#include "platform/scene/MeshFile.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: meshgen OUTDIR\n");
        return 2;
    }
    try {
        const std::filesystem::path dir = argv[1];
        std::filesystem::create_directories(dir);
        for (const auto& p : apex::meshgen::All()) {
            const auto mesh = p.make();
            const std::filesystem::path file = dir / (p.name + ".mesh");
            apex::WriteMeshFile(*mesh, file.string());
            std::printf("%s: %zu vertices, %zu triangles\n", file.string().c_str(),
                        mesh->positions.size(), mesh->triangleCount());
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "meshgen: %s\n", e.what());
        return 1;
    }
    return 0;
}
