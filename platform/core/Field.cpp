/*
 * Turns compound fields into the simpler visits that concrete visitors implement. Transform fields
 * travel as their game objects and are converted back afterwards, so a visitor that writes can
 * replace them. FieldReader announces a list's size, then visits its items one by one, and reduces
 * references to text.
 */
#include "platform/core/Field.h"

#include "platform/core/Asset.h"
#include "platform/core/GameObject.h"

namespace apex {

void FieldVisitor::operator()(const char* n, Transform*& v) {
    GameObject* o = v ? &v->gameObject() : nullptr;
    Object(n, o);
    v = o ? &o->transform() : nullptr;
}

void FieldVisitor::operator()(const char* n, std::vector<Transform*>& v) {
    std::vector<GameObject*> o;
    for (Transform* t : v) o.push_back(t ? &t->gameObject() : nullptr);
    ObjectList(n, o);
    // Rebuilt from the visited list, whose length may have changed; null entries keep their
    // places.
    v.clear();
    for (GameObject* g : o) v.push_back(g ? &g->transform() : nullptr);
}

namespace {
// Item("Points", 2) gives "Points[2]".
std::string Item(const char* n, size_t i) {
    return std::string(n) + "[" + std::to_string(i) + "]";
}
}  // namespace

void FieldReader::IntList(const char* n, std::vector<int>& v) {
    // The size comes first, so an empty list still shows up, as size 0 with no items.
    BeginList(n, v.size());
    for (size_t i = 0; i < v.size(); ++i) Int(Item(n, i).c_str(), v[i]);
}
void FieldReader::FloatList(const char* n, std::vector<float>& v) {
    BeginList(n, v.size());
    for (size_t i = 0; i < v.size(); ++i) Float(Item(n, i).c_str(), v[i]);
}
void FieldReader::TextList(const char* n, std::vector<std::string>& v) {
    BeginList(n, v.size());
    for (size_t i = 0; i < v.size(); ++i) Text(Item(n, i).c_str(), v[i]);
}
// A null reference reads as an empty path.
void FieldReader::Object(const char* n, GameObject*& v) {
    Reference(n, v ? v->Path() : "");
}
void FieldReader::ObjectList(const char* n, std::vector<GameObject*>& v) {
    BeginList(n, v.size());
    for (size_t i = 0; i < v.size(); ++i) Object(Item(n, i).c_str(), v[i]);
}
// Gives the owning object's path, so two components on one object read alike.
void FieldReader::ComponentRef(const char* n, Component*& v, const RefType&) {
    Reference(n, v ? v->gameObject().Path() : "");
}
void FieldReader::ComponentList(const char* n, std::vector<Component*>& v, const RefType& t) {
    BeginList(n, v.size());
    for (size_t i = 0; i < v.size(); ++i) ComponentRef(Item(n, i).c_str(), v[i], t);
}
void FieldReader::AssetRef(const char* n, Asset*& v, const AssetType&) {
    Reference(n, v ? v->name() : "");
}
void FieldReader::AssetList(const char* n, std::vector<Asset*>& v, const AssetType& t) {
    BeginList(n, v.size());
    for (size_t i = 0; i < v.size(); ++i) AssetRef(Item(n, i).c_str(), v[i], t);
}

}  // namespace apex
