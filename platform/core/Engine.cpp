/*
 * Owns the objects and runs the frame that drives their components. Frame advances the clock, runs
 * queued starts, the physics steps due, frame hooks, sequences, late hooks, rendering and GUI,
 * then frees what was destroyed. Destroy only queues; FlushDestroyed and DestroyNow run the hooks
 * first and release memory last. Untrack leaves nulls in the component lists so that a running
 * pass keeps its indexes, and CompactTracked closes the gaps later. Changes bump structure_ or
 * named_, which is how Find knows its kept answers are stale.
 */
#include "platform/core/Engine.h"

#include <algorithm>
#include <atomic>

#include "platform/core/Assert.h"

namespace apex {

namespace {
// A frame longer than this is cut short, so a stall does not run a burst of physics steps.
constexpr double kMaxFrame = 1.0 / 3.0;
// Frames of 1/60 s add up a hair short of whole physics steps; this absorbs that.
constexpr double kStepSlack = 1e-9;
}  // namespace

Engine::Engine() : scheduler_(time_, log_) {}

Engine::~Engine() {
    DestroyAllObjects();
}

void Engine::DestroyAllObjects() {
    // Sequences stop first, so none can resume on an object that is being torn down.
    scheduler_.StopEverything();
    AbortBatch();
    // Children go with their roots; the newest first.
    std::vector<GameObject*> roots = RootObjects();
    for (auto it = roots.rbegin(); it != roots.rend(); ++it) DestroyNow(**it);
    // Objects that destroy hooks created meanwhile are freed here, without hooks of their own.
    objects_.clear();
    components_.clear();
    for (auto& list : hooked_) list.clear();
    startQueue_.clear();
    destroyQueue_.clear();
    componentDestroyQueue_.clear();
}

GameObject& Engine::CreateObject(std::string name, GameObject* parent) {
    objects_.push_back(std::make_unique<GameObject>(*this, std::move(name)));
    ++structure_;
    GameObject& o = *objects_.back();
    // The parent is set while adopted_ is still false, so a refresh at this point returns early
    // and no hook runs before the object is ready.
    if (parent) o.transform().SetParent(&parent->transform(), false);
    if (batchDepth_ > 0) {
        batch_.push_back(&o);
    } else {
        o.adopted_ = true;
        o.RefreshActive();
    }
    return o;
}

void Engine::BeginBatch() {
    ++batchDepth_;
}

// Batches nest: only the outermost EndBatch brings objects to life. The list is swapped out first,
// so objects that hooks create from here on are adopted at once by CreateObject.
void Engine::EndBatch() {
    APEX_ASSERT_MSG(batchDepth_ > 0, "EndBatch without its BeginBatch");
    if (--batchDepth_ > 0) return;
    std::vector<GameObject*> batch;
    batch.swap(batch_);
    // Every object is adopted before the first refresh, because a parent's refresh goes down into
    // its children and would skip those not yet adopted.
    for (GameObject* o : batch) o->adopted_ = true;
    // Parents come before children in creation order, so each object sees its parent's state.
    for (GameObject* o : batch)
        if (!o->destroyed_) o->RefreshActive();
}

void Engine::AbortBatch() {
    std::vector<GameObject*> batch;
    batch.swap(batch_);
    batchDepth_ = 0;
    ++structure_;
    for (GameObject* o : batch) {
        o->destroyed_ = true;
        o->ComponentsChanged();
        for (auto& c : o->components_) {
            c->destroyed_ = true;
            Untrack(c.get());
        }
    }
    // Detaching comes after the marking, since RefreshActive ignores destroyed objects and so runs
    // no hooks, and before the erase, so that a surviving parent keeps no pointer to a freed
    // child.
    for (GameObject* o : batch) o->transform().SetParent(nullptr, false);
    CompactTracked();
    std::erase_if(objects_, [](const std::unique_ptr<GameObject>& p) { return p->destroyed_; });
}

void Engine::Destroy(GameObject& o) {
    if (o.destroyed_) return;
    // An object is queued once only: a second entry would be read after the first had freed it.
    if (std::find(destroyQueue_.begin(), destroyQueue_.end(), &o) == destroyQueue_.end())
        destroyQueue_.push_back(&o);
}

void Engine::Destroy(Component& c) {
    if (std::find(componentDestroyQueue_.begin(), componentDestroyQueue_.end(), &c) ==
        componentDestroyQueue_.end())
        componentDestroyQueue_.push_back(&c);
}

void Engine::DontDestroyOnLoad(GameObject& o) {
    // The flag goes on the root because DestroySceneObjects tests roots only; keeping a child
    // therefore keeps its whole tree.
    Transform& root = o.transform().root();
    root.gameObject().keepAcrossLoads_ = true;
}

bool Engine::KeptAcrossLoads(const GameObject& o) const {
    const Transform* t = &o.transform();
    while (t->parent()) t = t->parent();
    return t->gameObject().keepAcrossLoads_;
}

// The counter is shared by all service types and all engines, so a type has the same index
// everywhere. The first type named gets 0, the next 1.
size_t Engine::NextServiceIndex() {
    static std::atomic<size_t> next{0};
    return next++;
}

GameObject* Engine::Find(std::string_view name) const {
    // Components and the runner look the same few names up every frame, among hundreds of
    // objects; the answers are kept until an object changes in a way that could change them.
    constexpr size_t kNamesKept = 32;
    // Both counters only grow, so their sum changes whenever either does: 5 + 3 gives 8, and a
    // rename makes it 9.
    const uint64_t now = structure_ + named_;
    FoundByName* kept = nullptr;
    for (FoundByName& f : foundByName_)
        if (f.name == name) {
            if (f.at == now) return f.object;
            kept = &f;
            break;
        }
    GameObject* found = nullptr;
    for (const auto& o : objects_)
        if (o->activeInHierarchy_ && !o->destroyed_ && o->name_ == name) {
            found = o.get();
            break;
        }
    // Once 32 names are kept, a new name is still searched for but its answer is not stored. A
    // name with no match is kept as null, which spares the repeated scan too.
    if (!kept && foundByName_.size() < kNamesKept)
        kept = &foundByName_.emplace_back(FoundByName{std::string(name)});
    if (kept) {
        kept->object = found;
        kept->at = now;
    }
    return found;
}

GameObject* Engine::FindWithTag(std::string_view tag) const {
    for (const auto& o : objects_)
        if (o->activeInHierarchy_ && !o->destroyed_ && o->tag_ == tag) return o.get();
    return nullptr;
}

std::vector<GameObject*> Engine::FindGameObjectsWithTag(std::string_view tag) const {
    std::vector<GameObject*> out;
    for (const auto& o : objects_)
        if (o->activeInHierarchy_ && !o->destroyed_ && o->tag_ == tag) out.push_back(o.get());
    return out;
}

std::vector<GameObject*> Engine::AllObjects() const {
    std::vector<GameObject*> out;
    out.reserve(objects_.size());
    for (const auto& o : objects_)
        if (!o->destroyed_) out.push_back(o.get());
    return out;
}

std::vector<GameObject*> Engine::RootObjects() const {
    std::vector<GameObject*> out;
    for (const auto& o : objects_)
        if (!o->destroyed_ && !o->transform().parent()) out.push_back(o.get());
    return out;
}

// An object inactive in its hierarchy gets no message, which counts as having no receiver.
int Engine::Send(GameObject& target, std::string_view message, const MessageArg& arg) {
    const int ran = target.activeInHierarchy_ ? target.Send(message, arg) : 0;
    if (ran == 0)
        log_.MissingReceiver("SendMessage \"" + std::string(message) + "\" has no receiver on \"" +
                             target.name_ + "\"");
    return ran;
}

// Call this outside the subsystem callbacks: Frame walks the list with iterators that an erase
// invalidates.
void Engine::RemoveSubsystem(Subsystem* s) {
    std::erase(subsystems_, s);
}

void Engine::QueueStart(Component* c) {
    if (c->inStartQueue_) return;
    c->inStartQueue_ = true;
    startQueue_.push_back(c);
}

void Engine::RunStarts() {
    // A start may bring more components to life; they start in this same pass.
    for (size_t i = 0; i < startQueue_.size(); ++i) {
        Component* c = startQueue_[i];
        // Cleared before the checks, so a component skipped now because it is not live can be
        // queued again later.
        c->inStartQueue_ = false;
        if (c->destroyed_ || !c->live_ || c->started_) continue;
        // Set before the hook, so if OnStart gets the component queued again, the later entry is
        // skipped.
        c->started_ = true;
        c->OnStart();
    }
    startQueue_.clear();
}

template <class F>
void Engine::ForLive(F&& f) {
    ForLive(components_, f);
}

template <class F>
void Engine::ForLive(const std::vector<Component*>& list, F&& f) {
    const size_t n = list.size();  // components added during the pass wait a frame
    for (size_t i = 0; i < n; ++i) {
        // Read by index on each turn, since a hook may attach components and make the list
        // reallocate.
        Component* c = list[i];
        if (c && c->live_ && c->started_ && !c->destroyed_) f(*c);
    }
}

// Bit h of the mask puts the component in hooked_[h]: a mask of binary 101 adds it to lists 0 and
// 2.
void Engine::Track(Component* c) {
    components_.push_back(c);
    const unsigned hooks = c->FrameHooks();
    for (size_t h = 0; h < hooked_.size(); ++h)
        if (hooks & (1u << h)) hooked_[h].push_back(c);
}

void Engine::Untrack(Component* c) {
    std::replace(components_.begin(), components_.end(), c, (Component*)nullptr);
    for (auto& list : hooked_) std::replace(list.begin(), list.end(), c, (Component*)nullptr);
}

// Must not run during a ForLive pass, which took the list's length beforehand and would read past
// the shortened end.
void Engine::CompactTracked() {
    std::erase(components_, nullptr);
    for (auto& list : hooked_) std::erase(list, nullptr);
}

void Engine::Frame(double unscaledDt) {
    // A 5 s stall counts as 1/3 s, and a negative time as 0.
    unscaledDt = std::clamp(unscaledDt, 0.0, kMaxFrame);
    ++time_.frames_;
    const double scaled = unscaledDt * double(time_.timeScale_);
    time_.unscaledDeltaTime_ = float(unscaledDt);
    time_.deltaTime_ = float(scaled);
    time_.unscaledTime_ += unscaledDt;
    time_.time_ += scaled;

    for (Subsystem* s : subsystems_) s->BeginFrame(*this);
    RunStarts();

    // Steps are counted and compared with total scaled time, so rounding does not build up from
    // frame to frame. After 3 steps, the fourth is due when time_ reaches 4 * kFixedStep, less the
    // slack. A frame may run several steps or none; a time scale of 0 gives none.
    while (double(time_.physicsSteps_ + 1) * Time::kFixedStep <= time_.time_ + kStepSlack) {
        ++time_.physicsSteps_;
        time_.inPhysicsStep_ = true;
        ForLive(hooked_[Component::kPhysicsStepHook], [](Component& c) { c.OnPhysicsStep(); });
        for (Subsystem* s : subsystems_) s->PhysicsStep(*this);
        time_.inPhysicsStep_ = false;
    }

    ForLive(hooked_[Component::kFrameHook], [](Component& c) { c.OnFrame(); });
    // Sequences resume between the two passes, so late hooks see what both did.
    scheduler_.ResumeDue();
    ForLive(hooked_[Component::kLateFrameHook], [](Component& c) { c.OnLateFrame(); });
    for (Subsystem* s : subsystems_) s->Render(*this);
    for (Subsystem* s : subsystems_) s->BeginGui(*this);
    ForLive(hooked_[Component::kGuiHook], [this](Component& c) {
        guiCaller_ = &c;
        c.OnGui();
    });
    guiCaller_ = nullptr;
    for (Subsystem* s : subsystems_) s->EndGui(*this);

    // Runs before EndFrame, so anything queued by an EndFrame callback waits for the next frame's
    // flush.
    FlushDestroyed();
    for (Subsystem* s : subsystems_) s->EndFrame(*this);
}

void Engine::AppPause(bool paused) {
    ForLive([paused](Component& c) { c.OnAppPause(paused); });
}

// Parents are added before their children, and DestroyNow runs the hooks in that order.
void Engine::CollectTree(GameObject& o, std::vector<GameObject*>& out) {
    out.push_back(&o);
    for (Transform* c : o.transform().children()) CollectTree(c->gameObject(), out);
}

void Engine::FlushDestroyed() {
    // Destroy hooks may destroy more; keep going until nothing is left.
    while (!destroyQueue_.empty() || !componentDestroyQueue_.empty()) {
        std::vector<Component*> comps;
        // The queue is swapped out so that hooks can queue more while this batch is handled; the
        // outer loop picks those up.
        comps.swap(componentDestroyQueue_);
        for (Component* c : comps) {
            if (c->destroyed_) continue;
            GameObject& o = *c->object_;
            if (c->live_) {
                // Cleared before OnDisable, so the component already counts as not live inside its
                // own hook.
                c->live_ = false;
                c->OnDisable();
            }
            if (c->created_) c->OnDestroy();
            c->destroyed_ = true;
            o.ComponentsChanged();
            scheduler_.StopAll(c);
            Untrack(c);
            std::erase(startQueue_, c);
            componentsDirty_ = true;
            ++structure_;
            auto& list = o.components_;
            // This frees the component, so it comes after the scheduler, the tracked lists and the
            // start queue have let go of it.
            list.erase(std::find_if(list.begin(), list.end(),
                                    [c](const auto& p) { return p.get() == c; }));
        }
        std::vector<GameObject*> objs;
        objs.swap(destroyQueue_);
        for (GameObject* o : objs)
            if (!o->destroyed_) DestroyNow(*o);
    }
    if (componentsDirty_) {
        CompactTracked();
        componentsDirty_ = false;
    }
}

// Runs hooks over the whole tree first and frees memory only at the end, so a hook can still reach
// other objects of the tree.
void Engine::DestroyNow(GameObject& root) {
    std::vector<GameObject*> tree;
    CollectTree(root, tree);
    for (GameObject* o : tree) {
        scheduler_.StopAll(o);
        for (auto& c : o->components_) {
            if (c->destroyed_) continue;
            if (c->live_) {
                c->live_ = false;
                c->OnDisable();
            }
            if (c->created_) c->OnDestroy();
            c->destroyed_ = true;
            o->ComponentsChanged();
            scheduler_.StopAll(c.get());
        }
        o->destroyed_ = true;
        o->activeInHierarchy_ = false;
        ++named_;  // gone for Find before the next object's hooks run
        for (Subsystem* s : subsystems_) s->ObjectDestroyed(*o);
    }
    // A parent outside the tree must drop its pointer to the root before the root is freed.
    root.transform().SetParent(nullptr, false);
    for (GameObject* o : tree) {
        for (auto& c : o->components_) Untrack(c.get());
    }
    componentsDirty_ = true;
    ++structure_;
    // Reads the components' flags, so it has to come before the erase that frees them.
    std::erase_if(startQueue_, [](Component* c) { return c->destroyed_; });
    std::erase_if(objects_, [](const std::unique_ptr<GameObject>& p) { return p->destroyed_; });
}

void Engine::DestroySceneObjects() {
    for (GameObject* r : RootObjects())
        if (!r->keepAcrossLoads_ && r->adopted_) DestroyNow(*r);
    CompactTracked();
    componentsDirty_ = false;
}

}  // namespace apex
