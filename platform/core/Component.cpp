/*
 * Turns a component's flags and its object's active state into life-cycle hook calls, and forwards
 * services to the engine reached through object_, which must be set first.
 */
#include "platform/core/Component.h"

#include "platform/core/Engine.h"

namespace apex {

Component::~Component() = default;

Transform& Component::transform() const {
    return object_->transform();
}
Engine& Component::engine() const {
    return object_->engine();
}
Time& Component::time() const {
    return engine().time();
}
Log& Component::log() const {
    return engine().log();
}
Random& Component::random() const {
    return engine().random();
}

void Component::SetEnabled(bool e) {
    if (enabled_ == e) return;
    enabled_ = e;
    Refresh();
}

void Component::Refresh() {
    if (destroyed_ || !object_->adopted_) return;
    const bool objectActive = object_->activeInHierarchy_;
    if (objectActive && !created_) {
        // Set before the hook, so a nested Refresh cannot create twice.
        created_ = true;
        OnCreate();
    }
    // Read afresh, since OnCreate may have changed the flags or the object's active state.
    const bool want = !destroyed_ && created_ && enabled_ && object_->activeInHierarchy_;
    if (want && !live_) {
        live_ = true;
        OnEnable();
        // Re-enabling a started component does not queue it again.
        if (!started_) engine().QueueStart(this);
    } else if (!want && live_) {
        live_ = false;
        OnDisable();
    }
}

uint64_t Component::StartSequence(Sequence s) {
    return engine().scheduler().Start(std::move(s), object_, this);
}

void Component::StopSequence(uint64_t id) {
    engine().scheduler().Stop(id);
}
void Component::StopAllSequences() {
    engine().scheduler().StopAll(this);
}

const MessageTable& Component::Handlers() {
    // Waits for first use because a base constructor cannot reach a derived Messages.
    if (!handlers_) {
        handlers_ = std::make_unique<MessageTable>(this);
        Messages(*handlers_);
    }
    return *handlers_;
}

}  // namespace apex
