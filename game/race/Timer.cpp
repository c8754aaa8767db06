#include "game/race/Timer.h"

#include "game/common/NumberText.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWheel.h"
#include "platform/ui/Ui.h"

using namespace apex;

void Timer::Fields(FieldVisitor& f) {
    f.state("pastTime", pastTime);
    f("guiTime", guiTime);
    f("myWC", myWC);
    f.state("isFinished", isFinished);
    f.state("hitCount", hitCount);
}

void Timer::OnFrame() {
    WheelHit hit;
    // Every frame of contact counts, so a slow pass over the strip may count several times.
    if (myWC && myWC->GetGroundHit(hit) && hit.collider &&
        hit.collider->gameObject().CompareTag("Finish")) {
        hitCount += 1;
        if (hitCount == 3) isFinished = true;
    }
    if (!isFinished) pastTime += float(time().deltaTime());
    if (guiTime) guiTime->text = NumberText(pastTime);
}
