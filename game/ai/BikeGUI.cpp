/*
 * Reads the BikeControl on the same object every frame and copies its state into the labels and
 * pictures. Each widget may be unset and is then skipped; without a BikeControl the readout keeps
 * its last contents.
 */
#include "game/ai/BikeGUI.h"

#include <algorithm>

#include "game/player/BikeControl.h"
#include "platform/ui/ScreenPicture.h"
#include "platform/ui/Ui.h"

using namespace apex;

namespace {
const Vec4 kGreen{0, 1, 0, 1}, kRed{1, 0, 0, 1}, kWhite{1, 1, 1, 1};
}

void BikeGUI::Fields(FieldVisitor& f) {
    f("tachometerNeedle", tachometerNeedle);
    f("barShiftGUI", barShiftGUI);
    f("speedText", speedText);
    f("GearText", GearText);
    f.state("gearst", gearst);
    f.state("thisAngle", thisAngle);
}

void BikeGUI::OnFrame() {
    const auto* bike = gameObject().GetComponent<BikeControl>();
    if (!bike) return;
    gearst = bike->currentGear;
    // The fraction is cut, so 59.9 shows as 59.
    if (speedText) speedText->text = std::to_string(int(bike->speed));
    if (GearText) {
        // Speed decides before gear: gear 3 at a speed of 0.5 shows "N", while gear 0 at a speed
        // of 5 shows "R".
        if (gearst > 0 && bike->speed > 1) {
            GearText->color = kGreen;
            GearText->text = std::to_string(gearst);
        } else if (bike->speed > 1) {
            GearText->color = kRed;
            GearText->text = "R";
        } else {
            GearText->color = kWhite;
            GearText->text = "N";
        }
    }
    // One degree per 20 rpm: 0 rpm gives -175, 3500 gives 0, and from 5300 up the needle rests at
    // 90.
    thisAngle = std::clamp(bike->motorRPM / 20 - 175, -180.0f, 90.0f);
    if (tachometerNeedle)
        tachometerNeedle->transform().SetLocalRotation(EulerToQuat(Vec3(0, 0, -thisAngle)));
    if (barShiftGUI) barShiftGUI->transform().SetLocalScale(Vec3(bike->powerShift / 100, 1, 1));
}
