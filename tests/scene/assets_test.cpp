/*
 * Checks mesh files and the asset registry against real files in a temporary folder. The mesh test
 * writes a small quad, reads it back, then damages the file in two ways and expects a refusal. The
 * registry tests index a folder tree and look assets up by name, with and without a type.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/scene/MeshFile.h"
#include "platform/scene/Registry.h"

using namespace apex;
namespace fs = std::filesystem;

namespace {
struct TempDir {
    // The process id keeps test programs that run side by side out of each other's folder.
    fs::path root = fs::temp_directory_path() / ("apex_assets_" + std::to_string(::getpid()));
    TempDir() { fs::create_directories(root); }
    ~TempDir() { fs::remove_all(root); }
};

Mesh Quad() {
    Mesh m("Road");
    m.positions = {{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}};
    m.uvs = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    // The order within each triangle decides which way the normal points. For 0, 2, 1 the edges
    // from the first corner are (1,0,1) and (1,0,0), and their cross product is (0,1,0), so the
    // road faces up.
    m.indices = {0, 2, 1, 0, 3, 2};
    m.ComputeNormals();
    return m;
}
}  // namespace

TEST(MeshFile, RoundTripsAndRefusesDamagedFiles) {
    TempDir dir;
    const std::string path = (dir.root / "Road.mesh").string();
    Mesh m = Quad();
    EXPECT_NEAR(m.normals[0].y, 1, 1e-6) << "normals follow the winding";
    WriteMeshFile(m, path);
    auto back = ReadMeshFile("Road", path);
    EXPECT_EQ(back->positions, m.positions);
    EXPECT_EQ(back->normals, m.normals);
    EXPECT_EQ(back->uvs, m.uvs);
    EXPECT_EQ(back->indices, m.indices);

    const auto size = fs::file_size(path);
    fs::resize_file(path, size - 2);
    EXPECT_THROW(ReadMeshFile("Road", path), std::runtime_error);

    WriteMeshFile(m, path);
    {  // an index past the vertices
        std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
        // Puts 99 over the last four bytes, while the quad has only vertices 0 to 3. The length
        // stays right, so the reader has to check the values too.
        f.seekp(std::streamoff(size - 4));
        const uint32_t bad = 99;
        f.write(reinterpret_cast<const char*>(&bad), 4);
    }
    try {
        ReadMeshFile("Road", path);
        ADD_FAILURE() << "read";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("Road.mesh"), std::string::npos);
    }
}

TEST(AssetRegistry, IndexesByNameAndPicksTheLongestExtension) {
    TempDir dir;
    fs::create_directories(dir.root / "sub");
    WriteMeshFile(Quad(), (dir.root / "sub" / "Road.mesh").string());
    std::ofstream(dir.root / "Hud.skin.json") << "{}";
    std::ofstream(dir.root / "Notes.txt") << "lap notes";
    AssetRegistry reg;
    bool skinLoaderRan = false;
    reg.AddLoader(".skin.json", [&](const std::string& name, const fs::path&) {
        skinLoaderRan = true;
        return std::make_unique<TextAsset>(name, "skin");
    });
    // Hud.skin.json ends in this extension as well, so running this loader means the wrong match
    // was made.
    reg.AddLoader(".json", [](const std::string&, const fs::path&) -> std::unique_ptr<Asset> {
        ADD_FAILURE() << "the shorter extension won";
        return nullptr;
    });
    reg.Index(dir.root);
    // No loader was added for .mesh or .txt, so the registry must know these by itself, and it
    // must go into subfolders to find Road.
    EXPECT_NE(dynamic_cast<Mesh*>(reg.Find("Road")), nullptr);
    EXPECT_EQ(static_cast<TextAsset*>(reg.Find("Notes"))->text, "lap notes");
    // The look-up comes before the check of the flag, so the test holds whether loading happens
    // during indexing or on first use.
    ASSERT_NE(reg.Find("Hud"), nullptr);
    EXPECT_TRUE(skinLoaderRan);
    EXPECT_EQ(reg.Find("Nothing"), nullptr);

    // A sound and a clip may share a name; a typed look-up tells them apart.
    std::ofstream(dir.root / "Road.txt") << "road notes";
    AssetRegistry both;
    both.Index(dir.root);
    EXPECT_NE(both.Find<Mesh>("Road"), nullptr);
    ASSERT_NE(both.Find<TextAsset>("Road"), nullptr);
    EXPECT_EQ(both.Find<TextAsset>("Road")->text, "road notes");

    // Now two assets share both name and type. The folder is no part of the name, so nothing could
    // tell them apart.
    std::ofstream(dir.root / "sub" / "Road.txt") << "clash";
    AssetRegistry again;
    EXPECT_THROW(again.Index(dir.root), std::runtime_error) << "two text files named Road";
}
