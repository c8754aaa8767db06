#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "platform/core/Assert.h"
#include "platform/core/Component.h"
#include "platform/core/Transform.h"

namespace apex {

class Engine;

// A named thing in the scene: tag, layer (0-31), active flag, transform, components.
// The engine owns it; everyone else holds plain pointers.
class GameObject {
  public:
    GameObject(Engine& engine, std::string name);
    ~GameObject();
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    const std::string& name() const { return name_; }
    void SetName(std::string n);
    const std::string& tag() const { return tag_; }
    void SetTag(std::string t) { tag_ = std::move(t); }
    bool CompareTag(std::string_view t) const { return tag_ == t; }
    int layer() const { return layer_; }
    void SetLayer(int l) {
        APEX_ASSERT_MSG(l >= 0 && l <= 31, "layers are 0 to 31");
        layer_ = l < 0 ? 0 : (l > 31 ? 31 : l);
    }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    Engine& engine() const { return engine_; }
    bool destroyed() const { return destroyed_; }

    // Adds and brings the component to life at once (created, enabled) if the object is active.
    template <class T, class... Args>
    T& AddComponent(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *c;
        Attach(std::move(c));
        return ref;
    }
    Component& Attach(std::unique_ptr<Component> c);

    // Components look each other up every step; the answer (none included) is kept by type
    // until a component of this object comes or goes.
    template <class T>
    T* GetComponent() const {
        const std::type_info* type = &typeid(T);
        for (const Lookup& l : lookups_)
            if (l.type == type) return static_cast<T*>(l.found);
        T* found = nullptr;
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyed_) {
                found = t;
                break;
            }
        lookups_.push_back({type, found});
        return found;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyed_) out.push_back(t);
        return out;
    }
    // This object first, then its children depth first.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) {
        if (!includeInactive && !activeInHierarchy_) return nullptr;
        if (T* t = GetComponent<T>()) return t;
        for (Transform* c : transform_.children())
            if (T* t = c->gameObject().template GetComponentInChildren<T>(includeInactive))
                return t;
        return nullptr;
    }
    template <class T>
    T* GetComponentInParent() {
        for (Transform* t = &transform_; t; t = t->parent())
            if (T* c = t->gameObject().template GetComponent<T>()) return c;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // Runs the handler `message` of every component here; returns how many ran.
    int Send(std::string_view message, const MessageArg& arg = {});

    std::string Path() const;  // "Root/Child/Name"

  private:
    friend class Engine;
    friend class Transform;
    friend class Component;
    void OnParentChanged();
    void RefreshActive();

    Engine& engine_;
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;  // becomes true when the engine adopts the object
    bool adopted_ = false;
    bool destroyed_ = false;
    bool keepAcrossLoads_ = false;
    Transform transform_;
    std::vector<std::unique_ptr<Component>> components_;
    struct Lookup {
        const std::type_info* type;
        void* found;  // a T*, or null
    };
    mutable std::vector<Lookup> lookups_;  // GetComponent's answers; cleared by ComponentsChanged
    void ComponentsChanged() { lookups_.clear(); }
};

template <class T>
const RefType& RefTypeOf() {
    static const RefType t{
        T::kTypeName,
        [](GameObject& g) -> Component* { return g.template GetComponent<T>(); },
        [](const Component* c) { return dynamic_cast<const T*>(c) != nullptr; },
    };
    return t;
}

}  // namespace apex
