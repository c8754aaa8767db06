/*
 * Runs the start of the race as one sequence: it looks up the riders, disables them, steps the
 * label once a second and enables them again. OnGui draws whatever LabelText holds at that moment,
 * while OnFrame ties the buttons to the race being done.
 */
#include "game/race/CountDown.h"

#include <array>

#include "game/ai/AI_Bike.h"
#include "game/common/GuiScale.h"
#include "game/player/PlayerBike.h"
#include "game/race/myPosition.h"

using namespace apex;

void CountDown::Fields(FieldVisitor& f) {
    f("countMax", countMax);
    f("countDown", countDown);
    f("native_width", native_width);
    f("native_height", native_height);
    f.state("LabelText", LabelText);
    f("r1", r1);
    f("mySkin", mySkin);
    f.state("GUIButtons", GUIButtons);
    f("StartAudio", StartAudio);
}

void CountDown::OnStart() {
    GUIButtons = engine().Find("GUIButtons");
    StartSequence(StartRace());
}

Sequence CountDown::StartRace() {
    // Player first, then A, B, C; a rider missing from the scene is simply not held.
    std::array<Component*, 4> riders{};
    // These pointers are looked up once and kept across the waits, so the riders must outlive the
    // count.
    if (GameObject* p = engine().Find("MotoPlayer")) riders[0] = p->GetComponent<PlayerBike>();
    const char* enemies[3] = {"MotoEnemy_A", "MotoEnemy_B", "MotoEnemy_C"};
    for (int i = 0; i < 3; ++i)
        if (GameObject* e = engine().Find(enemies[i])) riders[i + 1] = e->GetComponent<AI_Bike>();

    if (GUIButtons) GUIButtons->SetActive(false);
    for (Component* r : riders)
        if (r) r->SetEnabled(false);
    if (auto* source = gameObject().GetComponent<AudioSource>())
        source->PlayOneShot(StartAudio, 0.6f);

    countDown = countMax;
    for (;;) {
        // Tested before the label is set, so 0 still gets its own second. With countMax 3 the
        // labels are 3, 2, 1 and Go!, and the riders are released after 4 s; a negative countMax
        // releases them without a wait.
        if (countDown < 0) {
            LabelText = "";
            if (GUIButtons) GUIButtons->SetActive(true);
            for (Component* r : riders)
                if (r) r->SetEnabled(true);
            co_return;
        }
        LabelText = countDown == 0 ? "Go!" : std::to_string(countDown);
        co_await WaitSeconds(1);
        countDown -= 1;
    }
}

void CountDown::OnFrame() {
    // The buttons show while the race runs, also during the count (the riders ignore them).
    if (GUIButtons) GUIButtons->SetActive(!myPosition::isDone);
}

void CountDown::OnGui() {
    Gui* gui = engine().Get<Gui>();
    if (!gui) return;
    // Scaling comes first because r1 is given in virtual screen units.
    ScaleGuiToVirtualScreen(*gui, native_width, native_height);
    gui->Label(r1, LabelText, mySkin ? mySkin->custom(0) : nullptr);
}
