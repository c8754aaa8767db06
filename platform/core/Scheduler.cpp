/*
 * Runs coroutine sequences against the engine's clock. Start runs a sequence up to its first wait;
 * each ResumeDue then resumes those whose wait is over. An awaited wait only records its condition
 * in the promise, and Ready tests it later. An entry holds the root sequence, nested ones hang
 * from it by child links, and the innermost is the one resumed. Stopping only marks an entry dead;
 * Sweep frees it once no sequence is executing.
 */
#include "platform/core/Scheduler.h"

#include <algorithm>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"

namespace apex {

namespace {
// Waits end on whole frames of 1/60 s that add up to a little less than the wait.
constexpr double kTimeSlack = 1e-9;

Sequence::Handle Innermost(Sequence::Handle h) {
    while (h.promise().child && !h.promise().child.done()) h = h.promise().child;
    return h;
}
}  // namespace

// Links both ways: the parent is what Advance continues when the child ends, the child is what
// Innermost follows. The scheduler must be set before the resume, since the child's first wait
// reads it.
void Sequence::await_suspend(Handle waiting) {
    auto& child = h_.promise();
    child.scheduler = waiting.promise().scheduler;
    child.parent = waiting;
    waiting.promise().child = h_;
    waiting.promise().wait = promise_type::Wait::Child;
    h_.resume();  // the nested sequence runs at once, up to its first wait
}

void WaitSeconds::await_suspend(Sequence::Handle h) const {
    auto& p = h.promise();
    p.wait = Sequence::promise_type::Wait::Until;
    p.wakeAt = p.scheduler->Now() + seconds;
    // Even a wait of zero seconds lasts until the next frame.
    p.wakeFrame = p.scheduler->Frame() + 1;
}

void NextFrame::await_suspend(Sequence::Handle h) const {
    auto& p = h.promise();
    p.wait = Sequence::promise_type::Wait::Frame;
    p.wakeFrame = p.scheduler->Frame() + 1;
}

void WaitUntil::await_suspend(Sequence::Handle h) const {
    auto& p = h.promise();
    p.wait = Sequence::promise_type::Wait::Predicate;
    p.predicate = predicate;
    p.wakeFrame = p.scheduler->Frame() + 1;
}

Scheduler::~Scheduler() {
    StopEverything();
}

double Scheduler::Now() const {
    return time_.time();
}
int64_t Scheduler::Frame() const {
    return time_.frameCount();
}

size_t Scheduler::Running() const {
    // Dead entries still waiting for the sweep are not counted.
    return std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return !e.dead; });
}

uint64_t Scheduler::Start(Sequence s, GameObject* owner, Component* by) {
    Sequence::Handle h = s.Release();
    if (!h) return 0;
    h.promise().scheduler = this;
    entries_.push_back({nextId_++, h, owner, by});
    // Copied before Advance, because the sequence may start others and so move the entries.
    const uint64_t id = entries_.back().id;
    Advance(entries_.size() - 1);  // runs up to its first wait now
    if (!inPass_) Sweep();
    return id;
}

bool Scheduler::Ready(const Sequence::promise_type& p) const {
    using W = Sequence::promise_type::Wait;
    switch (p.wait) {
        case W::Until:
            // Thirty steps of 1/60 s may sum to just under 0.5; the slack wakes a half-second wait
            // on that frame and not one later.
            return Frame() >= p.wakeFrame && Now() + kTimeSlack >= p.wakeAt;
        case W::Frame:
            return Frame() >= p.wakeFrame;
        case W::Predicate:
            // The frame test comes first, so the predicate is not called here in the frame the
            // wait began.
            return Frame() >= p.wakeFrame && p.predicate();
        case W::Child:
            return false;
        default:
            return true;
    }
}

void Scheduler::Advance(size_t index) {
    // Entries are only appended while sequences run (Sweep waits), so the index stays good.
    Sequence::Handle h = Innermost(entries_[index].root);
    // A running sequence may start another, which enters Advance again; restoring the old value
    // keeps the outer one marked as running.
    const bool outer = running_;
    running_ = true;
    for (;;) {
        h.promise().wait = Sequence::promise_type::Wait::None;
        h.resume();
        // Looked up again after the resume, which may have appended entries and moved the vector.
        Entry& e = entries_[index];
        // The sequence was stopped while it ran; its frame stays until the sweep.
        if (e.dead) break;
        if (h.promise().error) {
            try {
                std::rethrow_exception(h.promise().error);
            } catch (const std::exception& ex) {
                log_.Error(std::string("a timed sequence ended with an error: ") + ex.what());
            } catch (...) {
                log_.Error("a timed sequence ended with an error");
            }
            // An error ends the whole entry: the sequences awaiting this one are not resumed.
            e.dead = true;
            break;
        }
        if (!h.done()) break;
        Sequence::Handle parent = h.promise().parent;
        if (!parent) {
            e.dead = true;
            break;
        }
        parent.promise().child = {};  // the awaiting expression frees the child frame
        // The parent continues in the same frame its child ended.
        h = parent;
    }
    running_ = outer;
}

void Scheduler::ResumeDue() {
    inPass_ = true;
    // Sequences started during the pass have already run to their first wait, so they are left for
    // the next pass.
    const size_t n = entries_.size();
    for (size_t i = 0; i < n; ++i) {
        if (entries_[i].dead) continue;
        if (!Ready(Innermost(entries_[i].root).promise())) continue;
        Advance(i);
    }
    inPass_ = false;
    Sweep();
}

void Scheduler::Kill(Entry& e) {
    e.dead = true;
}

void Scheduler::Sweep() {
    // The Start or ResumeDue that is running sweeps again when it finishes, so entries skipped
    // here are still freed.
    if (running_) return;  // never free a frame that is executing
    for (auto& e : entries_)
        if (e.dead && e.root) {
            e.root.destroy();
            e.root = {};
        }
    std::erase_if(entries_, [](const Entry& e) { return e.dead; });
}

void Scheduler::Stop(uint64_t id) {
    for (auto& e : entries_)
        if (e.id == id) Kill(e);
    // During a pass, erasing would shift the entries under the index loop in ResumeDue, which
    // sweeps at its end.
    if (!inPass_) Sweep();
}

void Scheduler::StopAll(const GameObject* owner) {
    for (auto& e : entries_)
        if (e.owner == owner) Kill(e);
    if (!inPass_) Sweep();
}

void Scheduler::StopAll(const Component* by) {
    for (auto& e : entries_)
        if (e.by == by) Kill(e);
    if (!inPass_) Sweep();
}

void Scheduler::StopEverything() {
    for (auto& e : entries_) Kill(e);
    Sweep();
}

}  // namespace apex
