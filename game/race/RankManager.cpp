/*
 * Files distances arriving as the messages Getdist1 to Getdist4 into entries 0 to 3 of dist, and
 * looks up the four bikes by name at start.
 */
#include "game/race/RankManager.h"

using namespace apex;

void RankManager::Fields(FieldVisitor& f) {
    f("dist", dist);
    f("Index", Index);
    f("Bikes", Bikes);
}

void RankManager::Messages(MessageTable& m) {
    m("Getdist1", &RankManager::Getdist1);
    m("Getdist2", &RankManager::Getdist2);
    m("Getdist3", &RankManager::Getdist3);
    m("Getdist4", &RankManager::Getdist4);
}

void RankManager::Set(size_t i, float v) {
    // The scene gives the list; one too short grows rather than writing past its end.
    if (dist.size() <= i) dist.resize(i + 1, 0.0f);
    dist[i] = v;
}

// The strict comparison keeps the first of equal values: {3, 7, 7} gives 1.
int RankManager::MaxValue(const std::vector<float>& values) {
    if (values.empty()) return -1;
    int best = 0;
    for (size_t i = 1; i < values.size(); ++i)
        if (values[i] > values[size_t(best)]) best = int(i);
    return best;
}

void RankManager::OnStart() {
    if (Bikes.size() < 4) Bikes.resize(4, nullptr);
    for (size_t i = 0; i < 4; ++i) {
        GameObject* o = engine().Find(kBikeNames[i]);
        // A name not found leaves a null entry, so the other indices still match kBikeNames.
        Bikes[i] = o ? &o->transform() : nullptr;
    }
}

void RankManager::OnFrame() {
    (void)MaxValue(dist);
}
