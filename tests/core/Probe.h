/*
 * Gives the core tests a component that shows which engine hooks ran, how often and in what order.
 * Several probes can share one journal, which makes their relative order readable; it is held by
 * plain pointer and must outlive them.
 */
#pragma once
#include <string>
#include <vector>

#include "platform/core/Engine.h"

// Writes every hook it gets into a shared journal, as "name:Hook".
class Probe : public apex::Component {
    APEX_COMPONENT(Probe)
  public:
    explicit Probe(std::vector<std::string>* journal = nullptr, std::string id = "p")
        : journal_(journal), id_(std::move(id)) {}
    int frames = 0, lateFrames = 0, physicsSteps = 0, guis = 0;
    int count = 0;
    // Field visitors are given count alone, not the hook counters.
    void Fields(apex::FieldVisitor& f) override { f("count", count); }

  protected:
    void Note(const char* hook) {
        // Without a journal, the default, just the counters are kept.
        if (journal_) journal_->push_back(id_ + ":" + hook);
    }
    void OnCreate() override { Note("Create"); }
    void OnEnable() override { Note("Enable"); }
    void OnStart() override { Note("Start"); }
    void OnFrame() override {
        ++frames;
        Note("Frame");
    }
    void OnLateFrame() override {
        ++lateFrames;
        Note("LateFrame");
    }
    void OnPhysicsStep() override {
        ++physicsSteps;
        Note("PhysicsStep");
    }
    void OnGui() override {
        ++guis;
        Note("Gui");
    }
    void OnDisable() override { Note("Disable"); }
    void OnDestroy() override { Note("Destroy"); }

  private:
    std::vector<std::string>* journal_;
    std::string id_;
};

inline constexpr double kFrame = 1.0 / 60.0;
