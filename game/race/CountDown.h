#pragma once
#include <string>

#include "platform/audio/Audio.h"
#include "platform/core/Engine.h"
#include "platform/gui/Gui.h"

class AI_Bike;
class MotoBike_01;

// The start of an immediate-mode GUI race: holds the four riders while "3", "2", "1", "Go!"
// run a second each, then hands them control.
class CountDown : public apex::Component {
    APEX_COMPONENT(CountDown)
  public:
    int countMax = 0;
    int countDown = 0;
    float native_width = 1280;
    float native_height = 800;
    std::string LabelText;
    apex::Rect r1;
    apex::GuiSkin* mySkin = nullptr;
    apex::GameObject* GUIButtons = nullptr;
    apex::AudioClip* StartAudio = nullptr;

    void Fields(apex::FieldVisitor& f) override;
    apex::Sequence StartRace();

  protected:
    void OnStart() override;
    void OnFrame() override;
    void OnGui() override;
};
