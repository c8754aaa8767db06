/*
 * Gives the scene tests a common start: an engine, both registries and a loader, with Everything
 * registered as a component and one text asset named Readme. A test hands the loader a JSON scene,
 * then reads the component's public members back.
 */
#pragma once
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/scene/Registry.h"
#include "platform/scene/SceneLoader.h"

// A component with one field of every kind a scene can set.
class Everything : public apex::Component {
    APEX_COMPONENT(Everything)
  public:
    bool flag = false;
    int count = 0;
    float speed = 0;
    std::string label;
    apex::Vec3 offset{0, 0, 0};
    std::vector<int> prizes;
    apex::GameObject* target = nullptr;
    apex::Transform* anchor = nullptr;
    Everything* peer = nullptr;
    std::vector<apex::Transform*> points;
    apex::TextAsset* note = nullptr;
    bool createdWithFields = false;

    void Fields(apex::FieldVisitor& f) override {
        f("flag", flag);
        f("count", count);
        f("speed", speed);
        f("label", label);
        f("offset", offset);
        f("prizes", prizes);
        f("target", target);
        f("anchor", anchor);
        f("peer", peer);
        f("points", points);
        f("note", note);
    }

  protected:
    // Looks at the fields as they stand when creation runs, so a scene that gives neither count
    // nor label leaves this false.
    void OnCreate() override { createdWithFields = count != 0 || !label.empty(); }
};

struct SceneFixture {
    apex::Engine engine;
    apex::ComponentRegistry components;
    apex::AssetRegistry assets;
    // Built from the three members above, so it must stay declared after them.
    apex::SceneLoader loader{engine, components, assets};
    SceneFixture() {
        components.Add<Everything>();
        assets.Add(std::make_unique<apex::TextAsset>("Readme", "hello"));
    }
};
