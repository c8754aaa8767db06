#pragma once
#include <string_view>

// Names of the messages the UI-toolkit screens use, beside the game-wide ones in Messages.h.
namespace uimsg {

// the UI toolkit -> the components of a clicked button, toggle or input field
inline constexpr std::string_view OnClick = "OnClick";
// a pause button (through OnClickMsg) -> ShowPause
inline constexpr std::string_view showMenu = "showMenu";
// shop buttons (through OnClickMsg) -> CBR_Locked, PlayerLocked
inline constexpr std::string_view BuyBike = "BuyBike";
inline constexpr std::string_view SelectBike = "SelectBike";
// the ad service -> ShowExitAd, when its exit advertisement is done
inline constexpr std::string_view exit = "exit";

}  // namespace uimsg
