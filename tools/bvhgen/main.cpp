// bvhgen FOLDER... — writes "Name.bvh" beside every "Name.mesh" below the folders: the
// collision tree the physics would otherwise build each time a scene with that mesh loads.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <vector>

#include "platform/physics/CollisionTree.h"
#include "platform/scene/MeshFile.h"

namespace fs = std::filesystem;

// Returns 2 for a wrong command line, before anything is written, and 1 when a mesh fails. The
// first failure ends the run, and trees written before it stay on disk.
int main(int argc, char** argv) {
    if (argc < 2) {
        std::cerr << "usage: bvhgen FOLDER...\n";
        return 2;
    }
    std::vector<fs::path> meshes;
    for (int a = 1; a < argc; ++a) {
        if (!fs::is_directory(argv[a])) {
            std::cerr << "bvhgen: " << argv[a] << " is not a folder\n";
            return 2;
        }
        for (const auto& e : fs::recursive_directory_iterator(argv[a]))
            if (e.is_regular_file() && e.path().extension() == ".mesh") meshes.push_back(e.path());
    }
    // Directory iteration has no fixed order. Sorting makes the order of work and of the printed
    // lines the same for the same files.
    std::sort(meshes.begin(), meshes.end());
    for (const fs::path& m : meshes) {
        try {
            auto mesh = apex::ReadMeshFile(m.stem().string(), m.string());
            const std::vector<uint8_t> tree =
                apex::MakeCollisionTree(mesh->positions, mesh->indices);
            fs::path out = m;
            out.replace_extension(".bvh");
            std::ofstream f(out, std::ios::binary | std::ios::trunc);
            f.write(reinterpret_cast<const char*>(tree.data()), std::streamsize(tree.size()));
            // Catches a failed open too: a stream that did not open stays failed through the
            // write. The exception goes to the handler below, which prints it.
            if (!f) throw std::runtime_error("cannot write " + out.string());
            std::cout << out.string() << ": " << tree.size() << " bytes\n";
        } catch (const std::exception& e) {
            std::cerr << "bvhgen: " << e.what() << "\n";
            return 1;
        }
    }
    return 0;
}
