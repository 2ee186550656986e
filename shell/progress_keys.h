// The progress store's keys, spelled once: everything the game remembers
// between runs is one of these integer entries (absent reads as 0).
#pragma once

#include "platform/advertising.h"

#include <string>

namespace keys {

inline constexpr const char* TotalCash = "TotalCash";
inline constexpr const char* MoneyPref = "MoneyPref";
inline constexpr const char* Levelnumber = "Levelnumber";
inline constexpr const char* CarValue = "CarValue";
inline constexpr const char* CarNumber = "CarNumber";
inline constexpr const char* ovraAd = "ovraAd";
inline constexpr const char* RewardKey = platform::kRewardKey;

// "lev2" ... "lev20": holds N once mission N is unlocked. Mission 1 has none.
inline std::string lev(int mission) { return "lev" + std::to_string(mission); }
// "Car1Bought" ... "Car3Bought": holds k once car k is owned.
inline std::string car_bought(int car) { return "Car" + std::to_string(car) + "Bought"; }

}  // namespace keys
