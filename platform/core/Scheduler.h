#pragma once
#include <cstdint>
#include <vector>

#include "platform/core/Sequence.h"

namespace apex {

class Component;
class GameObject;
class Log;
class Time;

// Runs the timed sequences of all objects, in the order they were started.
class Scheduler {
  public:
    Scheduler(const Time& time, Log& log) : time_(time), log_(log) {}
    ~Scheduler();

    uint64_t Start(Sequence s, GameObject* owner, Component* by);
    void Stop(uint64_t id);
    void StopAll(const GameObject* owner);
    void StopAll(const Component* by);
    void StopEverything();

    // Resumes every sequence whose wait is over. Called once a frame, after the frame step.
    void ResumeDue();

    double Now() const;
    int64_t Frame() const;
    size_t Running() const;

  private:
    struct Entry {
        uint64_t id;
        Sequence::Handle root;
        GameObject* owner;
        Component* by;
        bool dead = false;
    };
    void Advance(size_t index);  // resume the innermost sequence and unwind finished children
    bool Ready(const Sequence::promise_type& p) const;
    void Kill(Entry& e);
    void Sweep();

    const Time& time_;
    Log& log_;
    std::vector<Entry> entries_;
    uint64_t nextId_ = 1;
    bool running_ = false;
    bool inPass_ = false;
};

}  // namespace apex
