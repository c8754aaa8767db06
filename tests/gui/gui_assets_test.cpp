/*
 * Writes small pictures, styles and skins into a temporary folder, indexes it and looks the assets
 * up by name. The first test follows the references from skin to style to texture and checks the
 * values and defaults that come out. The second feeds in faulty files and checks the text of the
 * error each look-up throws. In both, the files must be on disk before Index runs.
 */
#include <gtest/gtest.h>
#include <stb/stb_image_write.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/gui/Gui.h"
#include "platform/scene/Registry.h"

using namespace apex;
namespace fs = std::filesystem;

namespace {

// A content folder of the test's own, removed afterwards.
class ContentDir {
  public:
    // The process id and test name make the folder unique, and clearing it first removes anything
    // an earlier run with the same id left behind.
    ContentDir() {
        const auto* info = testing::UnitTest::GetInstance()->current_test_info();
        dir_ = fs::temp_directory_path() /
               ("apex_gui_" + std::to_string(getpid()) + "_" + info->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    ~ContentDir() { fs::remove_all(dir_); }
    const fs::path& path() const { return dir_; }

    void Write(const std::string& name, const std::string& text) const {
        // The stream is a temporary, so the file is flushed and closed by the end of the statement
        // and ready for indexing.
        std::ofstream(dir_ / name, std::ios::binary) << text;
    }
    void Png(const std::string& name, int w, int h, int comp,
             const std::vector<uint8_t>& px) const {
        // Rows are packed without padding, so the stride is the width times the bytes per pixel.
        ASSERT_TRUE(stbi_write_png((dir_ / name).c_str(), w, h, comp, px.data(), w * comp));
    }

  private:
    fs::path dir_;
};

// The registry keys "X.style.json" by its whole stem ("X.style") until it learns two-part
// extensions; the GUI's own look-ups accept both, and so does this.
Asset* FindGui(AssetRegistry& assets, const std::string& name, const std::string& suffix) {
    if (Asset* a = assets.Find(name)) return a;
    return assets.Find(name + suffix);
}

TEST(GuiAssets, LoadsPicturesStylesAndSkins) {
    ContentDir content;
    // One opaque red pixel and one green pixel with alpha 128, so a lost alpha channel or swapped
    // colours would show.
    content.Png("Btn.png", 2, 1, 4, {255, 0, 0, 255, 0, 255, 0, 128});
    content.Png("Gray.png", 1, 1, 1, {77});
    content.Write("Button.style.json", R"({"normal": "Btn", "active": "Gray",
        "textColor": [1, 0.5, 0], "fontSize": 32, "alignment": "MiddleCenter", "bold": true})");
    content.Write("Plain.style.json", "{}");
    // The null entry keeps its place in the list, so the second "Button" has index 2.
    content.Write(
        "Hud.skin.json",
        R"({"label": "Plain", "button": "Button", "customStyles": ["Plain", null, "Button"]})");
    // Other JSON in the content folder is not the GUI's and must not get in the way.
    content.Write("Track.scene.json", R"({"objects": []})");

    AssetRegistry assets;
    RegisterGuiAssets(assets);
    assets.Index(content.path());

    auto* btn = dynamic_cast<Texture*>(assets.Find("Btn"));
    ASSERT_NE(btn, nullptr);
    EXPECT_EQ(btn->width, 2);
    EXPECT_EQ(btn->height, 1);
    // Must come before the call to pixels(), which does the decoding; the size is already known by
    // then.
    EXPECT_TRUE(btn->rgba.empty()) << "decoded before anything drew it";
    EXPECT_EQ(btn->pixels(), (std::vector<uint8_t>{255, 0, 0, 255, 0, 255, 0, 128}));
    auto* gray = dynamic_cast<Texture*>(assets.Find("Gray"));
    ASSERT_NE(gray, nullptr);
    EXPECT_EQ(gray->pixels(), (std::vector<uint8_t>{77, 77, 77, 255}));  // always RGBA

    auto* skin = dynamic_cast<GuiSkin*>(FindGui(assets, "Hud", ".skin"));
    ASSERT_NE(skin, nullptr);
    EXPECT_EQ(skin->name(), "Hud");
    ASSERT_NE(skin->button, nullptr);
    EXPECT_EQ(skin->button->name(), "Button");
    // Compares pointers: the style must refer to the very texture the registry returns, not to a
    // second copy.
    EXPECT_EQ(skin->button->normal, btn);
    EXPECT_EQ(skin->button->active, gray);
    EXPECT_EQ(skin->button->hover, nullptr);
    // The file gives three components, and the missing alpha becomes 1.
    EXPECT_EQ(skin->button->textColor, Vec4(1, 0.5f, 0, 1));
    EXPECT_EQ(skin->button->fontSize, 32);
    EXPECT_EQ(skin->button->alignment, TextAnchor::MiddleCenter);
    EXPECT_TRUE(skin->button->bold);

    // Comes from the empty "{}" file, so these are the defaults of a style.
    const GuiStyle* plain = skin->label;
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->normal, nullptr);
    EXPECT_EQ(plain->textColor, Vec4(1, 1, 1, 1));
    EXPECT_EQ(plain->alignment, TextAnchor::UpperLeft);
    EXPECT_EQ(skin->custom(0), plain);
    // A null entry and an index outside the list, on either side, both give nullptr.
    EXPECT_EQ(skin->custom(1), nullptr);
    EXPECT_EQ(skin->custom(2), skin->button);
    EXPECT_EQ(skin->custom(3), nullptr);
    EXPECT_EQ(skin->custom(-1), nullptr);
}

// A file with one fault, the name and suffix used to look it up, and the words its error must
// contain.
struct BadCase {
    const char* file;
    const char* text;
    const char* find;
    const char* suffix;
    std::vector<const char*> mentions;  // the error names these
};

TEST(GuiAssets, BadContentFailsNamingTheFileAndTheFault) {
    // Some cases lean on other files: "Mixed" names the text file as a picture, and "Cracked"
    // names the broken picture, whose file name must come through in the style's error. "Loop"
    // names itself and must end in an error, not in endless recursion.
    const std::vector<BadCase> cases = {
        {"Broken.style.json",
         R"({"normal": "Missing"})",
         "Broken",
         ".style",
         {"Broken.style.json", "\"normal\"", "Missing"}},
        {"Bad.skin.json", R"({"button": "Nope"})", "Bad", ".skin", {"Bad.skin.json", "Nope"}},
        {"Mixed.style.json",
         R"({"hover": "Notes"})",
         "Mixed",
         ".style",
         {"Mixed.style.json", "TextAsset", "not a Texture"}},
        {"Centre.style.json",
         R"({"alignment": "Centre"})",
         "Centre",
         ".style",
         {"Centre.style.json", "alignment", "Centre"}},
        {"Spelt.style.json",
         R"({"textColour": [1, 1, 1]})",
         "Spelt",
         ".style",
         {"Spelt.style.json", "textColour"}},
        {"Dim.style.json",
         R"({"textColor": [1, 1]})",
         "Dim",
         ".style",
         {"Dim.style.json", "textColor"}},
        {"Torn.skin.json", R"({"label": )", "Torn", ".skin", {"Torn.skin.json"}},
        {"List.skin.json",
         R"({"customStyles": "Plain"})",
         "List",
         ".skin",
         {"List.skin.json", "customStyles"}},
        {"Junk.png", "not a picture", "Junk", "", {"Junk.png"}},
        {"Cracked.style.json",
         R"({"normal": "Junk"})",
         "Cracked",
         ".style",
         {"Cracked.style.json", "Junk.png"}},
        {"Loop.style.json", R"({"normal": "Loop"})", "Loop", ".style", {"Loop.style.json"}},
    };
    ContentDir content;
    content.Write("Notes.txt", "hello");
    for (const BadCase& c : cases) content.Write(c.file, c.text);
    AssetRegistry assets;
    RegisterGuiAssets(assets);
    // Indexing has to get through all the faulty files without throwing, because the errors are
    // expected only from the look-ups below.
    assets.Index(content.path());

    for (const BadCase& c : cases) {
        SCOPED_TRACE(c.file);
        try {
            FindGui(assets, c.find, c.suffix);
            ADD_FAILURE() << "loaded without an error";
        } catch (const std::runtime_error& e) {
            // Only runtime_error and its subclasses are caught; any other exception leaves the
            // loop and fails the test.
            const std::string what = e.what();
            for (const char* m : c.mentions) EXPECT_NE(what.find(m), std::string::npos) << what;
        }
    }
}

}  // namespace
