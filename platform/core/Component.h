#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/core/Field.h"
#include "platform/core/Message.h"
#include "platform/core/Sequence.h"

namespace apex {

class Collider;
class Engine;
class GameObject;
class Log;
class Random;
class Time;
class Transform;
struct Collision;

// Names a component class for scenes, reports and the inspector, and tells the engine which
// per-frame hooks the class has (those it or a base between it and Component overrides).
#define APEX_COMPONENT(Type)                                                                     \
  public:                                                                                        \
    static constexpr const char* kTypeName = #Type;                                              \
    const char* TypeName() const override {                                                      \
        return kTypeName;                                                                        \
    }                                                                                            \
    unsigned FrameHooks() const override {                                                       \
        return ::apex::OverriddenHooks<decltype(&Type::OnPhysicsStep), decltype(&Type::OnFrame), \
                                       decltype(&Type::OnLateFrame), decltype(&Type::OnGui)>();  \
    }

// The base of every behaviour. The engine alone calls the hooks:
// created -> enabled -> started (before the first frame) -> frame / physics step / GUI ...
// -> disabled -> destroyed. A disabled component or one on an inactive object gets no frame,
// physics-step or GUI call.
class Component {
  public:
    virtual ~Component();
    virtual const char* TypeName() const = 0;
    // Bits (1 << FrameHook) of the per-frame hooks the class overrides; all of them unless
    // APEX_COMPONENT says otherwise. A frame calls a component only for those.
    enum FrameHook { kPhysicsStepHook, kFrameHook, kLateFrameHook, kGuiHook, kFrameHookCount };
    virtual unsigned FrameHooks() const { return (1u << kFrameHookCount) - 1; }

    // Public fields, by name, in declaration order; and the named messages answered.
    virtual void Fields(FieldVisitor&) {}
    // What is wrong with the settings, in a few words ("mass must be above 0, not -1"), or
    // empty: the scene loader reports it as the scene's fault, where code would assert.
    virtual std::string SettingsFault() const { return {}; }
    virtual void Messages(MessageTable&) {}

    GameObject& gameObject() const { return *object_; }
    Transform& transform() const;
    Engine& engine() const;
    Time& time() const;
    Log& log() const;
    Random& random() const;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool e);
    bool isActiveAndEnabled() const { return live_; }
    bool started() const { return started_; }

    // Timed sequences belong to the component's object.
    uint64_t StartSequence(Sequence s);
    void StopSequence(uint64_t id);
    void StopAllSequences();

    // The handler table, built on first use.
    const MessageTable& Handlers();

  protected:
    Component() = default;

    virtual void OnCreate() {}
    virtual void OnEnable() {}
    virtual void OnStart() {}
    virtual void OnFrame() {}
    virtual void OnLateFrame() {}
    virtual void OnPhysicsStep() {}
    virtual void OnGui() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnAppPause(bool) {}

  public:
    // Delivered by the physics module after each step.
    virtual void OnTriggerEnter(Collider&) {}
    virtual void OnTriggerLeave(Collider&) {}
    virtual void OnCollision(Collision&) {}

  private:
    friend class GameObject;
    friend class Engine;
    void Refresh();  // applies the object's active state and the enabled flag

    GameObject* object_ = nullptr;
    bool enabled_ = true;
    bool created_ = false;
    bool live_ = false;
    bool started_ = false;
    bool destroyed_ = false;
    bool inStartQueue_ = false;
    std::unique_ptr<MessageTable> handlers_;
};

template <class PhysicsStep, class Frame, class LateFrame, class Gui>
constexpr unsigned OverriddenHooks() {
    using Plain = void (Component::*)();
    return (std::is_same_v<PhysicsStep, Plain> ? 0u : 1u << Component::kPhysicsStepHook) |
           (std::is_same_v<Frame, Plain> ? 0u : 1u << Component::kFrameHook) |
           (std::is_same_v<LateFrame, Plain> ? 0u : 1u << Component::kLateFrameHook) |
           (std::is_same_v<Gui, Plain> ? 0u : 1u << Component::kGuiHook);
}

}  // namespace apex
