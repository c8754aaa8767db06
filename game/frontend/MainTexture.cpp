/*
 * Puts a texture on whichever drawing components an object has. The three tests are independent,
 * so an object with several of them gets it on each.
 */
#include "game/frontend/MainTexture.h"

#include "platform/gui/Gui.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/ScreenPicture.h"
#include "platform/ui/Ui.h"

void SetMainTexture(apex::GameObject* object, apex::Texture* texture) {
    if (!object || !texture) return;
    if (auto* r = object->GetComponent<apex::MeshRenderer>()) r->texture = texture;
    if (auto* p = object->GetComponent<apex::ScreenPicture>()) p->texture = texture;
    if (auto* b = object->GetComponent<apex::UiButton>()) b->image = texture;
}
