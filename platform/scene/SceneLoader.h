#pragma once
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace apex {

class AssetRegistry;
class ComponentRegistry;
class Engine;
class GameObject;

// A scene file that cannot be built. what() holds one line per fault, each naming the file,
// the object and the field.
class SceneError : public std::runtime_error {
  public:
    explicit SceneError(const std::vector<std::string>& faults);
    const std::vector<std::string>& faults() const { return faults_; }

  private:
    std::vector<std::string> faults_;
};

// Builds the objects of a scene file into the engine. Nothing comes to life until the whole
// file has been read without a fault; on a fault nothing of it is left behind and SceneError
// is thrown. `beforeLife` runs after a clean build, just before the new objects come to life
// (the scene manager unloads the old scene there).
//
// Format (JSON):
//   {"objects": [ {"name": "Bike", "tag": "Player", "layer": 8, "active": true,
//                  "position": [0,1,0], "rotation": [0,90,0], "scale": [1,1,1],
//                  "components": [ {"type": "Rotate", "enabled": true,
//                                   "fields": {"speed": [0,90,0], "target": {"object": "Cam"},
//                                              "clip": {"asset": "Crash"}}} ],
//                  "children": [ ... ] } ]}
// rotation is Euler degrees (z, then x, then y). An object reference names an object of the same
// file by name, or by path "Parent/Child" when names repeat.
class SceneLoader {
  public:
    SceneLoader(Engine& engine, const ComponentRegistry& components, AssetRegistry& assets)
        : engine_(engine), components_(components), assets_(assets) {}

    std::vector<GameObject*> LoadFile(const std::string& path,
                                      const std::function<void()>& beforeLife = {});
    std::vector<GameObject*> LoadText(const std::string& text, const std::string& sourceName,
                                      const std::function<void()>& beforeLife = {});

  private:
    Engine& engine_;
    const ComponentRegistry& components_;
    AssetRegistry& assets_;
};

}  // namespace apex
