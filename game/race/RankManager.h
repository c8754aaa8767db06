#pragma once
#include <vector>

#include "platform/core/Engine.h"

// One distance per motorbike and which one has gone furthest. Entries 0-2 are "MotoEnemy_A",
// "MotoEnemy_B", "MotoEnemy_C", entry 3 "MotoPlayer".
class RankManager : public apex::Component {
    APEX_COMPONENT(RankManager)
  public:
    std::vector<float> dist;
    int Index = 0;
    std::vector<apex::Transform*> Bikes;

    static constexpr const char* kBikeNames[4] = {"MotoEnemy_A", "MotoEnemy_B", "MotoEnemy_C",
                                                  "MotoPlayer"};

    void Fields(apex::FieldVisitor& f) override;
    void Messages(apex::MessageTable& m) override;

    void Getdist1(float v) { Set(0, v); }
    void Getdist2(float v) { Set(1, v); }
    void Getdist3(float v) { Set(2, v); }
    void Getdist4(float v) { Set(3, v); }

    // Index of the largest value, the earliest of equals; -1 for an empty list.
    static int MaxValue(const std::vector<float>& values);

  protected:
    void OnStart() override;
    void OnFrame() override;

  private:
    void Set(size_t i, float v);
};
