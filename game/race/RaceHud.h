#pragma once
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/gui/Gui.h"

class myPosition;

// What the race HUD shows beside the standing's own texts, drawn in its own pass after it on
// "MotoPlayer": captions for the position, lap and checkpoint numbers, the speedometer's needle,
// a minimap with the four riders, the lap times with the best one, and under the results table
// the prize and XP the race paid.
class RaceHud : public apex::Component {
    APEX_COMPONENT(RaceHud)
  public:
    float native_width = 1280;
    float native_height = 800;
    apex::GuiStyle* CaptionStyle = nullptr;
    apex::Rect PositionCaptionR, LapCaptionR, CheckpointCaptionR;
    // The needle turns about the centre of its picture, which is laid over the dial.
    apex::Texture* NeedleTex = nullptr;
    apex::Rect NeedleR;
    float NeedleMax = 120;    // reading at the end of the scale
    float NeedleSweep = 240;  ///< degrees from 0 to NeedleMax, centred on straight up
    // The map picture shows the world's x across and z up, MapSpan metres wide and high about
    // MapCentre (x, z).
    apex::Texture* MapTex = nullptr;
    apex::Rect MapR;
    apex::Vec2 MapCentre{0, 0};
    float MapSpan = 100;  ///< m
    apex::Texture* DotTex = nullptr;
    float DotSize = 14;
    apex::Vec4 PlayerDot{1, 0.85f, 0.1f, 1};
    apex::Vec4 RivalDot{0.9f, 0.2f, 0.15f, 1};
    apex::Texture* TimesTex = nullptr;
    apex::Rect TimesPanelR, TimesR;
    apex::GuiStyle* TimesStyle = nullptr;
    apex::Rect PrizeR;
    apex::GuiStyle* PrizeStyle = nullptr;

    std::vector<float> lapTimes;  ///< s, each lap completed, in order
    float bestLap = 0;            ///< s, 0 until a lap is completed
    float lapStart = 0;           ///< s of race clock at which the current lap began
    int lapSeen = 0;

    void Fields(apex::FieldVisitor& f) override;

    // The needle's turn for a reading, degrees clockwise from straight up.
    float NeedleAngle(float reading) const;
    // Where a world point (x, z) falls on the map rectangle.
    apex::Vec2 MapPoint(float x, float z) const;
    // "LAP 1  00:31:02" lines, the running lap and the best.
    const std::string& TimesText() const;
    std::string PrizeText() const;

  protected:
    void OnStart() override;
    void OnFrame() override;
    void OnGui() override;

  private:
    void DrawHud(apex::Gui& gui, const myPosition& race);
    myPosition* race_ = nullptr;
    mutable std::string timesText_;
};
