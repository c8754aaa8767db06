#pragma once
#include <string_view>

// Names of the named messages the components send one another. Receivers look their
// operations up by these texts, character for character, odd spellings included.
namespace msg {

// checkpoints -> myPosition on "MotoPlayer"
inline constexpr std::string_view GetCheckpoits = "GetCheckpoits";  // int: next checkpoint
inline constexpr std::string_view Getlaps = "Getlaps";              // int: lap
// EnemyLap -> EnemyLapGet
inline constexpr std::string_view AddLap = "AddLap";
// myPosition -> the player's motorbike, every frame after the race
inline constexpr std::string_view Auto = "Auto";
// FrontTrigger -> the motorbike it is mounted on
inline constexpr std::string_view PlayerDown = "PlayerDown";
// backTrigger, TriggerSpeed -> AI motorbikes (no receiver in the game)
inline constexpr std::string_view StopNow = "StopNow";
inline constexpr std::string_view Turn = "Turn";    // int 1
inline constexpr std::string_view Speed = "Speed";  // int 0
// Starter, FinishGame -> BikeControl
inline constexpr std::string_view EnableControls = "EnableControls";
inline constexpr std::string_view DisableControls = "DisableControls";
// AiBikeReset -> BikeControl
inline constexpr std::string_view MaxSteer = "MaxSteer";  // float
// BikeControl.ResetBike -> AiBikeReset, BikeResetAndWrongWay
inline constexpr std::string_view ResetAIBike = "ResetAIBike";
inline constexpr std::string_view ResetBikeNew = "ResetBikeNew";
// anyone -> PlayFX on the main camera
inline constexpr std::string_view Click = "Click";
inline constexpr std::string_view Buy = "Buy";
inline constexpr std::string_view Crash = "Crash";
// ShowTrackSelection -> AnimSpeed
inline constexpr std::string_view ReverseAnim = "ReverseAnim";
// garage and shop buttons -> BikeManager, TrackManager, CBRManager, PlayerManager
inline constexpr std::string_view fwd = "fwd";
inline constexpr std::string_view Back = "Back";
// SettingScript -> MusicManager
inline constexpr std::string_view MusicValue = "MusicValue";  // bool: true mutes
// pause, loading and finish screens -> AdManager on "Interstitial Ad"
inline constexpr std::string_view ShowBanner = "ShowBanner";
// -> "AdMobManager"
inline constexpr std::string_view ShowAd = "ShowAd";
// -> "PlayServices"
inline constexpr std::string_view SubmitScores = "SubmitScores";  // int: milliseconds
inline constexpr std::string_view UnlockStarter = "UnlockStarter";
inline constexpr std::string_view ShowLeads = "ShowLeads";
inline constexpr std::string_view ShowAchivs = "ShowAchivs";
inline constexpr std::string_view UnlockGarage = "UnlockGarage";
inline constexpr std::string_view UnlockTracker = "UnlockTracker";

}  // namespace msg
