#include "game/player/DisableObject.h"

#include "game/player/MotoBike_01.h"

void DisableObject::OnStart() {
    gameObject().SetActive(MotoBike_01::Controls != "Sensor");
}
