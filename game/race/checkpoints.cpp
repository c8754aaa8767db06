#include "game/race/checkpoints.h"

#include "game/common/Messages.h"
#include "game/race/CarCheckpoint.h"
#include "platform/core/ClassWide.h"
#include "platform/physics/Collider.h"

static apex::ClassWide<apex::Transform*> regPlayerTransform{"checkpoints.playerTransform",
                                                            checkpoints::playerTransform};

void checkpoints::OnStart() {
    // Every scene's checkpoints set it afresh, so it never outlives the player it names.
    apex::GameObject* player = engine().Find("MotoPlayer");
    playerTransform = player ? &player->transform() : nullptr;
}

void checkpoints::OnDestroy() {
    // The scene goes, and the player with it: no stale pointer waits for the next race.
    playerTransform = nullptr;
}

void checkpoints::OnTriggerEnter(apex::Collider& other) {
    if (!other.gameObject().CompareTag("Player")) return;
    if (!playerTransform) return;
    apex::GameObject& player = playerTransform->gameObject();
    auto* car = player.GetComponent<CarCheckpoint>();
    if (!car) return;
    const auto& list = car->checkPointArray;
    int& next = CarCheckpoint::currentCheckpoint;
    if (next < 0 || next >= int(list.size()) || list[next] != &transform()) return;

    if (next + 1 < int(list.size())) {
        if (next == 0) ++CarCheckpoint::currentLap;
        ++next;
    } else {
        next = 0;  // the lap rises at the start/finish line, not here
    }
    engine().Send(player, msg::GetCheckpoits, CarCheckpoint::currentCheckpoint);
    engine().Send(player, msg::Getlaps, CarCheckpoint::currentLap);
}
