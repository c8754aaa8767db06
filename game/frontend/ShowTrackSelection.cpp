/*
 * A click sends ReverseAnim to the main contents and activates the track selection in the same
 * call, without waiting for the contents to finish running back.
 */
#include "game/frontend/ShowTrackSelection.h"

#include "game/common/Messages.h"
#include "game/frontend/UiMessages.h"

void ShowTrackSelection::Fields(apex::FieldVisitor& f) {
    f("myMainContents", myMainContents);
    f("TrackSelection", TrackSelection);
}

void ShowTrackSelection::Messages(apex::MessageTable& m) {
    m(uimsg::OnClick, &ShowTrackSelection::OnClick);
}

void ShowTrackSelection::OnClick() {
    for (apex::GameObject* o : myMainContents)
        if (o) engine().Send(*o, msg::ReverseAnim);
    for (apex::GameObject* o : TrackSelection)
        if (o) o->SetActive(true);
}
