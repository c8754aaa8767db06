/*
 * Splits the race clock into laps and draws the result over the race. OnFrame compares the lap
 * number of myPosition with lapSeen and closes a lap for each step it is behind; OnGui then shows
 * lapTimes, bestLap and the running lap through TimesText. NeedleAngle and MapPoint turn a reading
 * and a world position into drawing values. The myPosition found in OnStart feeds both passes, and
 * without it they do nothing.
 */
#include "game/race/RaceHud.h"

#include <algorithm>

#include "game/common/GuiScale.h"
#include "game/common/RaceClock.h"
#include "game/player/MotoBike_01.h"
#include "game/race/myPosition.h"

using namespace apex;

namespace {

constexpr int kLaps = 4;  // the fifth crossing of the line ends the race

}  // namespace

void RaceHud::Fields(FieldVisitor& f) {
    f("native_width", native_width);
    f("native_height", native_height);
    f("CaptionStyle", CaptionStyle);
    f("PositionCaptionR", PositionCaptionR);
    f("LapCaptionR", LapCaptionR);
    f("CheckpointCaptionR", CheckpointCaptionR);
    f("NeedleTex", NeedleTex);
    f("NeedleR", NeedleR);
    f("NeedleMax", NeedleMax);
    f("NeedleSweep", NeedleSweep);
    f("MapTex", MapTex);
    f("MapR", MapR);
    f("MapCentre", MapCentre);
    f("MapSpan", MapSpan);
    f("DotTex", DotTex);
    f("DotSize", DotSize);
    f("PlayerDot", PlayerDot);
    f("RivalDot", RivalDot);
    f("TimesTex", TimesTex);
    f("TimesPanelR", TimesPanelR);
    f("TimesR", TimesR);
    f("TimesStyle", TimesStyle);
    f("PrizeR", PrizeR);
    f("PrizeStyle", PrizeStyle);
    f.state("lapTimes", lapTimes);
    f.state("bestLap", bestLap);
    f.state("lapStart", lapStart);
    f.state("lapSeen", lapSeen);
}

void RaceHud::OnStart() {
    race_ = gameObject().GetComponent<myPosition>();
    if (!race_) log().Error("RaceHud on \"" + gameObject().name() + "\": no myPosition beside it");
}

void RaceHud::OnFrame() {
    if (!race_) return;
    // Lap 1 runs from the green light (the grid is just behind the line) to the crossing that
    // makes lap 2, so the four laps add up to the race time.
    const int lap = std::min(race_->myLap, kLaps + 1);
    // lapSeen trails the lap number: the step from 0 to 1 records nothing, the step from 1 to 2
    // stores the first lap. With lap 2 reached at 31 s and lap 3 at 60 s, the stored times are 31
    // and 29. The cap at kLaps + 1 = 5 ends the recording after the fourth lap.
    while (lapSeen < lap) {
        if (lapSeen >= 1) {
            const float t = std::max(race_->timecount - lapStart, 0.0f);
            lapTimes.push_back(t);
            bestLap = bestLap > 0 ? std::min(bestLap, t) : t;
            lapStart = race_->timecount;
        }
        ++lapSeen;
    }
}

// Clamping pins the needle at the ends of the scale. With the defaults a reading of 90 gives k =
// 0.75 and so 0.25 * 240 = 60 degrees, while 0 gives -120.
float RaceHud::NeedleAngle(float reading) const {
    const float top = NeedleMax > 0 ? NeedleMax : 1;
    const float k = std::clamp(reading / top, 0.0f, 1.0f);
    return (k - 0.5f) * NeedleSweep;
}

// v grows downwards from the top of the picture, so z is subtracted from the centre to put larger
// z higher. With a span of 100 about 0, z = 25 gives v = 0.25. A rider outside the area stays on
// the map's edge.
Vec2 RaceHud::MapPoint(float x, float z) const {
    const float span = MapSpan > 0 ? MapSpan : 1;
    const float u = std::clamp((x - MapCentre.x) / span + 0.5f, 0.0f, 1.0f);
    const float v = std::clamp((MapCentre.y - z) / span + 0.5f, 0.0f, 1.0f);
    return {MapR.x + u * MapR.width, MapR.y + v * MapR.height};
}

// The result refers to the shared buffer, so its text holds only until the next call.
const std::string& RaceHud::TimesText() const {
    // Rebuilt every frame (the running lap ticks) in a buffer that keeps its room.
    std::string& text = timesText_;
    text.clear();
    const auto line = [&](size_t lap, float seconds) {
        text += "LAP ";
        text += std::to_string(lap);
        text += "   ";
        text += RaceClockText(seconds);
        text += '\n';
    };
    for (size_t i = 0; i < lapTimes.size(); ++i) line(i + 1, lapTimes[i]);
    // The running lap's row goes once four times are stored, and reads zero until the race has
    // started.
    if (race_ && int(lapTimes.size()) < kLaps)
        line(lapTimes.size() + 1,
             race_->start ? std::max(race_->timecount - lapStart, 0.0f) : 0.0f);
    text += "BEST    ";
    text += bestLap > 0 ? RaceClockText(bestLap) : std::string("--:--:--");
    return text;
}

std::string RaceHud::PrizeText() const {
    const int credits = race_ ? race_->paidCredits() : 0;
    const int xp = race_ ? race_->paidXp() : 0;
    return "PRIZE   +" + std::to_string(credits) + " CREDITS    +" + std::to_string(xp) + " XP";
}

void RaceHud::OnGui() {
    Gui* gui = engine().Get<Gui>();
    if (!gui || !race_) return;
    ScaleGuiToVirtualScreen(*gui, native_width, native_height);
    if (race_->show) DrawHud(*gui, *race_);
    if (!race_->show && race_->FinishDone) gui->Label(PrizeR, PrizeText(), PrizeStyle);
}

void RaceHud::DrawHud(Gui& gui, const myPosition& race) {
    gui.Label(PositionCaptionR, "POSITION", CaptionStyle);
    gui.Label(LapCaptionR, "LAP", CaptionStyle);
    gui.Label(CheckpointCaptionR, "CHECKPOINT", CaptionStyle);
    gui.DrawTextureTurned(NeedleR, NeedleTex, NeedleAngle(race.SpeedReading()));

    if (MapTex) {
        gui.DrawTexture(MapR, MapTex);
        const auto dot = [&](const GameObject* bike, float size, const Vec4& colour) {
            if (!bike) return;
            const Vec3 p = bike->transform().position();
            const Vec2 at = MapPoint(p.x, p.z);
            // Half the size is taken off so that the dot's centre, not its corner, marks the bike.
            gui.DrawTexture({at.x - size / 2, at.y - size / 2, size, size}, DotTex,
                            ScaleMode::ScaleToFit, true, colour);
        };
        for (const GameObject* rival : race.Bikes) dot(rival, DotSize, RivalDot);
        dot(&gameObject(), DotSize * 1.3f, PlayerDot);  // the player's on top
    }

    gui.DrawTexture(TimesPanelR, TimesTex);
    gui.Label(TimesR, TimesText(), TimesStyle);
}
