/*
 * Relays a click on this object as the configured message to the target object; with no target
 * set, it logs a warning naming this object and the unsent message.
 */
#include "game/frontend/OnClickMsg.h"

#include "game/frontend/UiMessages.h"

void OnClickMsg::Fields(apex::FieldVisitor& f) {
    f("mySpecs", mySpecs);
    f("msg", msg);
}

void OnClickMsg::Messages(apex::MessageTable& m) {
    m(uimsg::OnClick, &OnClickMsg::OnClick);
}

void OnClickMsg::OnClick() {
    if (mySpecs)
        engine().Send(*mySpecs, msg);
    else
        log().Warning("OnClickMsg on " + gameObject().name() + ": no object to send \"" + msg +
                      "\" to");
}
