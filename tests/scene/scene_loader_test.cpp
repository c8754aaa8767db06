/*
 * Drives the scene loader with JSON texts and checks both what it builds and how it refuses. The
 * first test loads a scene that sets each kind of field and follows the references between
 * objects. The next two run tables of bad scenes, each on a fresh fixture, and compare the error
 * text and what is left in the engine. The last shows when a bare object name is not enough and a
 * path is needed.
 */
#include <gtest/gtest.h>

#include "Fixture.h"

using namespace apex;

TEST(SceneLoader, BuildsObjectsChildrenTransformsAndFields) {
    SceneFixture f;
    // MotoPlayer refers to Cam, which comes later in the list, so references can't be settled
    // while the objects are read in order. Wheel is named once by its path and once by its bare
    // name; both must lead to the same object.
    const char* scene = R"({"objects": [
      {"name": "MotoPlayer", "tag": "Player", "layer": 8, "position": [1, 2, 3],
       "rotation": [0, 90, 0], "scale": [2, 2, 2],
       "components": [{"type": "Everything", "fields": {
          "flag": true, "count": 4, "speed": 2.5, "label": "Go!", "offset": [1, 0, -1],
          "prizes": [500, 300, 100], "target": {"object": "Cam"},
          "anchor": {"object": "MotoPlayer/Wheel"}, "peer": {"object": "Cam"},
          "points": [{"object": "Wheel"}, {"object": "Cam"}], "note": {"asset": "Readme"}}}],
       "children": [{"name": "Wheel", "position": [0, 0, 1], "active": false}]},
      {"name": "Cam", "components": [{"type": "Everything", "enabled": false}]}
    ]})";
    // The second argument is the name that fault messages begin with; the scene itself comes from
    // the text.
    auto roots = f.loader.LoadText(scene, "t.scene.json");
    ASSERT_EQ(roots.size(), 2u);
    GameObject& p = *roots[0];
    EXPECT_EQ(p.tag(), "Player");
    EXPECT_EQ(p.layer(), 8);
    // A turn of 90 degrees about the y axis takes forward from +z to +x.
    EXPECT_NEAR(p.transform().forward().x, 1, 1e-5);
    ASSERT_EQ(p.transform().childCount(), 1);
    GameObject& wheel = p.transform().GetChild(0)->gameObject();
    EXPECT_FALSE(wheel.activeSelf());
    // The child's local (0,0,1) is scaled by 2 to (0,0,2), turned by the parent to (2,0,0) and
    // moved by (1,2,3), which gives x = 3.
    EXPECT_NEAR(wheel.transform().position().x, 3, 1e-5) << "scaled child 1 ahead";

    auto* c = p.GetComponent<Everything>();
    ASSERT_NE(c, nullptr);
    // This together with the reference to the later Cam sets the order of loading: all objects
    // exist first, then fields are filled, then OnCreate runs.
    EXPECT_TRUE(c->createdWithFields) << "fields are set before the component comes to life";
    EXPECT_TRUE(c->flag);
    EXPECT_EQ(c->count, 4);
    EXPECT_FLOAT_EQ(c->speed, 2.5f);
    EXPECT_EQ(c->label, "Go!");
    EXPECT_EQ(c->offset, Vec3(1, 0, -1));
    EXPECT_EQ(c->prizes, (std::vector<int>{500, 300, 100}));
    // References must give the very objects that were built, so these checks compare addresses,
    // not names.
    EXPECT_EQ(c->target, roots[1]);
    EXPECT_EQ(c->anchor, &wheel.transform());
    EXPECT_EQ(c->peer, roots[1]->GetComponent<Everything>());
    ASSERT_EQ(c->points.size(), 2u);
    EXPECT_EQ(c->points[0], &wheel.transform());
    ASSERT_NE(c->note, nullptr);
    EXPECT_EQ(c->note->text, "hello");
    EXPECT_FALSE(roots[1]->GetComponent<Everything>()->enabled());
}

// Each faulty scene must throw one SceneError whose text leads to the spot, and the engine must
// look as it did before the call.
TEST(SceneLoader, AFaultNamesFileObjectAndFieldAndLeavesNothingBehind) {
    struct Case {
        const char* scene;
        const char* expected;
    };
    // The expected text is a part of the message, so a case may leave out the file or object when
    // another case covers it. A nested object is named by its path, as in "A/B". Text that is not
    // JSON has no object to name, so the line stands in for it: the break in that case comes after
    // one newline, hence ":2".
    const Case cases[] = {
        {R"({"objects": [{"name": "Bike", "components": [{"type": "Everything",
            "fields": {"count": "four"}}]}]})",
         R"(bad.scene.json: object "Bike": component "Everything": field "count": expected a whole number, got a text "four")"},
        {R"({"objects": [{"name": "Bike", "components": [{"type": "Everything",
            "fields": {"speed": [1]}}]}]})",
         R"(field "speed": expected a number, got a list)"},
        {R"({"objects": [{"name": "Bike", "components": [{"type": "Jetpack"}]}]})",
         R"(bad.scene.json: object "Bike": unknown component "Jetpack")"},
        {R"({"objects": [{"name": "Bike", "components": [{"type": "Everything",
            "fields": {"target": {"object": "Nowhere"}}}]}]})",
         R"(bad.scene.json: object "Bike": component "Everything": field "target": no object "Nowhere" in the scene)"},
        {R"({"objects": [{"name": "Bike", "components": [{"type": "Everything",
            "fields": {"peer": {"object": "Plain"}}}]}, {"name": "Plain"}]})",
         R"(field "peer": object "Plain" has no Everything component)"},
        {R"({"objects": [{"name": "Bike", "components": [{"type": "Everything",
            "fields": {"note": {"asset": "Missing"}}}]}]})",
         R"(field "note": no asset "Missing")"},
        {R"({"objects": [{"name": "Bike", "components": [{"type": "Everything",
            "fields": {"sped": 3}}]}]})",
         R"(component "Everything": unknown field "sped")"},
        {R"({"objects": [{"name": "Bike", "position": [0, 1]}]})",
         R"(object "Bike": field "position": expected 3 numbers)"},
        {R"({"objects": [{"name": "Bike", "layer": 40}]})", R"(field "layer")"},
        {R"({"objects": [{"name": "A", "children": [{"name": "B", "components": [{"type": "Everything",
            "fields": {"flag": 1}}]}]}]})",
         R"(object "A/B": component "Everything": field "flag": expected true or false)"},
        {"{\"objects\": [\n{\"name\": }]}", "bad.scene.json:2: not valid JSON"},
        {R"({"things": []})", "an \"objects\" list"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scene);
        SceneFixture f;
        // An object from before the load shows that a failed load takes away its own objects and
        // no others.
        auto& before = f.engine.CreateObject("Old");
        try {
            f.loader.LoadText(c.scene, "bad.scene.json");
            ADD_FAILURE() << "loaded";
        } catch (const SceneError& e) {
            // Stops the test here if the count is off, and prints the message to show why.
            ASSERT_EQ(e.faults().size(), 1u) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << e.what();
        }
        EXPECT_EQ(f.engine.AllObjects(), std::vector<GameObject*>{&before});
        // The fault is told through the exception alone; a log line as well would report it twice.
        EXPECT_TRUE(f.engine.log().Lines().empty());
    }
}

// Files a hostile tester made: each ends in one short line naming file, object and field,
// never in a crash, a silent winner or a wall of text.
TEST(SceneLoader, HostileFilesEndInOneShortLine) {
    // Each of the 10000 levels opens an object and a list, and the second loop closes them in
    // turn. The text is therefore valid JSON, and depth is the one thing wrong with it.
    std::string deepChildren = "{\"objects\": [";
    for (int i = 0; i < 10000; ++i) deepChildren += "{\"name\": \"N\", \"children\": [";
    for (int i = 0; i < 10000; ++i) deepChildren += "]}";
    deepChildren += "]}";
    // The same idea inside a field value: 100000 lists, each within the last, where a whole number
    // belongs.
    std::string deepValue = R"({"objects": [{"name": "Bike", "components": [{"type": "Everything",
        "fields": {"count": )" +
                            std::string(100000, '[') + std::string(100000, ']') + "}}]}]}";
    // 20 << 20 is 20,971,520 characters. The text below uses it both as the object's name and as a
    // wrong value, so a message that quoted either in full would break the length limit checked at
    // the end.
    const std::string hugeName = std::string(20 << 20, 'x');
    const std::string longName =
        R"({"objects": [{"name": ")" + hugeName +
        R"(", "components": [{"type": "Everything", "fields": {"count": ")" + hugeName + "\"}}]}]}";
    struct Case {
        std::string scene;
        const char* expected;
    };
    // Two limits apply to numbers. 1e309 is past the range of a double and is refused as too
    // large; 1e39 and 1e308 fit a double but not a float, whose largest value is about 3.4e38, so
    // they fail when the field is set. Excess depth, a repeated key and a number too large for a
    // double are told with object and field but without the component. Two objects with one path
    // are refused even if no reference names them, as with "P/C".
    const Case cases[] = {
        {deepChildren, "nested deeper than"},
        {deepValue, R"(object "Bike": field "count": nested deeper than)"},
        {longName, R"(: field "count": expected a whole number, got a text "xxxx)"},
        {R"({"objects":[{"name":"T","position":[1e309,0,0]}]})",
         R"(bad.scene.json: object "T": field "position": number too large: 1e309)"},
        {R"({"objects":[{"name":"T","position":[1e39,0,0]}]})",
         R"(bad.scene.json: object "T": field "position": expected 3 numbers, got [1e+39,0,0])"},
        {R"({"objects": [{"name": "Bike", "components": [{"type": "Everything",
            "fields": {"speed": 1e308}}]}]})",
         R"(field "speed": expected a number within a float's range, got a number 1e+308)"},
        {R"({"objects": [{"name": "Bike", "components": [{"type": "Everything",
            "fields": {"offset": [0, -1e39, 0]}}]}]})",
         R"(field "offset": expected a number within a float's range)"},
        {R"({"objects": [{"name": "Bike", "name": "Cam"}]})",
         R"(bad.scene.json: object "Bike": field "name": the key "name" is given twice)"},
        {R"({"objects": [{"name": "Bike", "components": [{"type": "Everything",
            "fields": {"count": 1, "count": 2}}]}]})",
         R"(object "Bike": field "count": the key "count" is given twice)"},
        {R"({"objects": [{"name": "A"}, {"name": "A"}, {"name": "B", "components":
            [{"type": "Everything", "fields": {"target": {"object": "A"}}}]}]})",
         R"(bad.scene.json: object "A": another object has the same path)"},
        {R"({"objects": [{"name": "P", "children": [{"name": "C"}, {"name": "C"}]}]})",
         R"(object "P/C": another object has the same path)"},
        // Several faults: only the first is told.
        {R"({"objects": [{"name": "Bike", "tag": 3, "layer": 99, "active": 1,
            "components": [{"type": "Jetpack"}, {"type": "Everything", "fields": {"sped": 1}}]}]})",
         R"(bad.scene.json: object "Bike": field "tag": expected a text, got 3)"},
    };
    for (const auto& c : cases) {
        // Cuts the trace, since one of these scenes is over 40 million characters long. The
        // messages below are cut for the same reason.
        SCOPED_TRACE(c.scene.substr(0, 120));
        SceneFixture f;
        try {
            f.loader.LoadText(c.scene, "bad.scene.json");
            ADD_FAILURE() << "loaded";
        } catch (const SceneError& e) {
            const std::string what = e.what();
            EXPECT_NE(what.find(c.expected), std::string::npos) << what.substr(0, 400);
            EXPECT_EQ(what.find('\n'), std::string::npos) << what.substr(0, 400);
            EXPECT_LT(what.size(), 400u);
            // Holds for the case with several faults too: the loader stops at the first.
            EXPECT_EQ(e.faults().size(), 1u);
        }
        // Nothing was created beforehand, so even one object here is a leftover of the failed
        // load.
        EXPECT_TRUE(f.engine.AllObjects().empty());
    }
}

// Equal names under different parents are allowed, since their paths differ. A reference by the
// bare name is what fails, because Front and Back each have a Wheel.
TEST(SceneLoader, AmbiguousNamesNeedAPath) {
    SceneFixture f;
    const char* scene = R"({"objects": [
      {"name": "Holder", "components": [{"type": "Everything", "fields": {
         "target": {"object": "Wheel"}}}]},
      {"name": "Front", "children": [{"name": "Wheel"}]},
      {"name": "Back", "children": [{"name": "Wheel"}]}]})";
    try {
        f.loader.LoadText(scene, "dup.scene.json");
        ADD_FAILURE() << "loaded";
    } catch (const SceneError& e) {
        EXPECT_NE(std::string(e.what()).find("more than one object"), std::string::npos);
    }
    std::string fixed = scene;
    // The closing braces in the search text pick out the reference rather than a child's name.
    // Seven characters are replaced: the five letters of Wheel and its two quotes.
    fixed.replace(fixed.find("\"Wheel\"}}}"), 7, "\"Back/Wheel\"");
    // Uses the same engine and loader as the failed attempt, so that attempt must not get in the
    // way of this one.
    auto roots = f.loader.LoadText(fixed, "dup.scene.json");
    // Roots come back in the order of the list, so index 2 is Back.
    EXPECT_EQ(roots[0]->GetComponent<Everything>()->target,
              &roots[2]->transform().GetChild(0)->gameObject());
}
