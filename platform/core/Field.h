#pragma once
#include <concepts>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/core/Math.h"

namespace apex {

class Asset;
class Component;
class GameObject;
class Transform;

// How a reference field finds and checks its target type without knowing it.
struct RefType {
    const char* name;
    Component* (*find)(GameObject&);    // the component of that type on an object
    bool (*accepts)(const Component*);  // is this component of that type
};
struct AssetType {
    const char* name;
    bool (*accepts)(const Asset*);
};

template <class T>
const RefType& RefTypeOf();
template <class T>
const AssetType& AssetTypeOf();

// Walks the public fields of a component, in declaration order. The same walk serves the
// scene loader (writes), the state hash and the report (reads) and the inspector.
// Two kinds of field: settings, which a scene may give (`f("Torque", Torque)`), and runtime
// state, which the game sets and a scene may not (`f.state("myWayPoint", myWayPoint)`).
class FieldVisitor {
  public:
    virtual ~FieldVisitor() = default;

    // Visits a runtime-state field: read by the hash, the report and tools; refused by the
    // scene loader.
    template <class T>
    void state(const char* n, T& v) {
        const bool was = inState_;
        inState_ = true;
        (*this)(n, v);
        inState_ = was;
    }
    // True while the field being visited is runtime state.
    bool inState() const { return inState_; }

    virtual void Bool(const char* name, bool& v) = 0;
    virtual void Int(const char* name, int& v) = 0;
    virtual void Float(const char* name, float& v) = 0;
    virtual void Text(const char* name, std::string& v) = 0;
    virtual void Vector(const char* name, float* v, int n) = 0;  // Vec2, Vec3, colours
    virtual void IntList(const char* name, std::vector<int>& v) = 0;
    virtual void FloatList(const char* name, std::vector<float>& v) = 0;
    virtual void TextList(const char* name, std::vector<std::string>& v) = 0;
    virtual void Object(const char* name, GameObject*& v) = 0;
    virtual void ObjectList(const char* name, std::vector<GameObject*>& v) = 0;
    virtual void ComponentRef(const char* name, Component*& v, const RefType& t) = 0;
    virtual void ComponentList(const char* name, std::vector<Component*>& v, const RefType& t) = 0;
    virtual void AssetRef(const char* name, Asset*& v, const AssetType& t) = 0;
    virtual void AssetList(const char* name, std::vector<Asset*>& v, const AssetType& t) = 0;

    void operator()(const char* n, bool& v) { Bool(n, v); }
    void operator()(const char* n, int& v) { Int(n, v); }
    void operator()(const char* n, float& v) { Float(n, v); }
    void operator()(const char* n, std::string& v) { Text(n, v); }
    void operator()(const char* n, Vec2& v) { Vector(n, &v.x, 2); }
    void operator()(const char* n, Vec3& v) { Vector(n, &v.x, 3); }
    void operator()(const char* n, Vec4& v) { Vector(n, &v.x, 4); }
    void operator()(const char* n, Rect& v) { Vector(n, &v.x, 4); }
    void operator()(const char* n, std::vector<int>& v) { IntList(n, v); }
    void operator()(const char* n, std::vector<float>& v) { FloatList(n, v); }
    void operator()(const char* n, std::vector<std::string>& v) { TextList(n, v); }
    void operator()(const char* n, GameObject*& v) { Object(n, v); }
    void operator()(const char* n, std::vector<GameObject*>& v) { ObjectList(n, v); }
    void operator()(const char* n, Transform*& v);
    void operator()(const char* n, std::vector<Transform*>& v);

    template <class E>
    requires std::is_enum_v<E>
    void operator()(const char* n, E& v) {
        int i = int(v);
        Int(n, i);
        v = E(i);
    }

    template <class T>
    requires std::derived_from<T, Component>
    void operator()(const char* n, T*& v) {
        Component* c = v;
        ComponentRef(n, c, RefTypeOf<T>());
        v = dynamic_cast<T*>(c);
    }

    template <class T>
    requires std::derived_from<T, Component>
    void operator()(const char* n, std::vector<T*>& v) {
        std::vector<Component*> c(v.begin(), v.end());
        ComponentList(n, c, RefTypeOf<T>());
        v.clear();
        for (Component* x : c) v.push_back(dynamic_cast<T*>(x));
    }

    template <class T>
    requires std::derived_from<T, Asset>
    void operator()(const char* n, T*& v) {
        Asset* a = v;
        AssetRef(n, a, AssetTypeOf<T>());
        v = dynamic_cast<T*>(a);
    }

    template <class T>
    requires std::derived_from<T, Asset>
    void operator()(const char* n, std::vector<T*>& v) {
        std::vector<Asset*> a(v.begin(), v.end());
        AssetList(n, a, AssetTypeOf<T>());
        v.clear();
        for (Asset* x : a) v.push_back(dynamic_cast<T*>(x));
    }

  private:
    bool inState_ = false;
};

// A visitor that only reads: a base for hashes, dumps and inspectors.
class FieldReader : public FieldVisitor {
  public:
    void IntList(const char* n, std::vector<int>& v) override;
    void FloatList(const char* n, std::vector<float>& v) override;
    void TextList(const char* n, std::vector<std::string>& v) override;
    void ObjectList(const char* n, std::vector<GameObject*>& v) override;
    void ComponentRef(const char* n, Component*& v, const RefType&) override;
    void ComponentList(const char* n, std::vector<Component*>& v, const RefType&) override;
    void AssetRef(const char* n, Asset*& v, const AssetType&) override;
    void AssetList(const char* n, std::vector<Asset*>& v, const AssetType&) override;
    // Lists arrive as their items, named "name[i]"; references as the object's path.
    void Object(const char* n, GameObject*& v) override;
    virtual void Reference(const char* n, const std::string& path) = 0;
    virtual void BeginList(const char* n, size_t size) = 0;
};

}  // namespace apex
