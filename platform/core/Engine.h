#pragma once
#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Scheduler.h"
#include "platform/core/Time.h"

namespace apex {

class Engine;

// A module that takes part in the frame (physics, input, GUI, scene switching, ...).
class Subsystem {
  public:
    virtual ~Subsystem() = default;
    virtual void BeginFrame(Engine&) {}   // before anything runs: input is read here
    virtual void PhysicsStep(Engine&) {}  // after OnPhysicsStep: step the world, then callbacks
    virtual void Render(Engine&) {}
    virtual void BeginGui(Engine&) {}
    virtual void EndGui(Engine&) {}
    virtual void EndFrame(Engine&) {}  // after destroyed objects are gone: scene switches
    virtual void ObjectDestroyed(GameObject&) {}
    virtual void SceneUnloaded(Engine&) {}  // the old scene is gone; the new one not yet alive
    virtual void SceneLoaded(Engine&) {}    // a new scene's objects have all come to life
};

// The runtime: objects and their components, the frame order, time, messages, sequences.
class Engine {
  public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    Time& time() { return time_; }
    const Time& time() const { return time_; }
    Log& log() { return log_; }
    Random& random() { return random_; }
    Scheduler& scheduler() { return scheduler_; }

    // --- objects ---
    GameObject& CreateObject(std::string name, GameObject* parent = nullptr);
    // Gone at the end of the frame, with its children and sequences.
    void Destroy(GameObject& object);
    void Destroy(Component& component);
    // Kept when a scene is unloaded (the object and its children).
    void DontDestroyOnLoad(GameObject& object);
    bool KeptAcrossLoads(const GameObject& object) const;

    // Look-ups among active objects, in creation order.
    GameObject* Find(std::string_view name) const;
    GameObject* FindWithTag(std::string_view tag) const;
    std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag) const;
    template <class T>
    T* FindObjectOfType() const {
        for (const auto& o : objects_)
            if (o->activeInHierarchy())
                if (T* t = o->GetComponent<T>()) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> FindObjectsOfType() const {
        std::vector<T*> out;
        for (const auto& o : objects_)
            if (o->activeInHierarchy())
                for (T* t : o->GetComponents<T>()) out.push_back(t);
        return out;
    }
    // Changes whenever an object or a component is created or destroyed: what was looked up
    // by type stays valid while it stays the same.
    uint64_t structureVersion() const { return structure_; }
    // Every live object, active or not, in creation order (parents before children).
    std::vector<GameObject*> AllObjects() const;
    std::vector<GameObject*> RootObjects() const;

    // Objects made between BeginBatch and EndBatch come to life together at EndBatch, object
    // by object in creation order, after their fields are set (scene loading).
    void BeginBatch();
    void EndBatch();
    // Frees the objects of the open batch without running any hook (a scene that failed).
    void AbortBatch();
    // Destroys at once every live object not kept across loads (scene unload); objects of an
    // open batch are left alone.
    void DestroySceneObjects();
    // Destroys every object now, kept ones too (the end of a run, before its modules go).
    void DestroyAllObjects();
    const std::vector<Subsystem*>& subsystems() const { return subsystems_; }

    // --- named messages, receiver required ---
    // Runs handler `message` on every component of `target`; none: one error line in the log.
    int Send(GameObject& target, std::string_view message, const MessageArg& arg = {});

    // --- services: modules find one another by type ---
    template <class T>
    void Provide(T* service) {
        const size_t i = ServiceIndex<T>();
        if (i >= services_.size()) services_.resize(i + 1, nullptr);
        services_[i] = service;
    }
    template <class T>
    T* Get() const {
        const size_t i = ServiceIndex<T>();
        return i < services_.size() ? static_cast<T*>(services_[i]) : nullptr;
    }
    void AddSubsystem(Subsystem* s) { subsystems_.push_back(s); }
    void RemoveSubsystem(Subsystem* s);

    // --- the frame ---
    // One frame of `unscaledDt` seconds: physics steps due, frame, sequences, late frame,
    // render, GUI, then destroyed objects are freed and pending scene switches happen.
    void Frame(double unscaledDt);
    void SetRealtime(double seconds) { time_.realtime_ = seconds; }
    void MarkLevelLoaded() { time_.levelLoadTime_ = time_.time_; }
    void Quit() { quit_ = true; }
    // The component whose GUI pass runs now; nullptr outside the passes.
    const Component* guiCaller() const { return guiCaller_; }
    bool QuitRequested() const { return quit_; }

    // Pause/resume of the whole app (phones send these when the app leaves the screen).
    void AppPause(bool paused);

  private:
    friend class Component;
    friend class GameObject;
    void QueueStart(Component* c);
    void RunStarts();
    void FlushDestroyed();
    void DestroyNow(GameObject& o);
    void CollectTree(GameObject& o, std::vector<GameObject*>& out);
    template <class F>
    void ForLive(F&& f);
    template <class F>
    void ForLive(const std::vector<Component*>& list, F&& f);
    void Track(Component* c);    // just attached
    void Untrack(Component* c);  // gone: its places hold null until CompactTracked
    void CompactTracked();

    Time time_;
    Log log_;
    Random random_;
    Scheduler scheduler_;
    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<Component*> components_;  // every attached component, attach order
    // Those whose class has each per-frame hook, in the same order: most components have
    // none, and a frame's passes skip them without touching them.
    std::array<std::vector<Component*>, Component::kFrameHookCount> hooked_;
    uint64_t structure_ = 0;  // see structureVersion()
    // Find's answers by name (null ones too), good while `named_` and `structure_` are what
    // they were: objects that come, go, are renamed or change their active state bump those.
    struct FoundByName {
        std::string name;
        GameObject* object = nullptr;
        uint64_t at = ~uint64_t(0);
    };
    mutable std::vector<FoundByName> foundByName_;
    uint64_t named_ = 0;
    std::vector<Component*> startQueue_;
    std::vector<GameObject*> batch_;
    std::vector<GameObject*> destroyQueue_;
    std::vector<Component*> componentDestroyQueue_;
    // Components ask for services many times a frame: a service's type is its place here,
    // handed out the first time the type is named (no hashing of type names per call).
    static size_t NextServiceIndex();
    template <class T>
    static size_t ServiceIndex() {
        static const size_t index = NextServiceIndex();
        return index;
    }
    std::vector<void*> services_;
    std::vector<Subsystem*> subsystems_;
    int batchDepth_ = 0;
    bool quit_ = false;
    const Component* guiCaller_ = nullptr;
    bool componentsDirty_ = false;
};

}  // namespace apex
