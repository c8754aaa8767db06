#pragma once
#include "platform/core/Engine.h"

// The one button manager of a level: a pressed 3D button object shrinks to 0.8 of its scale
// and a release grows it by 1.25, back to its size. Feedback only; no action is attached.
class GUIManagerJS : public apex::Component {
    APEX_COMPONENT(GUIManagerJS)
  public:
    // The registered manager and how many managers have started since the app began; the
    // count never goes down, so every later level's manager stays unregistered.
    static inline GUIManagerJS* myInstance = nullptr;
    static inline int instances = 0;

    bool canClick = true;

    void Fields(apex::FieldVisitor& f) override;

    // The registered manager, or else any manager of the loaded scene (then registered);
    // nullptr when the scene has none.
    static GUIManagerJS* Instance(apex::Engine& engine);

    void ButtonDown(apex::Transform& button);
    void ButtonUp(apex::Transform& button);

  protected:
    void OnStart() override;
    void OnDestroy() override;
};
