/*
 * Keeps an object's components and works out whether it is active. An object counts as active when
 * its own flag and its parent's state both allow it; RefreshActive passes changes to the
 * components and down the tree. Nothing comes to life until the engine sets adopted_.
 */
#include "platform/core/GameObject.h"

#include "platform/core/Engine.h"

namespace apex {

GameObject::GameObject(Engine& engine, std::string name)
    : engine_(engine), name_(std::move(name)), transform_(*this) {}

GameObject::~GameObject() = default;

void GameObject::SetName(std::string n) {
    name_ = std::move(n);
    ++engine_.named_;
}

Component& GameObject::Attach(std::unique_ptr<Component> c) {
    Component& ref = *c;
    ref.object_ = this;
    components_.push_back(std::move(c));
    ComponentsChanged();
    engine_.Track(&ref);
    ++engine_.structure_;
    // Comes last, as hooks may run here and need the owner and tracking in place.
    ref.Refresh();
    return ref;
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    RefreshActive();
}

void GameObject::OnParentChanged() {
    RefreshActive();
}

void GameObject::RefreshActive() {
    if (!adopted_ || destroyed_) return;
    const Transform* p = transform_.parent();
    const bool now = activeSelf_ && (!p || p->gameObject().activeInHierarchy_);
    const bool changed = now != activeInHierarchy_;
    activeInHierarchy_ = now;
    if (changed) ++engine_.named_;
    // Sequences stop only on the change to inactive, before the components hear of it.
    if (!now && changed) engine_.scheduler().StopAll(this);
    // Index loops: a hook may add components or children.
    for (size_t i = 0; i < components_.size(); ++i) components_[i]->Refresh();
    // Children depend only on this object's result, so an unchanged one ends the descent.
    if (!changed) return;
    for (size_t i = 0; i < transform_.children().size(); ++i)
        transform_.children()[i]->gameObject().RefreshActive();
}

int GameObject::Send(std::string_view message, const MessageArg& arg) {
    int ran = 0;
    for (size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i].get();
        if (c->destroyed_) continue;
        const MessageTable::Handler* h = c->Handlers().Find(message);
        if (!h) continue;
        // A handler that rejects the argument is logged and not counted.
        if ((*h)(arg))
            ++ran;
        else
            engine_.log().Error("SendMessage \"" + std::string(message) + "\" to \"" + name_ +
                                "\": " + c->TypeName() + " cannot take " + DescribeArg(arg));
    }
    return ran;
}

// Joins names from the root down, as in "Car/Wheel".
std::string GameObject::Path() const {
    const Transform* p = transform_.parent();
    return p ? p->gameObject().Path() + "/" + name_ : name_;
}

}  // namespace apex
