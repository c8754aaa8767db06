#pragma once
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/gui/Gui.h"

// The race controller of the immediate-mode GUI race scenes, on "MotoPlayer": position from the
// riders' waypoint counts, the race clock, the finish at lap 5 with its award, the pause, and
// the HUD, pause, finish and results screens.
class myPosition : public apex::Component {
    APEX_COMPONENT(myPosition)
  public:
    std::string AdMobID;  // from the scene's configuration; nothing reads it
    apex::GameObject* AdMobManager = nullptr;
    int TimeMiliSec = 0;
    apex::GameObject* PlayService = nullptr;
    int Position = 0;
    int myLap = 0;
    int myCheckpoints = 0;
    std::vector<apex::GameObject*> Bikes;
    int Bike1Dist = 0;
    int Bike2Dist = 0;
    int Bike3Dist = 0;
    int myBikeDist = 0;
    float native_width = 1280;
    float native_height = 800;
    apex::Rect r1, r2, r3, r4, r5;
    apex::GuiSkin* mySkin = nullptr;
    std::vector<std::string> Names;
    apex::Texture* PosTex = nullptr;
    apex::Rect PosR;
    apex::Texture* LapsTex = nullptr;
    apex::Rect LapsR;
    apex::Texture* Speedometer = nullptr;
    apex::Rect SMR;
    apex::GuiStyle* PauseStyle = nullptr;
    apex::Rect PauseButtonR;
    bool show = true;
    int min = 0;
    int sec = 0;
    int fraction = 0;
    float timecount = 0;  ///< s
    float starttime = 0;  ///< s of game time
    std::string timeCounter;
    bool start = false;
    apex::Texture* FinishTex = nullptr;
    apex::Rect FinishR;
    bool FinishDone = false;
    static inline bool isDone = false;  // race paused or finished; riders and CountDown read it
    apex::Rect StatsR;
    apex::Texture* StatsTex = nullptr;
    apex::Rect Pos1R, Pos2R, Pos3R, Pos4R;
    apex::Rect myRect;
    apex::Rect SpeedR;
    apex::Texture* SpeedTex = nullptr;
    apex::Rect RestartR;
    apex::GuiStyle* RestartStyle = nullptr;
    apex::Rect ContinueR;
    apex::GuiStyle* ContinueStyle = nullptr;
    apex::Texture* PausedTex = nullptr;
    bool showPause = false;
    apex::Rect ResumeR;
    apex::GuiStyle* ResumeStyle = nullptr;
    apex::Rect Restart2R;
    apex::GuiStyle* Restart2Style = nullptr;
    apex::Rect MainMenuR;
    apex::GuiStyle* MainMenuStyle = nullptr;
    apex::Rect QuitR;
    apex::GuiStyle* QuitStyle = nullptr;
    int TotalMoney = 0;
    int TotalXP = 0;
    // Prize lists of the chosen track (entry 0 for 1st place), set by the track selection.
    static inline std::vector<int> myXp;
    static inline std::vector<int> myMoney;
    bool once = true;

    void Fields(apex::FieldVisitor& f) override;
    void Messages(apex::MessageTable& m) override;

    void GetCheckpoits(int Val) { myCheckpoints = Val; }
    void Getlaps(int Val) { myLap = Val; }
    apex::Sequence startTime();
    apex::Sequence Finish();
    void AddPoints();
    // The back key and the HUD pause button.
    void EnterPause();
    // What the award paid into the store (0 before the finish, and for no prize).
    int paidXp() const { return paidXp_; }
    int paidCredits() const { return paidCredits_; }
    // The speed reading the HUD shows: that of the controller riding this bike.
    float SpeedReading() const;

  protected:
    void OnStart() override;
    void OnFrame() override;
    void OnGui() override;
    // Leaving the app, or coming back to it, finds the race paused.
    void OnAppPause(bool) override;

  private:
    void UpdatePosition();
    void DrawHud(apex::Gui& gui);
    void DrawPause(apex::Gui& gui);
    void DrawResults(apex::Gui& gui);
    void LoadScene(bool reload);
    const apex::GuiStyle* Style(int i) const;
    bool finishPending_ = false;
    int paidXp_ = 0;
    int paidCredits_ = 0;
};
