/*
 * Hands the race components to the registry and gives names to static values of some of them. The
 * ClassWide objects are statics built outside RegisterRace, while the component types are added
 * only when RegisterRace is called with a registry. A new race component needs its header included
 * here and a line in that function; one with static state and no .cpp of its own also needs a
 * ClassWide entry.
 */
#include "game/Register.h"
#include "game/race/BikeIndex.h"
#include "game/race/CarCheckpoint.h"
#include "game/race/CountDown.h"
#include "game/race/EnemyLap.h"
#include "game/race/EnemyLapGet.h"
#include "game/race/FinishGame.h"
#include "game/race/FinishedRider.h"
#include "game/race/FrontTrigger.h"
#include "game/race/LapFinished.h"
#include "game/race/OffTrackReset.h"
#include "game/race/PlayerIndex.h"
#include "game/race/PositionManager.h"
#include "game/race/RaceCheckpoint.h"
#include "game/race/RaceHud.h"
#include "game/race/RaceTimer.h"
#include "game/race/RaceTracker.h"
#include "game/race/RankManager.h"
#include "game/race/Starter.h"
#include "game/race/Timer.h"
#include "game/race/TriggerSpeed.h"
#include "game/race/backTrigger.h"
#include "game/race/checkpoints.h"
#include "game/race/myPosition.h"
#include "platform/core/ClassWide.h"
#include "platform/scene/Registry.h"

// Class-wide values of the components that have no .cpp of their own.
static apex::ClassWide<int> regCurrentCheckpoint{"CarCheckpoint.currentCheckpoint",
                                                 CarCheckpoint::currentCheckpoint};
// The name is plain text, so renaming the member leaves it unchanged.
static apex::ClassWide<int> regCurrentLap{"CarCheckpoint.currentLap", CarCheckpoint::currentLap};
static apex::ClassWide<apex::Vec3> regStartPos{"CarCheckpoint.startPos", CarCheckpoint::startPos};
static apex::ClassWide<int> regBikeIndex{"BikeIndex.myIndex", BikeIndex::myIndex};
// myIndex is one int for the whole program and belongs to no instance, and PlayerIndex visits no
// fields, so the value is named here instead.
static apex::ClassWide<int> regPlayerIndex{"PlayerIndex.myIndex", PlayerIndex::myIndex};

void RegisterRace(apex::ComponentRegistry& r) {
    r.Add<myPosition>();
    r.Add<RaceHud>();
    r.Add<CarCheckpoint>();
    r.Add<checkpoints>();
    r.Add<EnemyLap>();
    r.Add<EnemyLapGet>();
    r.Add<CountDown>();
    r.Add<FrontTrigger>();
    r.Add<backTrigger>();
    r.Add<TriggerSpeed>();
    r.Add<BikeIndex>();
    r.Add<PlayerIndex>();
    r.Add<PositionManager>();
    r.Add<RankManager>();
    r.Add<Starter>();
    r.Add<RaceTimer>();
    r.Add<LapFinished>();
    r.Add<FinishGame>();
    r.Add<Timer>();
    r.Add<RaceTracker>();
    r.Add<RaceCheckpoint>();
    r.Add<OffTrackReset>();
    r.Add<FinishedRider>();
}
